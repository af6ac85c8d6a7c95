// TBasePlot: zoom and pan of the horizontal axis — the wheel zooms about the
// pointer, a drag on a zoomed axis pans, a double click or Home shows the
// whole band again.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "calc/PlotMath.h"
#include "plots/BasePlot.h"
#include "text/Format.h"

namespace {
// One notch of the wheel.
constexpr double kZoomStep = 1.25;
// A press this close to a marker's line (pixels) is on the marker.
constexpr int kMarkerReach = 6;
// The narrowest range shown, as a share of the band's largest value: well
// above what the single-precision axis limits tell apart.
constexpr double kLeastSpan = 1e-5;
}  // namespace

bool TBasePlot::WholeRange(double& lo, double& hi) const {
  if (Plots.empty() || Plots.front().UniquePoints.empty()) return false;
  const TPointArray& points = Plots.front().UniquePoints;
  lo = std::min(points.front().X, points.back().X);
  hi = std::max(points.front().X, points.back().X);
  return std::isfinite(lo) && std::isfinite(hi);
}

bool TBasePlot::AxisZoomed() const {
  double lo = 0.0, hi = 0.0;
  if (!ZoomsAxis() || !WholeRange(lo, hi)) return false;
  return float(lo) != std::min(fFmin, fFmax) || float(hi) != std::max(fFmin, fFmax);
}

void TBasePlot::ShowAxisRange(double lo, double hi) {
  double bandLo = 0.0, bandHi = 0.0;
  if (!WholeRange(bandLo, bandHi) || bandHi <= bandLo) return;
  const TValueRange range = PanRange({std::min(lo, hi), std::max(lo, hi)}, 0.0, {bandLo, bandHi});
  // The marker 1 of level mode stays at its frequency and value.
  double levelF = 0.0, levelV = 0.0;
  const bool level = LevelMarker(levelF, levelV);
  fFmin = float(range.Min);
  fFmax = float(range.Max);
  // The window's points: from the last at or left of the range to the first
  // at or right of it, so the curves run on to the frame.
  const TPointArray& points = Plots.front().UniquePoints;
  const auto left = std::upper_bound(points.begin(), points.end(), fFmin,
                                     [](float x, const TPoint& p) { return x < p.X; });
  const auto right = std::lower_bound(points.begin(), points.end(), fFmax,
                                      [](const TPoint& p, float x) { return p.X < x; });
  const std::size_t begin = left == points.begin() ? 0 : std::size_t(left - points.begin()) - 1;
  const std::size_t end = right == points.end() ? points.size() - 1 : std::size_t(right - points.begin());
  BeginFrequency = std::uint32_t(begin);
  CountFrequency = std::uint32_t(std::max(end, begin) - begin + 1);
  if (level) {
    const double x = (levelF - fFmin) / (double(fFmax) - fFmin) * 1000.0;
    if (x >= 0.0 && x <= 1000.0) ActivePointLabel.setX(int(std::lround(x)));
    else MarkerShown = false;
  } else if (ModeView == 1 && ActivePlot >= 0 && std::size_t(ActivePlot) < Plots.size() &&
             std::size_t(ActiveFrequency) < Plots[ActivePlot].UniquePoints.size()) {
    const TPoint& point = Plots[ActivePlot].UniquePoints[ActiveFrequency];
    ActivePointLevel = QPoint(std::clamp(LtoF(point.X), 0, 1000), std::clamp(LtoS(point.Y), 0, 1000));
  }
  PublishScale();
  QStringList lines = Readout.isEmpty() ? QStringList{AxesDescription()} : Readout;
  if (!Readout.isEmpty() && AxisZoomed()) lines += AxisRangeText();
  lines += MarkerLegend();
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
  update();
  emit MarkersChanged();
}

void TBasePlot::ZoomAxisAt(double factor, int deviceX) {
  double bandLo = 0.0, bandHi = 0.0;
  if (!ZoomsAxis() || !WholeRange(bandLo, bandHi) || bandHi <= bandLo) return;
  const TPlotCoordinates c = TPlotCoordinates::Make(width(), height());
  const double x = std::clamp(c.Transform.inverted().map(QPointF(deviceX, 0.0)).x(), 0.0, 1000.0);
  const double lo = fFmin, hi = fFmax;
  const double at = lo + x / 1000.0 * (hi - lo);
  const double least = kLeastSpan * std::max(std::fabs(bandLo), std::fabs(bandHi));
  const TValueRange range = ZoomRange({lo, hi}, at, factor, {bandLo, bandHi}, least);
  ShowAxisRange(range.Min, range.Max);
}

void TBasePlot::ShowWholeRange() {
  double lo = 0.0, hi = 0.0;
  if (ZoomsAxis() && WholeRange(lo, hi)) ShowAxisRange(lo, hi);
}

