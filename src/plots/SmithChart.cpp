#include "plots/SmithChart.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QPaintDevice>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "CommandTable.h"
#include "data/Data.h"
#include "plots/TextColour.h"
#include "plots/AmplifierCircles.h"
#include "text/Format.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {
const std::uint32_t kColours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
// Half size of the label-mode box around the selected Γ, logical units.
constexpr int kBox = 3;
// Second colours: the admittance grid, the polar grid, the standing wave ratio
// circle. None of them is a curve colour or the inverse of one, so the
// inverted marker never looks like them.
const QColor kAdmittanceColour(0, 170, 170);
const QColor kPolarColour(128, 128, 128);
const QColor kVswrColour(255, 140, 0);

QPen Cosmetic(const QColor& c, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(c, 0, style);
  pen.setCosmetic(true);
  return pen;
}

// The arc through the painter's transform `t` (the chart's view). On a
// magnified chart a circle too large for QPainter's own arcs is drawn as
// polylines of its visible part; the whole chart draws as the plain one.
void DrawArc(QPainter& dc, const TArcF& arc, const QTransform& t, int w, int h, bool whole) {
  if (whole || arc.r * std::abs(t.m11()) < kFlattenRadius) {
    dc.drawArc(arc.Box(), qRound(arc.Start * 16), qRound(arc.Span * 16));
    return;
  }
  dc.save();
  dc.resetTransform();
  for (const QPolygonF& line : FlattenArc(arc, t, QRectF(0, 0, w, h))) dc.drawPolyline(line);
  dc.restore();
}

// The plain level marker's line from the centre to logical p, inverted: its
// pixels are those of the line drawn with y downward, turned over (the
// painter's slanting lines do not fall alike drawn upward), so the plain
// chart stays the exact mirror image of one drawn downward.
void DrawLineTurnedOver(QPainter& dc, const TSmithCoordinates& c, QPoint p) {
  const QTransform down = c.Transform * QTransform(1.0, 0.0, 0.0, -1.0, 0.0, c.h - 1.0);
  QImage layer(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setPen(QPen(Qt::black, 0));
    lp.setTransform(down);
    lp.drawLine(QPoint(0, 0), p);
  }
  dc.save();
  dc.resetTransform();
  dc.setClipRegion(QRegion(QBitmap::fromImage(layer.mirrored(false, true).createAlphaMask())), Qt::IntersectClip);
  dc.fillRect(QRect(0, 0, c.w, c.h), Qt::white);
  dc.restore();
}

}  // namespace

void DrawChartArc(QPainter& dc, const TArcF& arc, const QTransform& t, int w, int h, bool whole) {
  DrawArc(dc, arc, t, w, h, whole);
}

void DrawChartLines(QPainter& dc, const TChartLines& lines) {
  for (const std::vector<QPoint>& line : lines.Polylines) dc.drawPolyline(line.data(), int(line.size()));
  for (const std::vector<QPointF>& line : lines.PolylinesF) dc.drawPolyline(line.data(), int(line.size()));
}

// What a series' curves of the whole chart are built from (TWholeChartPoints):
// made again when the series or the frequency window changes.
struct TKeptPassed {
  bool Made = false;
  TSeriesStamp Stamp;
  std::size_t Begin = 0, Count = 0;
  TWholeChartPoints Points;
  const TWholeChartPoints& For(const TPointArray& series, std::uint64_t generation, std::size_t begin,
                               std::size_t count) {
    const TSeriesStamp stamp = TSeriesStamp::Of(series, generation);
    if (Made && stamp == Stamp && begin == Begin && count == Count) return Points;
    TChartCurve collect(Points);
    const std::size_t end = std::min(series.size(), begin + count);
    if (end > begin) collect.AddPoints(series.data() + begin, end - begin);
    collect.Finish();
    Points.Passed.shrink_to_fit();
    Made = true;
    Stamp = stamp;
    Begin = begin;
    Count = count;
    return Points;
  }
};
struct TChartSummaries {
  std::vector<TKeptPassed> Series;
};

