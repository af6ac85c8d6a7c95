// The Smith chart "Годограф S": the stored S elements of every data point as
// curves in the plane of the reflection coefficient, over a grid of
// constant-resistance circles and constant-reactance arcs. Per window it may
// add the admittance grid, the numbers of the grid, a polar grid, the circle
// of constant standing wave ratio through the marker and a two-port's
// amplifier circles; curves, markers and magnification are the plane's
// (ComplexPlanePlot.h).
#pragma once

#include "plots/ComplexPlanePlot.h"

class TSmithChart : public TComplexPlanePlot {
  Q_OBJECT
 public:
  TSmithChart(QWidget* AParent, TDocument& document, const QString& cName);
  ~TSmithChart() override;

  // Options of this window, all off in a new one.
  bool IsGridY = false;    // "Сетка Y": admittance grid
  bool IsCaption = false;  // "Подписи": numbers on the grid
  bool IsPolar = false;    // "Полярная сетка"
  bool IsVswr = false;     // "Окружность КСВ" through the marker
  // Amplifier circles of a two-port at the active marker's frequency, off in a new chart.
  bool IsStabilityCircles = false;  // "Круги устойчивости"
  bool IsGainCircles = false;       // "Круги усиления"
  double GainCircleStep = 1.0;          // dB between the gain circles

  QString GetClassName() const override;
  // Its record adds the chart's switches (PlotState.cpp).
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;
  void SetChartOption(TChartOption option, bool on) override;
  // Step between the gain circles in tenths of a dB (1 … 100); false (no
  // change) outside that.
  bool SetGainCircleStep(int tenths);
  void PublishCommands(bool active) const override;
  // |Γ| at the marker, or −1 when no marker is on the screen.
  double MarkerModulus() const;
  QStringList ChartDescription() const override;
  // The data point whose two-port the amplifier circles show: the active
  // marker's, the line nearest a level-mode marker, or the window's first
  // line while no marker was placed; −1 without two-port data.
  int AmplifierCircleLine() const;
  // Whether element `plot` is a reflection (1.1, or 2.2 of a two-port).
  bool IsReflection(int plot) const;
  std::string MarkerLegendTail(const TMarkerReading& r) const override;

 protected:
  QStringList LevelReadout() const override;
  QStringList PointReadout(const std::string& element, const TPoint& g, double f) const override;
  void PaintGrid(QPainter& dc, const TSmithCoordinates& c) override;
  void PaintNumbers(QPainter& dc, const TSmithCoordinates& c) override;
  void PaintOverCurves(QPainter& dc, const TSmithCoordinates& c) override;
  QPoint ReadoutPlace(const TSmithCoordinates& c, int line, int lineHeight) const override;
  void TickCommands() const override;
  void DrawMarker(QPainter& dc, int w, int h) override;

 private:
  // The grid's circles and lines through the transform t (logical → device).
  void PaintGridLines(QPainter& dc, const QTransform& t, const TSmithCoordinates& c);
  void PaintVswrCircle(QPainter& dc, const TSmithCoordinates& c);
  void PaintAmplifierCircles(QPainter& dc, const TSmithCoordinates& c);
};
