// TComplexPlanePlot: marker 1 and its readout in the plane, and the further
// markers on the S of their data points.
#include "plots/ComplexPlanePlot.h"

#include <algorithm>
#include <cmath>

#include "data/Data.h"
#include "text/Format.h"

// ---- marker ----

void TComplexPlanePlot::MoveHandling(TMove move, QPoint device) {
  if (ActiveMarker != 1) return TBasePlot::MoveHandling(move, device);
  const bool key = move != TMove::Pointer && move != TMove::Stay;
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  const bool whole = View.IsWhole();
  const QTransform toLogical = SmithTransform(c, View).inverted();
  // The logical point under the pointer: integer on the whole chart, as the
  // plain chart reads it; exact on a magnified one.
  const auto pointer = [&]() -> QPointF {
    if (whole) return c.ToLogical(device);
    return toLogical.map(QPointF(device));
  };
  MarkerShown = true;
  if (key) DraggingMarker = false;
  if (ModeView == 2) {
    // A point set from outside (ActivePointLabel) wins over the exact one.
    QPointF p = ExactLevelPoint.toPoint() == ActivePointLabel ? ExactLevelPoint : QPointF(ActivePointLabel);
    // A key moves 10 logical units on the whole chart, the same distance on
    // the screen when magnified.
    const double step = 10.0 / View.Zoom;
    switch (move) {
      case TMove::Pointer: p = pointer(); break;
      case TMove::Left: p.rx() -= step; break;
      case TMove::Right: p.rx() += step; break;
      case TMove::Up: p.ry() += step; break;  // y grows upward on the chart
      case TMove::Down: p.ry() -= step; break;
      case TMove::Stay: break;
    }
    ExactLevelPoint = p;
    ActivePointLabel = p.toPoint();
    SetChartReadout();
    // The table follows the data point nearest to the marker.
    const TNearest nearest = NearestGamma(Plots, BeginFrequency, CountFrequency, p);
    if (nearest.Frequencies >= 0) emit LineChosen(nearest.Frequencies);
  } else {
    // The pointer picks the data point nearest to it among the shown curves.
    TNearest nearest;
    if (move == TMove::Pointer) nearest = NearestGamma(Plots, BeginFrequency, CountFrequency, pointer());
    if (nearest.Plot < 0) nearest = {};
    StepLabelMarker(move, nearest.Plot, nearest.Frequencies);
    SetChartReadout();
    emit LineChosen(ActiveFrequency);
  }
  ShowMarker();
  Describe();
}

const TPoint* TComplexPlanePlot::ActiveChartPoint(std::string& element) {
  const int active = ActiveFrequency;
  if (ActivePlot < 0 || size_t(ActivePlot) >= Plots.size() || active < 0 ||
      size_t(active) >= Plots[ActivePlot].UniquePoints.size())
    return nullptr;
  const TPlot& plot = Plots[ActivePlot];
  const TPoint& g = plot.UniquePoints[active];
  ActivePointLevel = GammaToLogical(g.X, g.Y);
  ExactLabelPoint = GammaToLogicalF(g.X, g.Y);
  element = Sprintf("%s[%d.%d]", NamePlots.c_str(), plot.RowIndex, plot.ColumnIndex);
  return &g;
}

void TComplexPlanePlot::SetChartReadout() {
  if (ModeView == 2) {
    Readout = LevelReadout();
    return;
  }
  Readout.clear();
  const int active = ActiveFrequency;
  std::string element;
  const TPoint* point = ActiveChartPoint(element);
  if (!point) return;
  const double f = Data() && size_t(active) < Data()->Frequencies.size() ? Data()->Mhz(active) : 0.0;
  Readout = PointReadout(element, *point, f);
}

void TComplexPlanePlot::RefreshReadout() {
  if (ActiveMarker == 1)
    SetChartReadout();
  else
    TBasePlot::RefreshReadout();
}

// ---- further markers: on the S of their data point, reading |S| ----

std::string TComplexPlanePlot::MarkerQuantity(int plot) const { return "|" + TBasePlot::MarkerQuantity(plot) + "|"; }

double TComplexPlanePlot::SeriesValue(const TData*, const std::vector<TPlot>& series, int plot, int i) const {
  if (plot < 0 || size_t(plot) >= series.size() || i < 0 || size_t(i) >= series[plot].UniquePoints.size())
    return std::nan("");
  const TPoint& g = series[plot].UniquePoints[i];
  return std::sqrt(double(g.X) * g.X + double(g.Y) * g.Y);
}

const TPointArray& TComplexPlanePlot::MarkerPoints(int plot, TPointArray& scratch) const {
  scratch.clear();
  if (!Data() || plot < 0 || size_t(plot) >= Plots.size()) return scratch;
  const size_t count = std::min(Data()->Frequencies.size(), Plots[plot].UniquePoints.size());
  scratch.reserve(count);
  for (size_t i = 0; i < count; ++i) scratch.push_back({Data()->Mhz(i), float(MarkerValue(plot, int(i)))});
  return scratch;
}

int TComplexPlanePlot::PointAtDevice(QPoint device, int& plot) const {
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  const QPointF p = SmithTransform(c, View).inverted().map(QPointF(device));
  const TNearest nearest = NearestGamma(Plots, BeginFrequency, CountFrequency, p);
  if (nearest.Plot < 0) return -1;
  plot = nearest.Plot;
  return nearest.Frequencies;
}

void TComplexPlanePlot::FollowMarkerOne(int i) {
  ActiveFrequency = static_cast<std::int32_t>(i);
  if (ActivePlot < 0 || size_t(ActivePlot) >= Plots.size() || size_t(i) >= Plots[ActivePlot].UniquePoints.size()) return;
  const TPoint& g = Plots[ActivePlot].UniquePoints[i];
  ActivePointLevel = GammaToLogical(g.X, g.Y);
  ExactLabelPoint = GammaToLogicalF(g.X, g.Y);
}

bool TComplexPlanePlot::MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const {
  if (i < int(BeginFrequency) || i >= int(BeginFrequency) + int(CountFrequency)) return false;
  if (plot < 0 || size_t(plot) >= Plots.size() || size_t(i) >= Plots[plot].UniquePoints.size()) return false;
  const TPoint& g = Plots[plot].UniquePoints[i];
  device = GammaPixel(TSmithCoordinates::Make(w, h, int(Radius)), View, g.X, g.Y, IsSmooth);
  return true;
}

QRect TComplexPlanePlot::LegendArea(int w, int h) const { return QRect(0, 0, w, h); }