QTransform SmoothShift(bool smooth) {
  // Exact device positions centre pixel k on k; antialiased lines fill the
  // pixel about its centre, k + ½.
  return smooth ? QTransform::fromTranslate(0.5, 0.5) : QTransform();
}

TSmithChart::TSmithChart(QWidget* AParent, TDocument& document, const QString& cName)
    : TBasePlot(AParent, document, cName) {
  SetupWindow();
}

TSmithChart::~TSmithChart() {
  // A chart closed while it had the focus leaves its commands greyed.
  if (hasFocus()) PublishCommands(false);
}

QString TSmithChart::GetClassName() const { return QStringLiteral("SmitPlot"); }

void TSmithChart::AddSeries(const TData& data, std::vector<TPlot>& series) {
  const unsigned elements = data.ElementLists();
  const unsigned count = static_cast<unsigned>(data.Frequencies.size());
  for (unsigned j = 0; j < elements; ++j) {
    TPlot plot;
    plot.IsShow = 1;
    plot.RowIndex = static_cast<std::uint16_t>(j / 2 + 1);
    plot.ColumnIndex = static_cast<std::uint16_t>(j % 2 + 1);
    plot.PlotColor = kColours[j];
    plot.UniquePoints = TakeSpareSeries();
    plot.UniquePoints.resize(count);
    const auto& list = data.Matrix[j];
    const std::size_t stored = std::min<std::size_t>(count, list.size());
    TPoint* points = plot.UniquePoints.data();
    for (std::size_t i = 0; i < stored; ++i) points[i] = {list[i].X, list[i].Y};
    std::fill(points + stored, points + count, TPoint{});
    series.push_back(std::move(plot));
  }
}

// ---- painting ----

void TSmithChart::Paint(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  dc.save();
  PaintBackground(dc, w, h);
  PaintGrid(dc, c);
  dc.restore();
  if (IsCaption) {
    dc.save();
    PaintCaptions(dc, c);
    dc.restore();
  }
  PaintCurvesAndMarker(dc, w, h);
  PaintZoomBand(dc);
  dc.save();
  PaintReadout(dc, c);
  dc.restore();
}

void TSmithChart::PaintZoomBand(QPainter& dc) {
  if (ZoomBand.isNull()) return;
  // The rectangle being dragged, inverted so that it shows on any colour.
  dc.save();
  dc.resetTransform();
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(Cosmetic(Qt::white, Qt::DotLine));
  dc.setBrush(Qt::NoBrush);
  dc.drawRect(ZoomBand);
  dc.restore();
}

void TSmithChart::PaintGrid(QPainter& dc, const TSmithCoordinates& c) {
  const QPaintDevice* device = dc.device();
  const bool raster = device && (device->devType() == QInternal::Image || device->devType() == QInternal::Widget ||
                                 device->devType() == QInternal::Pixmap);
  if (IsSmooth || !raster) return PaintGridLines(dc, SmithTransform(c, View) * SmoothShift(IsSmooth), c);
  // The plain look on the screen and in PNG pictures: the dotted circles are
  // drawn with y downward and the pixels turned over, so that the dots fall
  // exactly as the mirror image of a chart drawn downward (the painter's
  // dotted lines do not fall alike when drawn upward).
  QImage layer(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    PaintGridLines(lp, SmithTransform(c, View) * QTransform(1.0, 0.0, 0.0, -1.0, 0.0, c.h - 1.0), c);
  }
  dc.resetTransform();
  dc.drawImage(0, 0, layer.mirrored(false, true));
}

