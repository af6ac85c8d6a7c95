// The logical units of the plots and the chart, the scale texts and the
// frequency window, grid lines, the thinning of axis numbers, the marker's
// series steps and the classic Smith chart grid with its readout texts (the
// curves themselves: PlotCurves.cpp).
#include "plots/PlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/Conversions.h"
#include "data/Data.h"
#include "text/Format.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

// Logical 0…1000 on both axes is mapped into the window with y upward, using margins a = w/110 and
// b = h/40 (integer division). With w = 1100 and h = 800, a = 10 and b = 20, the origin is at
// device (100, 720), and logical (1000, 1000) lands at (1017, 149).
TPlotCoordinates TPlotCoordinates::Make(int w, int h) {
  TPlotCoordinates c;
  c.w = w;
  c.h = h;
  c.a = w / 110;
  c.b = h / 40;
  // Window extent 1200 × 1400 onto viewport extent (w, −h), origin (10a, h − 4b).
  c.Transform = QTransform(w / 1200.0, 0.0, 0.0, -h / 1400.0, 10.0 * c.a, double(h - 4 * c.b));
  return c;
}

QPoint TPlotCoordinates::ToDevice(double x, double y) const {
  const QPointF d = Transform.map(QPointF(x, y));
  return QPoint(qRound(d.x()), qRound(d.y()));
}

// A window of zero extent has a zero scale, which cannot be inverted.
QPoint TPlotCoordinates::ToLogical(QPoint device) const {
  if (w <= 0 || h <= 0) return {};
  const QPointF l = Transform.inverted().map(QPointF(device));
  return QPoint(qRound(l.x()), qRound(l.y()));
}

// R below 1 is taken as 1 so the scale never divides by zero. With w = 400, h = 300 and R = 1000,
// Scale = 150/1000 = 0.15 and logical (0, 0) sits at device (200, 149).
TSmithCoordinates TSmithCoordinates::Make(int w, int h, int R) {
  TSmithCoordinates c;
  c.w = w;
  c.h = h;
  c.R = R > 0 ? R : 1;
  const int vx = w / 2, vy = h / 2;
  // Isotropic: the same length per logical unit on both axes, the smaller of
  // the two viewport extents deciding it; y upward.
  c.Scale = double(std::min(vx, vy)) / c.R;
  c.Transform = QTransform(c.Scale, 0.0, 0.0, -c.Scale, vx, h - 1 - vy);
  return c;
}

QPoint TSmithCoordinates::ToDevice(double x, double y) const {
  const QPointF d = Transform.map(QPointF(x, y));
  return QPoint(qRound(d.x()), qRound(d.y()));
}

QPoint TSmithCoordinates::ToLogical(QPoint device) const {
  if (Scale <= 0.0) return {};
  const QPointF l = Transform.inverted().map(QPointF(device));
  return QPoint(qRound(l.x()), qRound(l.y()));
}

// Gives the place of p as a fraction of lo…hi, times 1000: p = 15 in 10…20 gives 500. The result
// is NaN for an empty range or a non-finite value, and far points are clamped to ±30000.
double MapToLogicalF(double p, double lo, double hi) {
  const double range = hi - lo;
  if (range == 0.0) return std::nan("");
  const double r = (p - lo) / range * 1000.0;
  if (!std::isfinite(r)) return std::nan("");
  return std::clamp(r, -30000.0, 30000.0);
}

// Same as MapToLogicalF, but computed in float, with kNoPlace instead of NaN.
int MapToLogical(double p, double lo, double hi) {
  const float range = static_cast<float>(hi) - static_cast<float>(lo);
  if (range == 0.0f) return kNoPlace;
  const float q = (static_cast<float>(p) - static_cast<float>(lo)) / range;
  const double r = q * 1000.0;
  if (!std::isfinite(r)) return kNoPlace;
  return SaturateLogical(r);
}

// Nine characters at most are copied and the rest zeroed, so the field always ends in a null byte;
// "1234.56789" is kept as "1234.5678".
void SetScaleField(char (&field)[10], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), sizeof field - 1));
}

// Hertz are turned into MHz. After a whole-range view, or when the window misses the data, the
// whole range is taken. Otherwise the indices bracket the window: for data at 1…5 MHz and a window
// of 2.5…3.5, begin is 1 and the count is 3 (2, 3 and 4 MHz).
TFrequencyAxis FrequencyAxisForNewData(const std::vector<double>& hertz, TFrequencyAxis current, bool wasWhole) {
  const size_t n = hertz.size();
  if (n == 0) return {current.Fmin, current.Fmax, 0, 0};
  const auto f = [&](size_t i) { return hertz[i] / 1e6; };
  if (wasWhole || current.Fmax < f(0) || current.Fmin > f(n - 1)) return {f(0), f(n - 1), 0, static_cast<unsigned>(n)};
  size_t begin = 0;
  while (begin + 1 < n && f(begin + 1) <= current.Fmin) ++begin;
  size_t end = begin;
  while (end + 1 < n && f(end) < current.Fmax) ++end;
  return {current.Fmin, current.Fmax, static_cast<unsigned>(begin), static_cast<unsigned>(end - begin + 1)};
}

