/*
 * Draws the polar diagram on the complex-plane base, replacing its grid, numbers, marker, readout
 * and commands, and keeps the full scale in step with the curves. UpdateScale runs in the
 * constructor, in Paint and in MoveHandling before the base works. Radius, the grid and the
 * pointer handling therefore use the current scale. It rescans only when a key made of the
 * frequency window and the curves' storage changes, and it calls Describe only when the scale
 * itself moves. Shapes and texts come from the PolarGeometry functions.
 */
#include "plots/PolarPlot.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "CommandTable.h"
#include "data/Data.h"
#include "plots/PolarGeometry.h"
#include "plots/TextColour.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "ui/Commands.h"

namespace {
const QColor kGridColour(128, 128, 128);
// Half size of the label-mode box around the marked S, in logical units of a
// full scale of 1 (the box keeps its size on the screen whatever the scale).
constexpr double kBox = 3.0;

}  // namespace

TPolarPlot::TPolarPlot(QWidget* AParent, TDocument& document, const QString& cName)
    : TComplexPlanePlot(AParent, document, cName) {
  SetupWindow();
  // Radius is set from the default scale first because UpdateScale leaves it untouched when the
  // scale it finds equals FullScale, as it does with no points (scale 1).
  Radius = float(kGammaUnits * FullScale * kPolarMargin);
  UpdateScale();
  Describe();
}

TPolarPlot::~TPolarPlot() {
  // A diagram closed while it had the focus leaves the chart commands greyed.
  if (hasFocus()) PublishCommands(false);
}

QString TPolarPlot::GetClassName() const { return QStringLiteral("PolarPlot"); }

void TPolarPlot::UpdateScale() {
  // (A data change may refill the same storage: the count of rebuilds tells it.)
  std::vector<std::size_t> key{BeginFrequency, CountFrequency, Plots.size(), std::size_t(SeriesGeneration)};
  for (const TPlot& plot : Plots) {
    key.push_back(plot.IsShow ? 1 : 0);
    // The storage address together with the size tells a refilled or moved vector apart from the
    // same one.
    key.push_back(reinterpret_cast<std::size_t>(plot.UniquePoints.data()));
    key.push_back(plot.UniquePoints.size());
  }
  // With an unchanged key there is no pass over the points, so repeated painting stays cheap.
  if (key == ScaleKey) return;
  ScaleKey = std::move(key);
  double largest = 0.0;
  for (const TPlot& plot : Plots) {
    if (!plot.IsShow) continue;
    // The frequency window is clipped to the stored points. For example, BeginFrequency 10 and
    // CountFrequency 50 on 40 points scans indices 10 … 39. Hidden curves do not count.
    const std::size_t end = std::min<std::size_t>(plot.UniquePoints.size(), std::size_t(BeginFrequency) + CountFrequency);
    for (std::size_t i = BeginFrequency; i < end; ++i) {
      const double m = std::hypot(double(plot.UniquePoints[i].X), double(plot.UniquePoints[i].Y));
      // Non-finite magnitudes are skipped. With no finite point, largest stays 0 and the full
      // scale becomes 1.
      if (std::isfinite(m)) largest = std::max(largest, m);
    }
  }
  const double scale = PolarFullScale(largest);
  if (scale == FullScale) return;
  FullScale = scale;
  // The margin leaves room beyond the outer circle for the angle numbers.
  Radius = float(kGammaUnits * FullScale * kPolarMargin);
  Describe();
}

// ---- painting ----

void TPolarPlot::Paint(QPainter& dc, int w, int h) {
  UpdateScale();
  TComplexPlanePlot::Paint(dc, w, h);
}

void TPolarPlot::PaintGrid(QPainter& dc, const TSmithCoordinates& c) {
  const QTransform t = SmithTransform(c, View) * SmoothShift(IsSmooth);
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, IsSmooth);
  dc.setBrush(Qt::NoBrush);
  const std::vector<TArcF> circles = PolarGridCircles(FullScale);
  dc.setPen(CosmeticPen(kGridColour, Qt::DotLine));
  // Every circle except the outer one is dotted. PolarCircleMagnitudes always gives four or five
  // circles, so back() below exists. The outer circle is drawn last, over the spokes' ends.
  for (size_t k = 0; k + 1 < circles.size(); ++k) DrawChartArc(dc, circles[k], t, c.w, c.h, false);
  for (const QLineF& spoke : PolarGridSpokes(FullScale)) dc.drawLine(spoke);
  // The outer circle solid, in the axes colour.
  dc.setPen(CosmeticPen(ToQColor(AxesPen)));
  DrawChartArc(dc, circles.back(), t, c.w, c.h, false);
}