void TSmithChart::PaintGridLines(QPainter& dc, const QTransform& t, const TSmithCoordinates& c) {
  // Smooth, the whole chart too gets the exact circles.
  const bool whole = View.IsWhole() && !IsSmooth;
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, IsSmooth != 0);
  dc.setBrush(Qt::NoBrush);
  if (IsPolar) {
    dc.setPen(Cosmetic(kPolarColour, Qt::DotLine));
    for (const TArcF& circle : PolarCircles(c.R)) DrawArc(dc, circle, t, c.w, c.h, whole);
    for (const QLineF& ray : PolarRays(c.R)) dc.drawLine(ray);
  }
  // Outer circle, resistance circles, reactance arcs, dotted in the axes colour.
  dc.setPen(Cosmetic(ToQColor(AxesPen), Qt::DotLine));
  for (const TArcF& arc : ImpedanceGrid(c.R, whole, IsCaption)) DrawArc(dc, arc, t, c.w, c.h, whole);
  if (IsGridY) {
    dc.setPen(Cosmetic(kAdmittanceColour, Qt::DotLine));
    for (const TArcF& arc : AdmittanceGrid(c.R, whole, IsCaption)) DrawArc(dc, arc, t, c.w, c.h, whole);
  }
}

void TSmithChart::PaintCaptions(QPainter& dc, const TSmithCoordinates& c) {
  dc.resetTransform();
  const QFont font = TextFont(c.w, c.h, kGridNumberScale);
  dc.setFont(font);
  const QFontMetricsF fm(font);
  const QColor background = ToQColor(BackGroundBrush), axes = ToQColor(AxesPen);
  const QSizeF client(c.w, c.h);
  const QRectF clientRect(QPointF(0, 0), client);
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  // The polar numbers first: where one of them is pushed inside the client
  // area onto an impedance number, the impedance number stays readable.
  std::vector<TGridNumber> numbers = GridNumbers(IsGridY, IsPolar);
  std::stable_partition(numbers.begin(), numbers.end(),
                        [](const TGridNumber& n) { return n.Grid == TNumberGrid::Polar; });
  for (const TGridNumber& caption : numbers) {
    const QPointF d = GammaToDevice(c, View, caption.Gamma);
    const double modul = std::abs(caption.Gamma);
    // On the screen y grows downward, Im Γ upward.
    const QPointF outward = modul > 0 ? QPointF(caption.Gamma.real() / modul, -caption.Gamma.imag() / modul)
                                      : QPointF(0, -1);
    const QSizeF size(fm.horizontalAdvance(caption.Text), fm.height());
    const QRectF box = KeepInside(NumberBox(d, size, caption.Side, outward), d, client);
    if (!box.intersects(clientRect)) continue;
    switch (caption.Grid) {
      case TNumberGrid::Impedance: dc.setPen(ReadableColour(axes, background, axes)); break;
      case TNumberGrid::Admittance: dc.setPen(ReadableColour(kAdmittanceColour, background, axes)); break;
      case TNumberGrid::Polar: dc.setPen(ReadableColour(kPolarColour, background, axes)); break;
    }
    dc.drawText(QPointF(box.left(), box.top() + fm.ascent()), caption.Text);
  }
}

