#include "plots/SmithGeometry.h"

#include <QLineF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calc/GammaReading.h"
#include "calc/PlotMath.h"
#include "text/Format.h"
#include "ui/Translated.h"

namespace {
constexpr double kDegToRad = 0.017453292519943295;

// Direction of a ray of the logical plane in drawArc's degrees (y taken
// downward), 0 … 360.
double RayDegreesF(double dx, double dy) {
  double a = std::atan2(-dy, dx) / kDegToRad;
  if (a < 0) a += 360.0;
  return a;
}

// The arc of the circle (cx, cy, r) from the ray through p3, with growing
// drawArc angle, to the ray through p4.
TArcF ArcBetween(double cx, double cy, double r, QPointF p3, QPointF p4) {
  TArcF arc{cx, cy, r, RayDegreesF(p3.x() - cx, p3.y() - cy), 0.0};
  double span = RayDegreesF(p4.x() - cx, p4.y() - cy) - arc.Start;
  while (span <= 0.0) span += 360.0;
  arc.Span = span;
  return arc;
}

// The plain grid's values (float, as the plain chart keeps them).
const float kResistance[] = {0.0f, 0.1f, 0.333333f, 1.0f, 2.0f, 3.0f};
const float kReactance[] = {0.2f, 0.4f, 1.0f, 2.0f, 3.0f, 5.0f};
// The values that carry numbers, and those of them the plain grid lacks.
const double kCaptionValues[] = {0.2, 0.5, 1.0, 2.0, 5.0};
const double kExtraResistance[] = {0.2, 0.5, 5.0};
const double kExtraReactance[] = {0.5};
const double kPolarModulus[] = {0.2, 0.4, 0.6, 0.8, 1.0};

// The number as the grid names it: "0.2", "1", "5".
QString Number(double v) { return QString::number(v, 'g', 6); }

std::string NumberText(double v) {
  if (std::isnan(v)) return "—";
  if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
  return Gcvt(v == 0.0 ? 0.0 : v, 5);  // no "-0"
}

std::string ComplexText(std::complex<double> z, bool finite) {
  if (!finite) return "∞";
  const double im = z.imag();
  return NumberText(z.real()) + (im < 0 ? " - j" : " + j") + NumberText(std::abs(im));
}
}  // namespace

// ---- magnification ----

QTransform SmithTransform(const TSmithCoordinates& c, const TSmithView& v) {
  if (v.IsWhole()) return c.Transform;
  const double z = v.Zoom;
  return QTransform(z, 0.0, 0.0, z, -z * kGammaUnits * v.Re, -z * kGammaUnits * v.Im) * c.Transform;
}

QPoint GammaPixel(const TSmithCoordinates& c, const TSmithView& v, float re, float im, bool exact) {
  return TGammaMap::Pixel(TGammaMap::Make(c, v, exact).Device(re, im));
}

TGammaMap TGammaMap::Make(const TSmithCoordinates& c, const TSmithView& v, bool exact) {
  const QTransform t = SmithTransform(c, v);
  TGammaMap m;
  m.Whole = v.IsWhole();
  m.Exact = exact;
  // The chart's transforms only scale and move: device = m11·x + dx, m22·y + dy.
  m.Sx = t.m11();
  m.Dx = t.dx();
  m.Sy = t.m22();
  m.Dy = t.dy();
  return m;
}

namespace {
constexpr int kDrawnBits = 15;

// A segment as one number, 16 bits a coordinate; 0 (a segment from (0, 0)
// to itself, which is never drawn) when a coordinate does not fit.
std::uint64_t SegmentKey(QPoint a, QPoint b) {
  const auto fits = [](int v) { return v >= INT16_MIN && v <= INT16_MAX; };
  if (!fits(a.x()) || !fits(a.y()) || !fits(b.x()) || !fits(b.y())) return 0;
  return std::uint64_t(std::uint16_t(a.x())) << 48 | std::uint64_t(std::uint16_t(a.y())) << 32 |
         std::uint64_t(std::uint16_t(b.x())) << 16 | std::uint64_t(std::uint16_t(b.y()));
}
}  // namespace