void TPolarPlot::PaintNumbers(QPainter& dc, const TSmithCoordinates& c) {
  // The numbers are drawn in device pixels, so their size does not follow the zoom.
  dc.resetTransform();
  const QFont font = TextFont(c.w, c.h, kGridNumberScale);
  dc.setFont(font);
  const QFontMetricsF fm(font);
  const QSizeF client(c.w, c.h);
  const QRectF clientRect(QPointF(0, 0), client);
  dc.setPen(ReadableColour(kGridColour, ToQColor(BackGroundBrush), ToQColor(AxesPen)));
  for (const TGridNumber& number : PolarGridNumbers(FullScale)) {
    const QPointF d = GammaToDevice(c, View, number.Gamma);
    const double modul = std::abs(number.Gamma);
    const QPointF outward =
        modul > 0 ? QPointF(number.Gamma.real() / modul, -number.Gamma.imag() / modul) : QPointF(0, -1);
    const QSizeF size(fm.horizontalAdvance(number.Text), fm.height());
    // KeepInside pulls the box back into the client area. A box that still misses it is not drawn.
    const QRectF box = KeepInside(NumberBox(d, size, number.Side, outward), d, client);
    if (!box.intersects(clientRect)) continue;
    // drawText places the baseline, hence the box top plus the ascent.
    dc.drawText(QPointF(box.left(), box.top() + fm.ascent()), number.Text);
  }
}

QPoint TPolarPlot::ReadoutPlace(const TSmithCoordinates&, int line, int lineHeight) const {
  // A text line apart from the corner.
  return {4, 4 + line * lineHeight};
}

void TPolarPlot::DrawMarker(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  const QTransform t = SmithTransform(c, View);
  dc.setTransform(t);
  dc.setRenderHint(QPainter::Antialiasing, false);
  // NotDestination inverts the pixels underneath whatever the pen. Drawing the same marker twice
  // therefore restores the picture, which is why antialiasing is off.
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(CosmeticPen(Qt::white));
  dc.setBrush(Qt::NoBrush);
  if (ModeView == 2) {
    // The circle of constant |S| through the point and the line from the centre.
    const double r = std::hypot(ExactLevelPoint.x(), ExactLevelPoint.y());
    // At the centre no circle is drawn, only the zero-length line.
    if (r > 0.0) DrawChartArc(dc, {0.0, 0.0, r, 0.0, 360.0}, t, w, h, false);
    dc.drawLine(QPointF(0, 0), ExactLevelPoint);
    return;
  }
  dc.drawLine(QPointF(0, 0), ExactLabelPoint);
  const QPoint d = t.map(ExactLabelPoint).toPoint();
  // The half size is scaled from a 100-unit chart fitted to the window, so it follows the window
  // size and not FullScale, and it is never below 2 px. The transform is reset so the box is
  // filled in device pixels.
  const int half = std::max(2, int(std::lround(kBox * TSmithCoordinates::Make(w, h, 100).Scale)));
  dc.resetTransform();
  dc.fillRect(QRect(d - QPoint(half, half), d + QPoint(half, half)), Qt::white);
}

// ---- readout ----

QStringList TPolarPlot::LevelReadout() const {
  QStringList lines;
  // Logical units are turned back into S by dividing by kGammaUnits.
  const std::complex<double> s(ExactLevelPoint.x() / kGammaUnits, ExactLevelPoint.y() / kGammaUnits);
  for (const std::string& line : PolarReadoutLines(NamePlots, s)) lines << QString::fromStdString(" " + line);
  return lines;
}

QStringList TPolarPlot::PointReadout(const std::string& element, const TPoint& g, double f) const {
  QStringList lines;
  for (const std::string& line : PolarReadoutLines(element, {g.X, g.Y})) lines << QString::fromStdString(" " + line);
  // The frequency is given in the unit currently shown.
  lines << QString::fromStdString(" f = " + FrequencyNumber(f, Shown()) + "  " + Shown().Latin);
  return lines;
}

std::string TPolarPlot::MarkerLegendTail(const TMarkerReading& r) const {
  // Every marker gives the angle of its point beside |S|.
  if (r.Frequencies < 0 || size_t(r.Plot) >= Plots.size() || size_t(r.Frequencies) >= Plots[r.Plot].UniquePoints.size())
    return {};
  const TPoint& g = Plots[r.Plot].UniquePoints[r.Frequencies];
  // atan2 in degrees, within (-180°, 180°].
  return " arg = " + Gcvt(std::atan2(double(g.Y), double(g.X)) * 57.29577951308232, 5) + "°";
}

void TPolarPlot::MoveHandling(TMove move, QPoint device) {
  UpdateScale();
  TComplexPlanePlot::MoveHandling(move, device);
}

// ---- options and commands ----

void TPolarPlot::TickCommands() const {
  // The Smith-chart switches are unticked on every call, whatever their state.
  for (int id : {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_STABILITYCIRCLES, CM_GAINCIRCLES})
    Commands().Check(id, false);
}

void TPolarPlot::PublishCommands(bool active) const {
  // These are disabled whatever `active` is; only the whole-chart command follows it.
  for (int id : {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_STABILITYCIRCLES, CM_GAINCIRCLES,
                 CM_GAINCIRCLESTEP})
    Commands().Enable(id, false);
  Commands().Enable(CM_WHOLECHART, active);
}

QStringList TPolarPlot::ChartDescription() const {
  QStringList lines = ZoomDescription(Tr("Увеличение %s, в центре S = %s %s j%s"));
  const std::vector<double> circles = PolarCircleMagnitudes(FullScale);
  lines << QString::fromStdString(Sprintf(Tr("Полярная сетка: |S| до %s через %s, лучи через 30°"),
                                          Gcvt(FullScale, 3).c_str(), Gcvt(circles.front(), 3).c_str()));
  return lines;
}