void TSmithChart::Plot(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  const bool smooth = IsSmooth != 0;
  dc.setTransform(SmoothShift(smooth));
  dc.setRenderHint(QPainter::Antialiasing, smooth);
  const TGammaMap map = TGammaMap::Make(c, View, smooth);
  if (Curves.size() != Plots.size()) Curves.resize(Plots.size());
  // On a raster device the curves go through a kept picture of them (TCurveLayer).
  const bool raster = !DirectCurves && w > 0 && h > 0 && PaintsPixels(dc);
  TCurveLayerKey layerKey;
  std::vector<const TChartLines*> drawn;
  // The zero-size squares that follow each line leave no trace, so a curve
  // is a polyline, kept short where points crowd; no element labels on the
  // chart. Each is built once for a view, size and window of its series,
  // those to be built side by side on the processor's cores.
  std::vector<TChartCurveKey> keys(Plots.size());
  std::vector<size_t> missing;
  // On the screen the whole chart's curves are built from the points kept
  // per series (TWholeChartPoints: the same polylines, without a pass over
  // every line at each new size); a picture for a file takes every line.
  const bool passed = raster && View.IsWhole();
  if (!Summaries) Summaries = std::make_unique<TChartSummaries>();
  Summaries->Series.resize(Plots.size());
  for (size_t n = 0; n < Plots.size(); ++n) {
    TChartCurveKey& key = keys[n];
    key.Series = TSeriesStamp::Of(Plots[n].UniquePoints, SeriesGeneration);
    key.View = View;
    key.W = w;
    key.H = h;
    key.R = c.R;
    key.Smooth = smooth;
    key.Begin = BeginFrequency;
    key.Count = CountFrequency;
    key.Kept = passed;
    if (Plots[n].IsShow != 0 && (!Curves[n].Made || !(Curves[n].Key == key))) missing.push_back(n);
  }
  const auto build = [&](size_t n) {
    const TPlot& plot = Plots[n];
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(BeginFrequency) + CountFrequency);
    TChartCurve curve(map, QRect(0, 0, w, h), smooth);
    if (passed)
      curve.AddPassed(Summaries->Series[n].For(plot.UniquePoints, SeriesGeneration, BeginFrequency, CountFrequency));
    else if (end > BeginFrequency)
      curve.AddPoints(plot.UniquePoints.data() + BeginFrequency, end - BeginFrequency);
    curve.Finish();
    return TakeLines(curve);
  };
  ForStretches(missing.size(), 1, [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) Curves[missing[k]].For(keys[missing[k]], [&] { return build(missing[k]); });
  });
  for (size_t n = 0; n < Plots.size(); ++n) {
    const TPlot& plot = Plots[n];
    lShow = plot.IsShow;
    if (lShow == 0) continue;
    const TChartCurveKey& key = keys[n];
    const TChartLines& lines = Curves[n].For(key, [&] { return build(n); });
    if (raster) {
      layerKey.Curves.push_back(key);
      layerKey.Colours.push_back(plot.PlotColor);
      drawn.push_back(&lines);
      continue;
    }
    dc.setPen(Cosmetic(ToQColor(plot.PlotColor)));
    DrawChartLines(dc, lines);
  }
  if (raster) {
    const std::vector<std::uint32_t> colours = layerKey.Colours;
    const QImage& picture = Layer.For(std::move(layerKey), *dc.device(), w, h, [&](QPainter& lp) {
      lp.setTransform(SmoothShift(smooth));
      lp.setRenderHint(QPainter::Antialiasing, smooth);
      for (size_t k = 0; k < drawn.size(); ++k) {
        lp.setPen(Cosmetic(ToQColor(colours[k])));
        DrawChartLines(lp, *drawn[k]);
      }
    });
    dc.save();
    dc.resetTransform();
    dc.drawImage(0, 0, picture);
    dc.restore();
  }
  if (IsStabilityCircles || IsGainCircles) PaintAmplifierCircles(dc, c);
  // Under the marker, so that the inverted marker still shows over it.
  dc.resetTransform();
  if (IsVswr && First == 0) PaintVswrCircle(dc, c);
}

double TSmithChart::MarkerModulus() const {
  if (First != 0) return -1.0;
  if (ModeView == 2) return std::hypot(ExactLevelPoint.x(), ExactLevelPoint.y()) / Radius;
  return std::hypot(ExactLabelPoint.x(), ExactLabelPoint.y()) / kGammaUnits;
}

