/*
 * Turns each stored S element of the data set into a Γ curve, paints it over the Smith grid with a
 * marker and a text readout, and moves that marker from the pointer or the keys. AddPlot fills
 * Plots, one curve per element, with points aligned to MainData->Frequence. Plot and the marker
 * methods read only the window [BeginFrequence, BeginFrequence + CountFrequence) of those points.
 * MoveHandling writes ActivePointLabel or ActivePointLevel and Readout, which DrawMarker and Paint
 * then show, so a move has to come before the repaint that reflects it. The further markers read
 * |Γ| of the marked point.
 */
#include "plots/SmitPlot.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "data/Data.h"
#include "text/Format.h"
#include "ui/Messages.h"

namespace {
// Degrees per radian, for the argument shown in the readout.
constexpr double kRadToDeg = 57.29577951308232;
// One colour per element, taken in element order by AddPlot.
const std::uint32_t kColours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
// Half size of the label-mode box around the selected Γ, logical units.
constexpr int kBox = 3;

// Width 0 and cosmetic, so the line stays one pixel wide however far the chart transform scales
// logical units.
QPen Cosmetic(const QColor& c, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(c, 0, style);
  pen.setCosmetic(true);
  return pen;
}
}  // namespace

TSmitPlot::TSmitPlot(QWidget* AParent, int ChildNum, const QString& cName)
    : TBasePlot(AParent, ChildNum, cName) {
  SetupWindow();
}

QString TSmitPlot::GetClassName() const { return QStringLiteral("SmitPlot"); }

// Both parameters are ignored. Plots are appended, not replaced. j = 0, 1, 2, 3 gives
// Koeff1.Koeff2 = 1.1, 1.2, 2.1, 2.2.
void TSmitPlot::AddPlot(unsigned long, int) {
  if (!MainData) return;
  const unsigned elements = MainData->ElementLists();
  const unsigned count = static_cast<unsigned>(MainData->Frequence.size());
  for (unsigned j = 0; j < elements; ++j) {
    TPlot plot;
    plot.IsShow = 1;
    plot.Koeff1 = static_cast<std::uint16_t>(j / 2 + 1);
    plot.Koeff2 = static_cast<std::uint16_t>(j % 2 + 1);
    plot.PlotColor = kColours[j];
    plot.PlotUniqe.reserve(count);
    const auto& list = MainData->Matrix[j];
    for (unsigned i = 0; i < count; ++i)
      plot.PlotUniqe.push_back(i < list.size() ? TPoint{list[i].X, list[i].Y} : TPoint{});
    Plots.push_back(std::move(plot));
  }
}

// Layers are painted in order: grid, curves with marker, then the readout on top.
void TSmitPlot::Paint(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  dc.save();
  PaintBackground(dc, w, h);
  // Grid: outer circle, resistance circles, reactance arcs, dotted in the axes colour.
  dc.setTransform(c.Transform);
  dc.setPen(Cosmetic(ToQColor(AxesPen), Qt::DotLine));
  dc.setBrush(Qt::NoBrush);
  for (const TArc& arc : SmithGrid(c.R))
    dc.drawArc(arc.Box(), qRound(arc.StartDegrees() * 16), qRound(arc.SpanDegrees() * 16));
  // Restored here so the grid's transform and dotted pen do not reach the curves.
  dc.restore();

  PaintCurvesAndMarker(dc, w, h);
  // Readout lines at (1 − R, 1 − R), (1 − R, 20 − R), … in the chart's corner.
  dc.save();
  dc.resetTransform();
  dc.setFont(font());
  const QFontMetrics fm(dc.font());
  // An opaque background lets the readout text cover any curve under it.
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(QColor(255, 255, 0));
  for (int line = 0; line < Readout.size(); ++line) {
    // Lines are 19 logical units apart. The ascent is added because drawText places the baseline,
    // so p is the top of the text.
    const QPoint p = c.ToDevice(1 - c.R, 1 - c.R + 19 * line);
    dc.drawText(QPoint(p.x(), p.y() + fm.ascent()), Readout[line]);
  }
  dc.restore();
}

// Curves are drawn in device pixels without antialiasing. The window's end is cut to the curve's
// length, so a shortened data set cannot be read past.
void TSmitPlot::Plot(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  QPolygon polygon;
  for (const TPlot& plot : Plots) {
    lShow = plot.IsShow;
    if (lShow == 0) continue;
    const size_t end = std::min<size_t>(plot.PlotUniqe.size(), size_t(BeginFrequence) + CountFrequence);
    polygon.clear();
    for (size_t i = BeginFrequence; i < end; ++i) {
      const QPoint l = GammaToLogical(plot.PlotUniqe[i].X, plot.PlotUniqe[i].Y);
      const QPoint d = c.ToDevice(l.x(), l.y());
      // Consecutive Γ that round to the same pixel add only one vertex.
      if (polygon.isEmpty() || polygon.back() != d) polygon << d;
    }
    // The zero-size squares that follow each line leave no trace, so the
    // curve is one polyline; no element labels on the chart.
    dc.setPen(Cosmetic(ToQColor(plot.PlotColor)));
    // A curve of fewer than two distinct pixels draws nothing.
    if (polygon.size() > 1) dc.drawPolyline(polygon);
  }
}