QString TBasePlot::AxisRangeText() const {
  const TShownFrequency shown = Shown();
  return QString::fromStdString(Sprintf("%s = %s … %s %s", XName().c_str(), Gcvt(shown.Of(fFmin), 6).c_str(),
                                        Gcvt(shown.Of(fFmax), 6).c_str(), shown.Latin));
}

// ---- wheel, pointer and keys ----

void TBasePlot::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (!ZoomsAxis() || delta == 0) return QWidget::wheelEvent(event);
  // One notch (120) is one step; smooth wheels and touchpads give parts of it.
  ZoomAxisAt(std::pow(kZoomStep, delta / 120.0), int(std::lround(event->position().x())));
  event->accept();
}

bool TBasePlot::ZoomDoubleClick(QMouseEvent* event) {
  // On the whole band a double click does what it always did (it presses).
  if (!ZoomsAxis() || !AxisZoomed() || event->button() != Qt::LeftButton) return false;
  AxisPan = TPan::None;
  DraggingMarker = false;
  ShowWholeRange();
  event->accept();
  return true;
}

bool TBasePlot::OnMarker(QPoint p) const {
  const TPlotCoordinates c = TPlotCoordinates::Make(width(), height());
  const auto near = [&](double logicalX) { return std::abs(c.ToDevice(logicalX, 0).x() - p.x()) <= kMarkerReach; };
  if (MarkerShown && near(ModeView == 2 ? ActivePointLabel.x() : ActivePointLevel.x())) return true;
  for (const TMarker& m : Markers) {
    QPoint device;
    if (MarkerDevicePoint(m.Plot, m.Frequencies, width(), height(), device) &&
        std::abs(device.x() - p.x()) <= kMarkerReach)
      return true;
  }
  return false;
}

bool TBasePlot::PanPressed(QPoint device) {
  // The whole band has nothing to pan: a press there does what it always did.
  if (!AxisZoomed() || OnMarker(device)) return false;
  AxisPan = TPan::Waiting;
  AxisPanFrom = device;
  AxisPanLo = fFmin;
  AxisPanHi = fFmax;
  return true;
}

bool TBasePlot::PanMoved(QMouseEvent* event) {
  if (AxisPan == TPan::None) return false;
  if (!(event->buttons() & Qt::LeftButton)) {
    // The button went up outside the window: nothing more to do.
    AxisPan = TPan::None;
    return true;
  }
  const QPoint p = event->position().toPoint();
  if (AxisPan == TPan::Waiting && (p - AxisPanFrom).manhattanLength() < QApplication::startDragDistance()) return true;
  AxisPan = TPan::Panning;
  const TPlotCoordinates c = TPlotCoordinates::Make(width(), height());
  const int square = c.ToDevice(xWidth, 0).x() - c.ToDevice(0, 0).x();
  if (square <= 0) return true;
  // The axis follows the pointer: what was under the press stays under it.
  const double shift = -double(p.x() - AxisPanFrom.x()) / square * (AxisPanHi - AxisPanLo);
  ShowAxisRange(AxisPanLo + shift, AxisPanHi + shift);
  return true;
}

bool TBasePlot::PanReleased(QMouseEvent* event) {
  if (AxisPan == TPan::None || event->button() != Qt::LeftButton) return false;
  const bool click = AxisPan == TPan::Waiting;
  AxisPan = TPan::None;
  if (click) {
    // A click without a move: the marker goes where it was pressed.
    MoveHandling(TMove::Pointer, AxisPanFrom);
    DraggingMarker = false;
  }
  return true;
}

unsigned TBasePlot::PointerPoint(int logicalX) const {
  // The evenly divided window of the whole band (or of a scale typed in)
  // shares its width among its points; a zoomed one holds a point beyond
  // each edge, so the point nearest in frequency is taken.
  if (!AxisZoomed() || Plots.empty()) return WindowPointAt(logicalX, BeginFrequency, CountFrequency);
  const TPointArray& points = Plots.front().UniquePoints;
  const double x = fFmin + std::clamp(logicalX, 0, 1000) / 1000.0 * (double(fFmax) - fFmin);
  const std::size_t end = std::min<std::size_t>(points.size(), std::size_t(BeginFrequency) + CountFrequency);
  // Of the points on the axis the nearest; only without one there the nearest beyond.
  unsigned best = BeginFrequency;
  double distance = INFINITY;
  for (const bool inside : {true, false}) {
    for (std::size_t i = BeginFrequency; i < end; ++i) {
      const double d = std::fabs(points[i].X - x);
      if (d < distance && (!inside || (points[i].X >= fFmin && points[i].X <= fFmax))) {
        best = unsigned(i);
        distance = d;
      }
    }
    if (std::isfinite(distance)) break;
  }
  return best;
}