void TSmithChart::PaintVswrCircle(QPainter& dc, const TSmithCoordinates& c) {
  const double modul = MarkerModulus();
  if (modul < 0.0) return;
  dc.save();
  const QTransform t = SmithTransform(c, View) * SmoothShift(IsSmooth);
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, IsSmooth != 0);
  dc.setPen(Cosmetic(kVswrColour));
  dc.setBrush(Qt::NoBrush);
  const double r = modul * kGammaUnits;
  if (r > 0.0) DrawArc(dc, {0.0, 0.0, r, 0.0, 360.0}, t, c.w, c.h, View.IsWhole());
  dc.setRenderHint(QPainter::Antialiasing, false);
  // Its value above the top of the circle, or beside the marker when the
  // magnified chart leaves the top out.
  dc.resetTransform();
  const QString text = VswrText(modul);
  const QFont font = TextFont(c.w, c.h, kLegendScale);
  const QFontMetricsF fm(font);
  const QSizeF size(fm.horizontalAdvance(text), fm.height());
  const QSizeF client(c.w, c.h);
  const QPointF top = GammaToDevice(c, View, {0.0, modul});
  QRectF box = KeepInside(NumberBox(top, size, TNumberSide::Above, QPointF(0, -1)), top, client);
  if (!QRectF(QPointF(0, 0), client).contains(top)) {
    // Right of the label-mode box (kBox logical units each way).
    const QPointF marker = SmithTransform(c, View).map(ModeView == 2 ? ExactLevelPoint : ExactLabelPoint) +
                           QPointF(kBox * c.Scale, -kBox * c.Scale);
    box = KeepInside(NumberBox(marker, size, TNumberSide::Right, {}), marker, client);
  }
  dc.setFont(font);
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(ReadableColour(kVswrColour, ToQColor(BackGroundBrush), ToQColor(AxesPen)));
  dc.drawText(QPointF(box.left(), box.top() + fm.ascent()), text);
  dc.restore();
}

void TSmithChart::DrawMarker(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  // Smooth curves run through the exact Γ: so does the label-mode box.
  const bool whole = View.IsWhole() && !IsSmooth;
  const QTransform t = SmithTransform(c, View);
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(Cosmetic(Qt::white));
  dc.setBrush(Qt::NoBrush);
  if (ModeView == 2) {
    // The circle of constant |Γ| through the point and the line from the centre.
    if (whole) {
      const QPoint p = ActivePointLabel;
      const int r = static_cast<int>(std::sqrt(double(p.x()) * p.x() + double(p.y()) * p.y()));
      dc.drawEllipse(QPoint(0, 0), r, r);
      DrawLineTurnedOver(dc, c, p);
    } else {
      const double r = std::hypot(ExactLevelPoint.x(), ExactLevelPoint.y());
      DrawArc(dc, {0.0, 0.0, r, 0.0, 360.0}, t, w, h, false);
      dc.drawLine(QPointF(0, 0), ExactLevelPoint);
    }
  } else {
    // A box round the selected Γ and the line from the centre; the box keeps
    // its size in pixels when the chart is magnified.
    const QPoint p = ActivePointLevel;
    QRect box;
    if (whole) {
      dc.drawLine(QPoint(0, 0), p);
      // Top-left and bottom-right corners (logical y grows upward).
      box = QRect(c.ToDevice(p.x() - kBox, p.y() + kBox), c.ToDevice(p.x() + kBox, p.y() - kBox));
    } else {
      dc.drawLine(QPointF(0, 0), ExactLabelPoint);
      // Far outside the magnified view the box is not drawn: the point is
      // clipped in floating point before it becomes a pixel.
      const QPointF m = t.map(ExactLabelPoint);
      const double reach = 4.0 * (w + h) + 1000.0;
      if (std::isfinite(m.x()) && std::isfinite(m.y()) && std::abs(m.x()) < reach && std::abs(m.y()) < reach) {
        const QPoint d = m.toPoint();
        const int half = qRound(kBox * c.Scale);
        box = QRect(d - QPoint(half, half), d + QPoint(half, half));
      }
    }
    dc.resetTransform();
    if (!box.isNull()) dc.fillRect(box, Qt::white);
  }
}

void TSmithChart::PaintReadout(QPainter& dc, const TSmithCoordinates& c) {
  // In the chart's upper-left corner, whatever the magnification: the two
  // lines of the level mode at (1 − R, R − 1) and (1 − R, R − 20); the longer
  // readout of the label mode from (1 − R, R − 1) a text line apart.
  dc.resetTransform();
  dc.setFont(TextFont(c.w, c.h, kLegendScale));
  const QFontMetrics fm(dc.font());
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(ReadableColour(QColor(255, 255, 0), ToQColor(BackGroundBrush), ToQColor(AxesPen)));
  const QPoint first = c.ToDevice(1 - c.R, c.R - 1);
  for (int line = 0; line < Readout.size(); ++line) {
    const QPoint p = ModeView == 2 ? c.ToDevice(1 - c.R, c.R - 1 - 19 * line) : first + QPoint(0, line * fm.height());
    dc.drawText(QPoint(p.x(), p.y() + fm.ascent()), Readout[line]);
  }
}