TChartCurve::TChartCurve(const TGammaMap& map, QRect client, bool exact)
    : Map(map), Exact(exact), Outside(client.adjusted(-2, -2, 2, 2)), Drawn(std::size_t(1) << kDrawnBits, 0) {}

TChartCurve::TChartCurve(TWholeChartPoints& passed) : Collect(&passed) {
  Collect->Passed.clear();
  Collect->Gaps.clear();
}

void TChartCurve::AddPassed(const TWholeChartPoints& passed) {
  std::size_t gap = 0;
  for (std::size_t i = 0; i < passed.Passed.size(); ++i) {
    for (; gap < passed.Gaps.size() && passed.Gaps[gap] == i; ++gap) Gap();
    const TPoint g = passed.Passed[i];
    AddDevice(PassedDevice(GammaToLogical(g.X, g.Y), g));
  }
  for (; gap < passed.Gaps.size(); ++gap) Gap();
}

void TChartCurve::AddPoints(const TPoint* points, std::size_t count) {
  if (!Map.Whole) {
    for (std::size_t i = 0; i < count; ++i) AddDevice(Map.Device(points[i].X, points[i].Y));
    return;
  }
  // On the whole chart most neighbours share their logical unit: a block of
  // points is first reduced to the changes without a branch per point.
  constexpr std::size_t kBlock = 512;
  QPoint changes[kBlock];
  std::uint32_t at[kBlock];  // the point of each change in the block
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t stop = std::min(count, start + kBlock);
    std::size_t n = 0;
#if defined(__SSE2__)
    // GammaToLogical on both parts at once: 100·Γ in double precision, held
    // at ±30000, truncated, 0 where not finite.
    const __m128d hundred = _mm_set1_pd(100.0), high = _mm_set1_pd(30000.0), low = _mm_set1_pd(-30000.0);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
    std::uint64_t last = std::uint64_t(std::uint32_t(LastLogical.x())) | std::uint64_t(std::uint32_t(LastLogical.y())) << 32;
    for (std::size_t i = start; i < stop; ++i) {
      const __m128d v = _mm_mul_pd(_mm_set_pd(double(points[i].Y), points[i].X), hundred);  // Re, Im
      const __m128d finite = _mm_cmple_pd(_mm_and_pd(v, magnitude), largest);
      const __m128i whole = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(v, low), high));
      const __m128i kept = _mm_shuffle_epi32(_mm_castpd_si128(finite), _MM_SHUFFLE(3, 3, 2, 0));
      const std::uint64_t l = std::uint64_t(_mm_cvtsi128_si64(_mm_and_si128(whole, kept)));
      changes[n] = QPoint(int(std::uint32_t(l)), int(std::uint32_t(l >> 32)));
      at[n] = std::uint32_t(i - start);
      n += std::size_t(l != last);
      last = l;
    }
    LastLogical = QPoint(int(std::uint32_t(last)), int(std::uint32_t(last >> 32)));
#else
    int x = LastLogical.x(), y = LastLogical.y();
    for (std::size_t i = start; i < stop; ++i) {
      const QPoint l = GammaToLogical(points[i].X, points[i].Y);
      changes[n] = l;
      at[n] = std::uint32_t(i - start);
      n += std::size_t((l.x() != x) | (l.y() != y));
      x = l.x();
      y = l.y();
    }
    LastLogical = QPoint(x, y);
#endif
    for (std::size_t k = 0; k < n; ++k) {
      AddLogical(changes[k], points[start + at[k]]);
    }
  }
}

void TChartCurve::AddLogical(QPoint l, TPoint gamma) {
  if (Held) {
    Held = false;
    // Passed A, B, A, held B, and now A: both steps repeat the two before.
    if (l == Back[0]) return;
    PassLogical(HeldPoint, HeldGamma);
  }
  if (BackCount >= 3 && Back[0] == Back[2] && l == Back[1]) {
    Held = true;
    HeldPoint = l;
    HeldGamma = gamma;
    return;
  }
  PassLogical(l, gamma);
}

