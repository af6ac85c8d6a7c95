// "Полярная диаграмма S": the stored S elements of every data point as curves
// in the complex plane of S over a polar grid (circles of constant |S|, spokes
// every 30°, their numbers), scaled so that the largest |S| shown fits the
// outer circle. It is a Smith chart without the impedance grid: the curves,
// markers, magnification (wheel, Ctrl + drag, "+", "-", "Весь график"),
// comparison curves and pictures are the chart's; the readout gives |S|,
// arg S, Re S and Im S.
#pragma once

#include <cstddef>
#include <vector>

#include "plots/SmithChart.h"

class TPolarPlot : public TSmithChart {
  Q_OBJECT
 public:
  TPolarPlot(QWidget* AParent, TDocument& document, const QString& cName);

  // |S| of the outer circle (PolarFullScale of the largest |S| shown in the
  // frequency window); Radius follows it.
  double FullScale = 1.0;

  QString GetClassName() const override;
  void Paint(QPainter& dc, int w, int h) override;
  void MoveHandling(TMove move, QPoint device = {}) override;
  void SetChartOption(TChartOption option, bool on) override;
  bool SetGainCircleStep(int tenths) override;
  void PublishCommands(bool active) const override;
  QStringList ChartDescription() const override;
  void SetChartReadout() override;
  std::string MarkerLegendTail(const TMarkerReading& r) const override;
  // The full scale worked out again when the shown curves or the frequency
  // window changed since the last time.
  void UpdateScale();

 protected:
  void DrawMarker(QPainter& dc, int w, int h) override;

 private:
  void PaintPolarGrid(QPainter& dc, const TSmithCoordinates& c);
  void PaintPolarNumbers(QPainter& dc, const TSmithCoordinates& c);
  void PaintPolarReadout(QPainter& dc, const TSmithCoordinates& c);
  // What the full scale was worked out from.
  std::vector<std::size_t> ScaleKey;
};
