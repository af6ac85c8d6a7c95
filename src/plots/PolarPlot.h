// "Полярная диаграмма S": the stored S elements of every data point as curves
// in the complex plane of S over a polar grid (circles of constant |S|, spokes
// every 30°, their numbers), scaled so that the largest |S| shown fits the
// outer circle. The curves, markers, magnification (wheel, Ctrl + drag, "+",
// "-", "Весь график"), comparison curves and pictures are the complex
// plane's (ComplexPlanePlot.h); the readout gives |S|, arg S, Re S and Im S.
#pragma once

#include <cstddef>
#include <vector>

#include "plots/ComplexPlanePlot.h"

class TPolarPlot : public TComplexPlanePlot {
  Q_OBJECT
 public:
  TPolarPlot(QWidget* AParent, TDocument& document, const QString& cName);
  ~TPolarPlot() override;

  // |S| of the outer circle (PolarFullScale of the largest |S| shown in the
  // frequency window); Radius follows it.
  double FullScale = 1.0;

  QString GetClassName() const override;
  void Paint(QPainter& dc, int w, int h) override;
  void MoveHandling(TMove move, QPoint device = {}) override;
  void PublishCommands(bool active) const override;
  QStringList ChartDescription() const override;
  std::string MarkerLegendTail(const TMarkerReading& r) const override;
  // The full scale worked out again when the shown curves or the frequency
  // window changed since the last time.
  void UpdateScale();

 protected:
  QStringList LevelReadout() const override;
  QStringList PointReadout(const std::string& element, const TPoint& s, double f) const override;
  void PaintGrid(QPainter& dc, const TSmithCoordinates& c) override;
  void PaintNumbers(QPainter& dc, const TSmithCoordinates& c) override;
  QPoint ReadoutPlace(const TSmithCoordinates& c, int line, int lineHeight) const override;
  // The Smith chart's switches are not the diagram's: unticked.
  void TickCommands() const override;
  void DrawMarker(QPainter& dc, int w, int h) override;

 private:
  // What the full scale was worked out from.
  std::vector<std::size_t> ScaleKey;
};