void TChartCurve::PassLogical(QPoint l, TPoint gamma) {
  Back[2] = Back[1];
  Back[1] = Back[0];
  Back[0] = l;
  BackCount = std::min(BackCount + 1, 3);
  if (Collect) return Collect->Passed.push_back(gamma);
  AddDevice(PassedDevice(l, gamma));
}

void TChartCurve::AddOther(QPointF device, QPoint pixel) {
  if (Taken) {
    const double dx = device.x() - TakenAt.x(), dy = device.y() - TakenAt.y();
    if (dx * dx + dy * dy < 0.25) {
      Skipped = true;
      SkippedPixel = pixel;
      SkippedAt = device;
      return;
    }
  }
  Taken = true;
  TakenAt = device;
  TakenPixel = pixel;
  Skipped = false;
  Cull(pixel, device, OutCode(pixel));
}

void TChartCurve::Gap() {
  if (Held) {
    Held = false;
    PassLogical(HeldPoint, HeldGamma);
  }
  BackCount = 0;
  if (Collect) {
    LastLogical = QPoint(INT_MIN, INT_MIN);
    if (Collect->Gaps.empty() || Collect->Gaps.back() != Collect->Passed.size())
      Collect->Gaps.push_back(Collect->Passed.size());
    return;
  }
  if (Skipped && SkippedPixel != TakenPixel) Cull(SkippedPixel, SkippedAt, OutCode(SkippedPixel));
  Skipped = Taken = false;
  LastLogical = QPoint(INT_MIN, INT_MIN);
  if (Pending) Emit(PendingPixel, PendingAt, PendingCode);
  Pending = false;
  EndRun(true);
}

void TChartCurve::Cull(QPoint p, QPointF at, int code) {
  if (Run.empty()) return Emit(p, at, code);
  // The pending point goes when it lies with both neighbours beyond one edge.
  if (Pending && !(RunCode & PendingCode & code)) Emit(PendingPixel, PendingAt, PendingCode);
  Pending = true;
  PendingPixel = p;
  PendingAt = at;
  PendingCode = code;
}

void TChartCurve::Emit(QPoint p, QPointF at, int code) {
  RunCode = code;
  if (Run.empty()) {
    Run.push_back(p);
    if (Exact) RunF.push_back(at);
    return;
  }
  const std::uint64_t key = SegmentKey(Run.back(), p);
  std::uint64_t& slot = Drawn[(key * 0x9E3779B97F4A7C15u) >> (64 - kDrawnBits)];
  if (key != 0 && slot == key) {
    // Drawn already: the polyline ends and the next one starts at its end.
    RepeatFrom = Run.back();
    if (Exact) RepeatFromAt = RunF.back();
    EndRun(false);
    Run.push_back(p);
    if (Exact) RunF.push_back(at);
    EndedOnRepeat = true;
    return;
  }
  slot = key;
  Run.push_back(p);
  if (Exact) RunF.push_back(at);
  EndedOnRepeat = false;
}

void TChartCurve::EndRun(bool curveEnds) {
  // A curve that ends on a repeated segment still gets that segment drawn as
  // the end of a polyline.
  if (Exact) {
    if (curveEnds && RunF.size() == 1 && EndedOnRepeat) PolylinesF.push_back({RepeatFromAt, RunF.front()});
    if (RunF.size() >= 2) PolylinesF.push_back(RunF);
    RunF.clear();
  } else {
    if (curveEnds && Run.size() == 1 && EndedOnRepeat) Polylines.push_back({RepeatFrom, Run.front()});
    if (Run.size() >= 2) Polylines.push_back(Run);
  }
  Run.clear();
  EndedOnRepeat = false;
}

QPointF GammaToDevice(const TSmithCoordinates& c, const TSmithView& v, std::complex<double> gamma) {
  return SmithTransform(c, v).map(QPointF(kGammaUnits * gamma.real(), kGammaUnits * gamma.imag()));
}

std::complex<double> DeviceToGamma(const TSmithCoordinates& c, const TSmithView& v, QPointF device) {
  const QPointF l = SmithTransform(c, v).inverted().map(device);
  return {l.x() / kGammaUnits, l.y() / kGammaUnits};
}