// Takes the first text of at most nine characters that reads back within a relative 1e-4 of the
// value. For 1234567, "%6.3f" and "%.2f" are too long, so the result is "1234567.0".
std::string ScaleText(float value) {
  const auto close = [value](const std::string& text) {
    return text.size() <= 9 && std::fabs(ReadNumber(text.c_str()) - value) <= 1e-4 * std::fabs(double(value));
  };
  for (const char* format : {"%6.3f", "%.2f", "%.1f", "%.0f"})
    if (const std::string text = Sprintf(format, double(value)); close(text)) return text;
  for (int digits = 1; digits <= 6; ++digits)
    if (const std::string text = Gcvt(value, digits); close(text)) return text;
  return Gcvt(value, 3);
}

// Snaps the typed ends to data points and writes them back with six significant digits. For
// frequencies 1, 2, 3, 4 with typed ends 2.5 and 3.2, begin is 1 (frequency 2), the upper end
// becomes 4, and the count is 3. A typed end beyond every point leaves that part unchanged.
TFrequencyWindow CalculationWindow(const std::vector<double>& frequencies, TScaleTexts& machtab,
                                   TFrequencyWindow current) {
  TFrequencyWindow window = current;
  const size_t n = frequencies.size();
  if (n == 0) return window;
  // Lower end: down to the data point at or just below the typed frequency.
  const double typedMin = ReadNumber(machtab.fFmin);
  for (size_t i = 1; i < n; ++i) {
    const double f = frequencies[i];
    if (f > typedMin) {
      SetScaleField(machtab.fFmin, Gcvt(frequencies[i - 1], 6));
      window.BeginFrequency = static_cast<unsigned>(i - 1);
      break;
    }
    if (f == typedMin) {
      SetScaleField(machtab.fFmin, Gcvt(f, 6));
      window.BeginFrequency = static_cast<unsigned>(i);
      break;
    }
  }
  if (window.BeginFrequency >= n) window.BeginFrequency = static_cast<unsigned>(n - 1);
  // Upper end: up to the data point at or just above the typed frequency.
  const double typedMax = ReadNumber(machtab.fFmax);
  for (size_t i = 0; i < n; ++i) {
    if (frequencies[i] >= typedMax) {
      SetScaleField(machtab.fFmax, Gcvt(frequencies[i], 6));
      const long count = long(i) - long(window.BeginFrequency) + 1;
      // Frequencies out of order could put the upper end before the lower
      // one; the window then keeps at least its first point.
      window.CountFrequency = static_cast<unsigned>(std::max(count, 1L));
      break;
    }
  }
  // Never past the last data point.
  window.CountFrequency = std::min<unsigned>(window.CountFrequency, unsigned(n) - window.BeginFrequency);
  return window;
}

// Spreads logical x over the window's points, floored and then clamped. With 5 points, x = 399
// gives 1995/1000 = 1; x = −1 floors to −1 and is clamped to 0.
unsigned WindowPointAt(int x, unsigned beginFrequency, unsigned countFrequency) {
  if (countFrequency == 0) return beginFrequency;
  long long k = static_cast<long long>(x) * countFrequency;
  k = k >= 0 ? k / 1000 : -((-k + 999) / 1000);  // floor
  k = std::clamp<long long>(k, 0, countFrequency - 1);
  return beginFrequency + static_cast<unsigned>(k);
}

// A point leaving the square comes back at the opposite side: −5 becomes 1000, which the later
// tests leave alone.
QPoint WrapLevelPoint(QPoint p) {
  if (p.x() < 0) p.setX(1000);
  if (p.y() < 0) p.setY(1000);
  if (p.x() > 1000) p.setX(0);
  if (p.y() > 1000) p.setY(0);
  return p;
}

// Line k = 1 of 3 divisions over a length of 1000 falls at 333.
int GridLine(int k, int divisions, int length) {
  if (divisions <= 0) return 0;
  return int(std::lround(double(k) * length / divisions));
}

QRect PlotSquare(const TPlotCoordinates& c) {
  return QRect(c.ToDevice(0, 1000), c.ToDevice(1000, 0)).normalized();
}

namespace {
// Spans that overlap, or are closer than minGap, touch: 0…10 and 12…20 with minGap 3 touch, since
// 10 + 3 > 12.
bool Touch(TSpan a, TSpan b, int minGap) {
  if (a.End <= a.Begin || b.End <= b.Begin) return false;  // an empty text touches nothing
  return a.End + minGap > b.Begin && b.End + minGap > a.Begin;
}
}  // namespace

// Tries every label, then every second, then every fifth, dropping labels that touch the obstacle.
// It stops at the first stride whose kept neighbours are clear; if none is clear, the fifth-label
// choice is returned anyway.
std::vector<bool> ThinLabels(const std::vector<TSpan>& spans, int minGap, TSpan obstacle) {
  const size_t n = spans.size();
  std::vector<bool> keep(n, false);
  for (int stride : {1, 2, 5}) {
    std::fill(keep.begin(), keep.end(), false);
    bool clear = true;
    long previous = -1;
    for (size_t k = 0; k < n; ++k) {
      if ((k + 1) % stride != 0) continue;
      if (Touch(spans[k], obstacle, minGap)) continue;
      if (previous >= 0 && Touch(spans[size_t(previous)], spans[k], minGap)) clear = false;
      keep[k] = true;
      previous = long(k);
    }
    if (clear) break;
  }
  return keep;
}