void TSmitPlot::DrawMarker(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  dc.setTransform(c.Transform);
  dc.setRenderHint(QPainter::Antialiasing, false);
  // NotDestination inverts the pixels under the pen, so the white marker shows over any background
  // or curve colour.
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(Cosmetic(Qt::white));
  dc.setBrush(Qt::NoBrush);
  if (ModeView == 2) {
    // The circle of constant |Γ| through the point and the line from the centre.
    const QPoint p = ActivePointLabel;
    // The radius is truncated toward zero, to whole logical units.
    const int r = static_cast<int>(std::sqrt(double(p.x()) * p.x() + double(p.y()) * p.y()));
    dc.drawEllipse(QPoint(0, 0), r, r);
    dc.drawLine(QPoint(0, 0), p);
  } else {
    // A box round the selected Γ and the line from the centre.
    const QPoint p = ActivePointLevel;
    dc.drawLine(QPoint(0, 0), p);
    // The transform is reset so fillRect takes the device corners that ToDevice gives.
    dc.resetTransform();
    dc.fillRect(QRect(c.ToDevice(p.x() - kBox, p.y() - kBox), c.ToDevice(p.x() + kBox, p.y() + kBox)),
                Qt::white);
  }
}

void TSmitPlot::MoveHandling(TMove move, QPoint device) {
  // Only marker 1 is moved here; the other markers go to the base class.
  if (ActiveMarker != 1) return TBasePlot::MoveHandling(move, device);
  // A key move clears IsButton; a pointer or stay move leaves it.
  const bool key = move != TMove::Pointer && move != TMove::Stay;
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  First = 0;
  if (key) IsButton = 0;
  if (ModeView == 2) {
    QPoint p = ActivePointLabel;
    switch (move) {
      case TMove::Pointer: p = c.ToLogical(device); break;
      case TMove::Left: p.rx() -= 10; break;
      case TMove::Right: p.rx() += 10; break;
      case TMove::Up: p.ry() += 10; break;  // y grows downward on the chart
      case TMove::Down: p.ry() -= 10; break;
      case TMove::Stay: break;
    }
    ActivePointLabel = p;
    Readout = QStringList{QString::fromStdString(SmithModulText(NamePlots, p, Radius)),
                          QString::fromStdString(SmithArgText(NamePlots, p))};
    // The table follows the data point nearest to the marker.
    const TNearest nearest = NearestGamma(Plots, BeginFrequence, CountFrequence, p);
    // Frequence is negative when no shown point exists, and then no step is sent.
    if (nearest.Frequence >= 0)
      SendMessage(pStaticThis, UM_STEPFREQUENCE, static_cast<quint16>(nearest.Frequence), 0);
  } else {
    // The window's points, limited to the data a refresh may have shortened.
    const int points = Plots.empty() ? 0 : int(Plots.front().PlotUniqe.size());
    // Begin 10 with Count 0 still gives one point: last = min(11, points) − 1 = 10. With only 5
    // points, last = 4 and first = min(10, 4) = 4. With no points, both are 0.
    const int last = std::max(0, std::min<int>(BeginFrequence + std::max<int>(CountFrequence, 1), points) - 1);
    const int first = std::min<int>(BeginFrequence, last);
    int active = std::clamp<int>(ActiveFrequence, first, last);
    switch (move) {
      case TMove::Pointer: {
        // The data point nearest to the pointer among the shown curves.
        const TNearest nearest = NearestGamma(Plots, BeginFrequence, CountFrequence, c.ToLogical(device));
        if (nearest.Plot >= 0) {
          ActivePlot = static_cast<std::int16_t>(nearest.Plot);
          active = nearest.Frequence;
        }
        break;
      }
      // The keys wrap around: Left at the first point goes to the last, and Right at the last goes
      // to the first.
      case TMove::Left: active = ActiveFrequence <= first ? last : active - 1; break;
      case TMove::Right: active = ActiveFrequence >= last ? first : active + 1; break;
      case TMove::Up: ActivePlot = static_cast<std::int16_t>(NextShownPlot(Plots, ActivePlot, +1)); break;
      case TMove::Down: ActivePlot = static_cast<std::int16_t>(NextShownPlot(Plots, ActivePlot, -1)); break;
      case TMove::Stay: break;
    }
    // Clamped a second time, so a nearest point found by the pointer also stays inside the window.
    ActiveFrequence = static_cast<std::int16_t>(std::clamp(active, first, last));
    active = ActiveFrequence;
    Readout.clear();
    // ActivePlot may be −1 or stale, and the index may lie past a shortened curve; either leaves
    // the readout empty.
    if (ActivePlot >= 0 && size_t(ActivePlot) < Plots.size() &&
        size_t(active) < Plots[ActivePlot].PlotUniqe.size()) {
      const TPlot& plot = Plots[ActivePlot];
      const TPoint& g = plot.PlotUniqe[active];
      ActivePointLevel = GammaToLogical(g.X, g.Y);
      const std::string element = Sprintf("%s[%d.%d]", NamePlots.c_str(), plot.Koeff1, plot.Koeff2);
      const double modul = std::sqrt(double(g.X) * g.X + double(g.Y) * g.Y);
      // The argument runs from −180 to 180 degrees, measured from the positive real axis.
      const float angle = static_cast<float>(std::atan2(double(g.Y), double(g.X)) * kRadToDeg);
      const float f = MainData && size_t(active) < MainData->Frequence.size()
                          ? MainData->Frequence[active].X
                          : 0.0f;
      Readout << QString::fromStdString(Sprintf(" |%s| = ", element.c_str()) + Gcvt(modul, 5) + "  ")
              << QString::fromStdString(Sprintf(" arg %s = %f", element.c_str(), angle))
              << QString::fromStdString(Sprintf(" f = %3.3f  MHz", f));
    }
    // The step is sent even when the readout stayed empty, so the table keeps following the
    // clamped index.
    SendMessage(pStaticThis, UM_STEPFREQUENCE, static_cast<quint16>(ActiveFrequence), 0);
  }
  ShowMarker();
}

