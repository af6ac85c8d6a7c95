// The Smith chart "Годограф S": the stored S elements of every data point as
// curves in the plane of the reflection coefficient, over a grid of
// constant-resistance circles and constant-reactance arcs. Per window it may
// add the admittance grid, the numbers of the grid, a polar grid and the
// circle of constant standing wave ratio through the marker, and it may be
// magnified (mouse wheel, Ctrl + dragged rectangle, "+" and "-").
#pragma once

#include <QRect>

#include <memory>

#include "plots/BasePlot.h"
#include "plots/SmithGeometry.h"

struct TChartSummaries;

class TSmithChart : public TBasePlot {
  Q_OBJECT
 public:
  TSmithChart(QWidget* AParent, TDocument& document, const QString& cName);
  ~TSmithChart() override;

  float Radius = 100.0f;  // outer circle (|Γ| = 1), logical units
  // Options of this window, all off in a new one.
  std::int16_t IsGridY = 0;    // "Сетка Y": admittance grid
  std::int16_t IsCaption = 0;  // "Подписи": numbers on the grid
  std::int16_t IsPolar = 0;    // "Полярная сетка"
  std::int16_t IsVswr = 0;     // "Окружность КСВ" through the marker
  TSmithView View;             // magnification; the whole chart at start
  // Amplifier circles of a two-port at the active marker's frequency, off in a new chart.
  std::int16_t IsStabilityCircles = 0;  // "Круги устойчивости"
  std::int16_t IsGainCircles = 0;       // "Круги усиления"
  double GainCircleStep = 1.0;          // dB between the gain circles
  // The marker positions in logical units without rounding: the level point
  // (ActivePointLabel is it rounded) and 100·Γ of the selected data point in
  // label mode (ActivePointLevel is it truncated). A magnified chart draws
  // and reads them at this precision.
  QPointF ExactLevelPoint;
  QPointF ExactLabelPoint;
  QRect ZoomBand;  // device rectangle being dragged for a zoom; null when none

  QString GetClassName() const override;
  // Its record adds the chart's switches and magnification (PlotState.cpp).
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;
  void Paint(QPainter& dc, int w, int h) override;
  void Plot(QPainter& dc, int w, int h) override;
  // Per element: X = Re S, Y = Im S of every data point.
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  void MoveHandling(TMove move, QPoint device = {}) override;
  // The chart's switches, as the menu, the settings and workspaces set them.
  enum class TChartOption { AdmittanceGrid, Numbers, PolarGrid, Vswr, StabilityCircles, GainCircles };
  virtual void SetChartOption(TChartOption option, bool on);
  // Step between the gain circles in tenths of a dB (1 … 100); false (no
  // change) outside that.
  virtual bool SetGainCircleStep(int tenths);
  // Back to the whole chart (no magnification).
  void WholeChart();
  // The chart's commands enabled and ticked for this window, or greyed.
  virtual void PublishCommands(bool active) const;
  // The ticks of the chart's switches from this window's options.
  void TickCommands() const;
  // |Γ| at the marker, or −1 when no marker is on the screen.
  double MarkerModulus() const;
  // What the options and the magnification add to the picture, one line
  // each, for readers that cannot see it (empty with everything off).
  virtual QStringList ChartDescription() const;
  // The data point whose two-port the amplifier circles show: the active
  // marker's, the line nearest a level-mode marker, or the window's first
  // line while no marker was placed; −1 without two-port data.
  int AmplifierCircleLine() const;

  // The readout of marker 1 from its place (level mode) or data point (label mode).
  virtual void SetChartReadout();
  void RefreshReadout() override;
  // Whether element `plot` is a reflection (1.1, or 2.2 of a two-port).
  bool IsReflection(int plot) const;
  // Markers read |Γ| of the marked element.
  std::string MarkerQuantity(int plot) const override;
  double SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const override;
  const TPointArray& MarkerPoints(int plot, TPointArray& scratch) const override;
  std::string MarkerLegendTail(const TMarkerReading& r) const override;

 protected:
  void DrawMarker(QPainter& dc, int w, int h) override;
  int PointAtDevice(QPoint device, int& plot) const override;
  bool MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const override;
  QRect LegendArea(int w, int h) const override;
  // The readout holds the top-left corner and the compared data sets' legend
  // the top-right one: the markers' legend goes to the bottom-right.
  bool LegendAtBottom() const override { return true; }
  void FollowMarkerOne(int i) override;
  bool LevelReading(double&, double&) const override { return false; }
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void SettingApplied() override { Describe(); }
  // After an option changed: menu ticks, description and picture anew.
  void OptionsChanged();
  // A new view: the accessible description follows and the window repaints.
  void SetView(const TSmithView& view);
  // The readout or the axes, then ChartDescription, as the accessible description.
  void Describe();
  // The active marker's data point (null when there is none), with the
  // marker's label points set from it and `element` naming it ("S[2.1]").
  const TPoint* ActiveChartPoint(std::string& element);
  // The zoom rectangle being dragged, if any.
  void PaintZoomBand(QPainter& dc);

 private:
  void PaintGrid(QPainter& dc, const TSmithCoordinates& c);
  // The grid's circles and lines through the transform t (logical → device).
  void PaintGridLines(QPainter& dc, const QTransform& t, const TSmithCoordinates& c);
  void PaintCaptions(QPainter& dc, const TSmithCoordinates& c);
  void PaintVswrCircle(QPainter& dc, const TSmithCoordinates& c);
  void PaintAmplifierCircles(QPainter& dc, const TSmithCoordinates& c);
  void PaintReadout(QPainter& dc, const TSmithCoordinates& c);

  std::vector<TKeptChartCurve> Curves;  // per series, for the last view and size painted
  // Per series, what its curves are built from at any size and view, made
  // once per data change (ChartSummary.h).
  std::unique_ptr<TChartSummaries> Summaries;
  TCurveLayer Layer;  // the curves as last painted on a raster device
  QPoint BandStart;
  bool Banding = false;
  QPoint PanFrom;
  bool Panning = false;
};

void DrawChartLines(QPainter& dc, const TChartLines& lines);
// Draws a grid arc (logical units) through the painter's transform `t`, the
// chart's view in a w × h picture: a circle too large for the painter's own
// arcs on a magnified view (`whole` false) as polylines of its visible part.
void DrawChartArc(QPainter& dc, const TArcF& arc, const QTransform& t, int w, int h, bool whole);