TSmithView ZoomAbout(const TSmithCoordinates& c, const TSmithView& v, QPointF device, double factor) {
  if (!(factor > 0.0) || !std::isfinite(factor)) return v;
  const double zoom = std::min(v.Zoom * factor, kMaxZoom);
  if (zoom <= 1.0) return {};
  // The Γ under the pointer stays there: zoom·100·(g − centre) = the base
  // logical point of the pointer.
  const std::complex<double> g = DeviceToGamma(c, v, device);
  const QPointF base = c.Transform.inverted().map(device);
  return {zoom, g.real() - base.x() / (kGammaUnits * zoom), g.imag() - base.y() / (kGammaUnits * zoom)};
}

TSmithView ZoomToRect(const TSmithCoordinates& c, const TSmithView& v, QRectF device) {
  device = device.normalized();
  if (device.width() < 4.0 || device.height() < 4.0 || c.w <= 0 || c.h <= 0) return v;
  const double factor = std::min(c.w / device.width(), c.h / device.height());
  const double zoom = std::min(v.Zoom * factor, kMaxZoom);
  if (zoom <= 1.0) return {};
  // The rectangle's centre goes to the centre of the client area.
  const std::complex<double> g = DeviceToGamma(c, v, device.center());
  return {zoom, g.real(), g.imag()};
}

TSmithView Pan(const TSmithCoordinates& c, const TSmithView& v, QPointF from, QPointF to) {
  const std::complex<double> shift = DeviceToGamma(c, v, from) - DeviceToGamma(c, v, to);
  return {v.Zoom, v.Re + shift.real(), v.Im + shift.imag()};
}

// ---- grid circles ----

TArcF ToArcF(const TArc& arc) { return {double(arc.x), double(arc.y), double(arc.r), arc.StartDegrees(), arc.SpanDegrees()}; }

TArcF Mirror(const TArcF& arc) {
  // Mirroring turns the direction round: the mirrored end becomes the start.
  double start = 180.0 - arc.Start - arc.Span;
  while (start < 0.0) start += 360.0;
  while (start >= 360.0) start -= 360.0;
  return {-arc.x, arc.y, arc.r, start, arc.Span};
}

TArcF ResistanceCircle(double R, double r) { return {R * r / (1.0 + r), 0.0, R / (1.0 + r), 0.0, 360.0}; }

std::vector<TArcF> ReactanceArcs(double R, double x) {
  // Centre (R, ±R/x), radius R/x; the arc runs from (R, 0) to the second
  // crossing with the outer circle at R·((x² − 1)/(x² + 1), ±2x/(x² + 1)).
  const double c = 1.0 / x;
  const double t = (x * x - 1.0) / (x * x + 1.0), s = 2.0 * x / (x * x + 1.0);
  return {ArcBetween(R, R * c, R * c, {R, 0.0}, {R * t, R * s}),
          ArcBetween(R, -R * c, R * c, {R * t, -R * s}, {R, 0.0})};
}