// ---- further markers: on the Γ of their data point, reading |Γ| ----

std::string TSmitPlot::MarkerQuantity(int plot) const { return "|" + TBasePlot::MarkerQuantity(plot) + "|"; }

double TSmitPlot::MarkerValue(int plot, int i) const {
  // NaN marks "no value" for a plot or index out of range.
  if (plot < 0 || size_t(plot) >= Plots.size() || i < 0 || size_t(i) >= Plots[plot].PlotUniqe.size())
    return std::nan("");
  const TPoint& g = Plots[plot].PlotUniqe[i];
  return std::sqrt(double(g.X) * g.X + double(g.Y) * g.Y);
}

// Pairs each frequency with |Γ| of the same index. The result is as long as the shorter of
// Frequence and the curve, and empty when there is no data.
const TPointArray& TSmitPlot::MarkerPoints(int plot, TPointArray& scratch) const {
  scratch.clear();
  if (!MainData || plot < 0 || size_t(plot) >= Plots.size()) return scratch;
  const size_t count = std::min(MainData->Frequence.size(), Plots[plot].PlotUniqe.size());
  scratch.reserve(count);
  for (size_t i = 0; i < count; ++i) scratch.push_back({MainData->Frequence[i].X, float(MarkerValue(plot, int(i)))});
  return scratch;
}

// Returns −1 and leaves plot untouched when no shown point is near.
int TSmitPlot::PointAtDevice(QPoint device, int& plot) const {
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  const TNearest nearest = NearestGamma(Plots, BeginFrequence, CountFrequence, c.ToLogical(device));
  if (nearest.Plot < 0) return -1;
  plot = nearest.Plot;
  return nearest.Frequence;
}

QPoint TSmitPlot::LabelPoint(int plot, int i) const {
  if (plot < 0 || size_t(plot) >= Plots.size() || i < 0 || size_t(i) >= Plots[plot].PlotUniqe.size()) return {};
  return GammaToLogical(Plots[plot].PlotUniqe[i].X, Plots[plot].PlotUniqe[i].Y);
}

bool TSmitPlot::MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const {
  // Points outside the window have no place on the chart, even if the curve holds them.
  if (i < int(BeginFrequence) || i >= int(BeginFrequence) + int(CountFrequence)) return false;
  if (plot < 0 || size_t(plot) >= Plots.size() || size_t(i) >= Plots[plot].PlotUniqe.size()) return false;
  const QPoint l = LabelPoint(plot, i);
  device = TSmithCoordinates::Make(w, h, int(Radius)).ToDevice(l.x(), l.y());
  return true;
}

// The legend may use the whole client area.
QRect TSmitPlot::LegendArea(int w, int h) const { return QRect(0, 0, w, h); }