// Steps cyclically to the next shown plot. With shown flags no, yes, no, yes, active 1 and step 1,
// the result is 3.
int NextShownPlot(const std::vector<TPlot>& plots, int active, int step) {
  const int n = static_cast<int>(plots.size());
  if (n == 0) return active;
  if (std::none_of(plots.begin(), plots.end(), [](const TPlot& p) { return p.IsShow; }))
    return active;
  int k = ((active % n) + n) % n;
  do {
    k = ((k + step) % n + n) % n;
  } while (!plots[k].IsShow);
  return k;
}

// ---- Smith chart ----

namespace {
// A point straight up on the screen is at 90°: dx = 0, dy = −5 gives 90.
double RayDegrees(int dx, int dy) {
  // drawArc counts its angles with y downward, so the angle uses −dy.
  double a = std::atan2(-double(dy), double(dx)) * kRadToDeg;
  if (a < 0) a += 360.0;
  return a;
}
}  // namespace

double TArc::StartDegrees() const { return RayDegrees(x3 - x, y3 - y); }

double TArc::SpanDegrees() const {
  // Otherwise the span runs counterclockwise into (0, 360], so a start of 90 and an end of 0 give
  // 270.
  if (x3 == x4 && y3 == y4) return 360.0;
  double span = RayDegrees(x4 - x, y4 - y) - StartDegrees();
  while (span <= 0.0) span += 360.0;
  return span;
}

TArc circle(int x, int y, int r, int x3, int y3, int x4, int y4) {
  return TArc{x, y, r, x3, y3, x4, y4};
}

// Adds the outer circle and then the resistance circles, each centred at R·r/(1 + r) with radius
// R/(1 + r). Then, for each reactance x, it adds an arc of radius R/x about (R, ±R/x) that meets
// the outer circle at height R·s, where s = 2c/(c² + 1); x = 1 ends at (0, ±R).
std::vector<TArc> SmithGrid(int R) {
  static const float Array1[] = {0.0f, 0.1f, 0.333333f, 1.0f, 2.0f, 3.0f};
  static const float Array2[] = {0.2f, 0.4f, 1.0f, 2.0f, 3.0f, 5.0f};
  std::vector<TArc> grid;
  grid.push_back(circle(0, 0, R, R, 0, R, 0));
  for (float r : Array1) {
    const int cx = static_cast<int>(R * r / (1.0f + r));
    const int rad = static_cast<int>(R / (1.0f + r));
    grid.push_back(circle(cx, 0, rad, cx + rad, 0, cx + rad, 0));
  }
  for (float x : Array2) {
    const float c = 1.0f / x;
    const float s = 2.0f * c / (c * c + 1.0f);
    float t = std::sqrt(std::max(0.0f, 1.0f - s * s));
    if (100.0f * c > float(R)) t = -t;
    const int rc = static_cast<int>(R * c);
    const int ts = static_cast<int>(R * t), ss = static_cast<int>(R * s);
    // Above the centre line (positive reactance, logical y > 0) and its mirror.
    grid.push_back(circle(R, rc, rc, R, 0, ts, ss));
    grid.push_back(circle(R, static_cast<int>(-R * c), rc, ts, static_cast<int>(-R * s), R, 0));
  }
  return grid;
}

// Values are scaled by 100 into chart units. Only shown plots and window indices that exist are
// searched, non-finite distances are skipped, and the first of equal distances wins.
TNearest NearestGamma(const std::vector<TPlot>& plots, unsigned beginFrequency,
                      unsigned countFrequency, QPointF p) {
  TNearest best;
  double bestDistance = 0.0;
  for (size_t n = 0; n < plots.size(); ++n) {
    const TPlot& plot = plots[n];
    if (!plot.IsShow) continue;
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(beginFrequency) + countFrequency);
    for (size_t i = beginFrequency; i < end; ++i) {
      const double dx = 100.0 * plot.UniquePoints[i].X - p.x();
      const double dy = 100.0 * plot.UniquePoints[i].Y - p.y();
      const double d = dx * dx + dy * dy;
      if (!std::isfinite(d)) continue;
      if (best.Plot < 0 || d < bestDistance) {
        best = {int(n), int(i)};
        bestDistance = d;
      }
    }
  }
  return best;
}

std::string SmithModulusText(const std::string& namePlots, QPointF p, float radius) {
  const double x = p.x(), y = p.y();
  return Sprintf(" |%s| = ", namePlots.c_str()) + Gcvt(std::sqrt(x * x + y * y) / radius, 5) + "  ";
}

std::string SmithArgText(const std::string& namePlots, QPointF p) {
  const float angle = static_cast<float>(std::atan2(double(p.y()), double(p.x())) * kRadToDeg);
  return Sprintf(" arg %s = %f", namePlots.c_str(), angle);
}