std::vector<QPolygonF> FlattenArc(const TArcF& arc, const QTransform& t, QRectF view) {
  std::vector<QPolygonF> out;
  // The chart's transform is a uniform scale (y possibly turned round) and a
  // shift: the circle stays a circle. The visible part is worked out in the
  // logical plane, where the arc's angles are counted, and mapped point by point.
  const double scale = std::abs(t.m11());
  if (!(scale > 0.0)) return out;
  const QPointF middle = t.inverted().map(view.center());
  const double reach = (std::hypot(view.width(), view.height()) / 2.0 + 2.0) / scale;
  const double r = arc.r;
  const double d = std::hypot(middle.x() - arc.x, middle.y() - arc.y);
  if (!(r > 0.0) || std::abs(d - r) > reach) return out;  // the circle misses the rectangle
  // The circle's points within `reach` of the rectangle's middle lie within
  // ±half of the direction towards it (law of cosines); a circle round the
  // whole rectangle is seen all round.
  const double towards = RayDegreesF(middle.x() - arc.x, middle.y() - arc.y);
  double half = 180.0;
  if (d > 0.0) {
    const double cosine = (r * r + d * d - reach * reach) / (2.0 * r * d);
    half = cosine <= -1.0 ? 180.0 : std::acos(std::min(1.0, cosine)) / kDegToRad;
  }
  // Steps whose chords stay within a quarter pixel of the circle: 2·acos(1 − 0.25/r), r in pixels.
  const double pixels = r * scale;
  const double step = std::min(2.0 * std::acos(1.0 - 0.25 / pixels) / kDegToRad, std::max(2.0 * half, 1e-9) / 16.0);
  for (int turn = -1; turn <= 2; ++turn) {
    const double from = std::max(arc.Start, towards - half + 360.0 * turn);
    const double to = std::min(arc.Start + arc.Span, towards + half + 360.0 * turn);
    if (to <= from) continue;
    QPolygonF line;
    const int n = std::max(1, int(std::ceil((to - from) / step)));
    for (int k = 0; k <= n; ++k) {
      const double a = (from + (to - from) * k / n) * kDegToRad;
      // drawArc's direction: y taken downward in the logical plane.
      line << t.map(QPointF(arc.x + r * std::cos(a), arc.y - r * std::sin(a)));
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<TArcF> ImpedanceGrid(int R, bool whole, bool captions) {
  std::vector<TArcF> grid;
  if (whole) {
    for (const TArc& arc : SmithGrid(R)) grid.push_back(ToArcF(arc));
  } else {
    grid.push_back({0.0, 0.0, double(R), 0.0, 360.0});
    for (float r : kResistance) grid.push_back(ResistanceCircle(R, r));
    for (float x : kReactance)
      for (const TArcF& arc : ReactanceArcs(R, x)) grid.push_back(arc);
  }
  if (captions) {
    for (double r : kExtraResistance) grid.push_back(ResistanceCircle(R, r));
    for (double x : kExtraReactance)
      for (const TArcF& arc : ReactanceArcs(R, x)) grid.push_back(arc);
  }
  return grid;
}

std::vector<TArcF> AdmittanceGrid(int R, bool whole, bool captions) {
  std::vector<TArcF> grid;
  for (const TArcF& arc : ImpedanceGrid(R, whole, captions)) {
    // The outer circle (and the resistance circle 0 on it) is its own mirror.
    if (arc.x == 0.0 && arc.y == 0.0) continue;
    grid.push_back(Mirror(arc));
  }
  return grid;
}

std::vector<TArcF> PolarCircles(double R) {
  std::vector<TArcF> circles;
  // |Γ| = 1 is the outer circle, already drawn.
  for (double m : kPolarModulus)
    if (m < 1.0) circles.push_back({0.0, 0.0, R * m, 0.0, 360.0});
  return circles;
}

std::vector<QLineF> PolarRays(double R) {
  std::vector<QLineF> rays;
  for (int deg = 0; deg < 360; deg += 30)
    rays.emplace_back(0.0, 0.0, R * std::cos(deg * kDegToRad), R * std::sin(deg * kDegToRad));
  return rays;
}

// ---- numbers on the grid ----

std::vector<TGridNumber> GridNumbers(bool admittance, bool polar) {
  std::vector<TGridNumber> captions;
  // Resistance r crosses the diameter at Γ = (r − 1)/(r + 1); reactance x
  // meets the outer circle at ((x² − 1)/(x² + 1), 2x/(x² + 1)), above the
  // centre line for +x (the chart's y grows upward with Im Γ).
  for (double r : kCaptionValues)
    captions.push_back({{(r - 1.0) / (r + 1.0), 0.0}, Number(r), TNumberGrid::Impedance, TNumberSide::Above});
  for (double x : kCaptionValues) {
    const double t = (x * x - 1.0) / (x * x + 1.0), s = 2.0 * x / (x * x + 1.0);
    captions.push_back({{t, s}, "+" + Number(x), TNumberGrid::Impedance, TNumberSide::Inside});
    captions.push_back({{t, -s}, "-" + Number(x), TNumberGrid::Impedance, TNumberSide::Inside});
  }
  if (admittance) {
    // The mirrored places: conductance g at Γ = (1 − g)/(1 + g); where the
    // impedance grid reads +jx the admittance grid's mirrored arc reads −jx
    // (y = conj z on the rim), so the signs swap.
    for (double g : kCaptionValues)
      captions.push_back({{(1.0 - g) / (1.0 + g), 0.0}, Number(g), TNumberGrid::Admittance, TNumberSide::Below});
    for (double b : kCaptionValues) {
      const double t = (b * b - 1.0) / (b * b + 1.0), s = 2.0 * b / (b * b + 1.0);
      captions.push_back({{-t, s}, "-" + Number(b), TNumberGrid::Admittance, TNumberSide::Inside2});
      captions.push_back({{-t, -s}, "+" + Number(b), TNumberGrid::Admittance, TNumberSide::Inside2});
    }
  }
  if (polar) {
    for (double m : kPolarModulus)
      captions.push_back({{0.0, m}, Number(m), TNumberGrid::Polar, TNumberSide::Right});
    // Angles as the readout gives arg Γ: −150 … 180 degrees.
    for (int deg = 0; deg < 360; deg += 30) {
      const int arg = deg > 180 ? deg - 360 : deg;
      captions.push_back({{std::cos(deg * kDegToRad), std::sin(deg * kDegToRad)},
                          QString::number(arg) + QChar(0x00B0), TNumberGrid::Polar, TNumberSide::Outside});
    }
  }
  return captions;
}

QRectF NumberBox(QPointF p, QSizeF text, TNumberSide side, QPointF outward) {
  const double w = text.width(), h = text.height();
  // Half the box's extent along the ray: how far its centre must stand off
  // the point so that the box just clears it.
  const double half = std::abs(outward.x()) * w / 2.0 + std::abs(outward.y()) * h / 2.0;
  QPointF centre;
  switch (side) {
    case TNumberSide::Above: centre = {p.x(), p.y() - 1.0 - h / 2.0}; break;
    case TNumberSide::Below: centre = {p.x(), p.y() + 1.0 + h / 2.0}; break;
    case TNumberSide::Right: centre = {p.x() + 3.0 + w / 2.0, p.y() - 1.0 - h / 2.0}; break;
    case TNumberSide::Inside: centre = p - outward * (half + 2.0); break;
    // Beyond a box of about the same size on the Inside place.
    case TNumberSide::Inside2: centre = p - outward * (3.0 * half + 4.0); break;
    case TNumberSide::Outside: centre = p + outward * (half + 2.0); break;
  }
  return QRectF(centre.x() - w / 2.0, centre.y() - h / 2.0, w, h);
}

QRectF KeepInside(QRectF box, QPointF point, QSizeF client) {
  if (point.x() < 0 || point.y() < 0 || point.x() >= client.width() || point.y() >= client.height()) return box;
  box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, client.width() - box.width())));
  box.moveTop(std::clamp(box.top(), 0.0, std::max(0.0, client.height() - box.height())));
  return box;
}

// ---- standing wave ratio circle ----

QString VswrText(double modul) {
  const double vswr = modul < 1.0 ? VswrOf(modul) : INFINITY;
  return TrQ("КСВ = ") + QString::fromStdString(NumberText(vswr));
}

// ---- readout ----

std::vector<std::string> GammaReadoutLines(std::complex<double> gamma, double rg, double frequencyMHz) {
  const TGammaReading r = ReadGamma(gamma, rg, frequencyMHz);
  std::vector<std::string> lines;
  lines.push_back(" Z = " + ComplexText(r.Z, r.ZFinite) + Tr(" Ом"));
  lines.push_back(" Y = " + ComplexText(r.Y, r.YFinite) + Tr(" мСм"));
  lines.push_back(Tr(" КСВ = ") + NumberText(r.Vswr) + "   RL = " + NumberText(r.ReturnLoss) + Tr(" дБ   Q = ") +
                  NumberText(r.Q));
  if (r.Series == TGammaReading::Inductance) lines.push_back(" L = " + NumberText(r.Nanohenry) + Tr(" нГн"));
  if (r.Series == TGammaReading::Capacitance) lines.push_back(" C = " + NumberText(r.Picofarad) + Tr(" пФ"));
  return lines;
}