// ---- amplifier circles of a two-port ----

namespace {
const QColor kSourceColour(0, 200, 255);  // source plane: stability and available gain
const QColor kLoadColour(255, 90, 255);   // load plane: stability and operating power gain
}  // namespace

int TSmithChart::AmplifierCircleLine() const {
  if (!Data() || !Data()->IsTwoPort() || Data()->Frequencies.empty()) return -1;
  const int last = int(Data()->Frequencies.size()) - 1;
  int plot = 0, i = -1;
  if (ActivePoint(plot, i)) return std::clamp(i, 0, last);
  if (MarkerOnePlaced && ModeView == 2) {
    const TNearest nearest = NearestGamma(Plots, BeginFrequency, CountFrequency, ExactLevelPoint);
    if (nearest.Frequencies >= 0) return std::min(nearest.Frequencies, last);
  }
  return std::min(int(BeginFrequency), last);
}

void TSmithChart::PaintAmplifierCircles(QPainter& dc, const TSmithCoordinates& c) {
  const int line = AmplifierCircleLine();
  if (line < 0) return;
  const Matrix2 s = TwoPortS(*Data(), unsigned(line));
  const TAmplifierCircleOptions options{IsStabilityCircles == 1, IsGainCircles == 1, GainCircleStep};
  const TAmplifierCircles circles = AmplifierCircles(s, options, c, View);
  dc.save();
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, true);
  const auto colour = [](TAmplifierCircles::TPlane plane) {
    return plane == TAmplifierCircles::Source ? kSourceColour : kLoadColour;
  };
  // The unstable side hatched inside the chart, the circle or line drawn solid.
  for (const TAmplifierCircles::TStabilityArea& area : circles.Stability)
    PaintStabilityArea(dc, area, colour(area.Circle.Plane));
  // Gain circles dashed, each with its gain; the optimum match as a cross.
  const QFontMetricsF fm(font());
  dc.setFont(font());
  for (const TAmplifierCircles::TCircle& circle : circles.Gain) {
    dc.setPen(Cosmetic(colour(circle.Plane), Qt::DashLine));
    dc.drawEllipse(circle.Centre, circle.Radius, circle.Radius);
    const QString text = QString::fromStdString(Gcvt(circle.GainDb, 3));
    dc.drawText(circle.Centre + QPointF(-fm.horizontalAdvance(text) / 2, -circle.Radius - 2), text);
  }
  for (const TAmplifierCircles::TMatchPoint& point : circles.Optimum) {
    dc.setPen(Cosmetic(colour(point.Plane)));
    const double r = 5.0;
    dc.drawLine(point.Device + QPointF(-r, -r), point.Device + QPointF(r, r));
    dc.drawLine(point.Device + QPointF(-r, r), point.Device + QPointF(r, -r));
    dc.drawText(point.Device + QPointF(r + 2, -r), point.Plane == TAmplifierCircles::Source ? QStringLiteral("Γs,opt")
                                                                                            : QStringLiteral("ΓL,opt"));
  }
  // What the circles show, in the lower left corner.
  QStringList lines = AmplifierCircleLines(s, options, Data()->Frequencies[line].X);
  lines.prepend(TrQ("Голубой — источник, сиреневый — нагрузка; штриховка — неустойчивая сторона"));
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(QColor(220, 220, 220));
  const double lineHeight = fm.height();
  for (int k = 0; k < lines.size(); ++k)
    dc.drawText(QPointF(4, c.h - 4 - (lines.size() - k - 1) * lineHeight - fm.descent()), lines[k]);
  dc.restore();
}
