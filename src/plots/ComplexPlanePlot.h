// The plots of the complex plane: the stored S elements of every data point
// as curves in the plane of the reflection coefficient (the Smith chart) or
// of S (the polar diagram), over a grid each kind draws for itself. What the
// kinds share lives here: the curves and what is kept of them per size and
// view, the magnification (mouse wheel, Ctrl + dragged rectangle, "+" and
// "-", the middle button's pan, "Весь график"), marker 1 in the plane (a
// circle of constant modulus in level mode, a box round the data point in
// label mode) and the further markers on the data points, the readout in the
// upper-left corner and the accessible description.
#pragma once

#include <QPointF>
#include <QRect>
#include <QStringList>

#include <memory>
#include <string>

#include "plots/BasePlot.h"
#include "plots/SmithGeometry.h"

struct TChartSummaries;

class TComplexPlanePlot : public TBasePlot {
  Q_OBJECT
 public:
  TComplexPlanePlot(QWidget* AParent, TDocument& document, const QString& cName);
  ~TComplexPlanePlot() override;

  float Radius = 100.0f;  // outer circle, logical units (|Γ| = 1 on the Smith chart)
  TSmithView View;        // magnification; the whole plane at start
  // The marker positions in logical units without rounding: the level point
  // (ActivePointLabel is it rounded) and 100·S of the selected data point in
  // label mode (ActivePointLevel is it truncated). A magnified plane draws
  // and reads them at this precision.
  QPointF ExactLevelPoint;
  QPointF ExactLabelPoint;
  QRect ZoomBand;  // device rectangle being dragged for a zoom; null when none

  // The record adds the magnification (and a Smith chart its switches).
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;
  // Background and grid, the grid's numbers, curves and marker, the zoom band, the readout.
  void Paint(QPainter& dc, int w, int h) override;
  void Plot(QPainter& dc, int w, int h) override;
  // Per element: X = Re S, Y = Im S of every data point.
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  void MoveHandling(TMove move, QPoint device = {}) override;
  // The Smith chart's switches, as the menu, the settings and workspaces set
  // them; a plane without them passes them over.
  enum class TChartOption { AdmittanceGrid, Numbers, PolarGrid, Vswr, StabilityCircles, GainCircles };
  virtual void SetChartOption(TChartOption, bool) {}
  // Back to the whole plane (no magnification).
  void WholeChart();
  // The chart commands enabled (and ticked) for this window, or greyed.
  virtual void PublishCommands(bool active) const = 0;
  // What the options and the magnification add to the picture, one line
  // each, for readers that cannot see it.
  virtual QStringList ChartDescription() const = 0;

  // The readout lines from ReadoutPlace on.
  QRect ReadoutBox(int w, int h) const override;
  // The readout of marker 1 from its place (level mode) or data point (label mode).
  void SetChartReadout();
  void RefreshReadout() override;
  // Markers read |S| of the marked element.
  std::string MarkerQuantity(int plot) const override;
  double SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const override;
  const TPointArray& MarkerPoints(int plot, TPointArray& scratch) const override;

 protected:
  // The readout lines of marker 1 in level mode (from ExactLevelPoint), and
  // in label mode on sample `s` of element `element` ("S[2.1]") at f MHz.
  virtual QStringList LevelReadout() const = 0;
  virtual QStringList PointReadout(const std::string& element, const TPoint& s, double f) const = 0;
  // The grid under the curves, then its numbers; each in its own painter state.
  virtual void PaintGrid(QPainter& dc, const TSmithCoordinates& c) = 0;
  virtual void PaintNumbers(QPainter& dc, const TSmithCoordinates& c) = 0;
  // Over the curves and under the marker (the curves' transform still set).
  virtual void PaintOverCurves(QPainter&, const TSmithCoordinates&) {}
  // The device top-left corner of readout line `line` (lines `lineHeight` pixels high).
  virtual QPoint ReadoutPlace(const TSmithCoordinates& c, int line, int lineHeight) const = 0;
  // The ticks of the chart's switches (none here).
  virtual void TickCommands() const {}
  // "Увеличение …" of a magnified plane (none of the whole one), from
  // `format`: the zoom, then the centre's real part, sign and imaginary part.
  QStringList ZoomDescription(const char* format) const;

  int PointAtDevice(QPoint device, int& plot) const override;
  bool MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const override;
  QRect LegendArea(int w, int h) const override;
  // The readout holds the top-left corner and the compared data sets' legend
  // the top-right one: the markers' legend goes to the bottom-right.
  bool LegendAtBottom() const override { return true; }
  void FollowMarkerOne(int i) override;
  bool LevelReading(double&, double&) const override { return false; }
  // The chart magnifies its own plane instead.
  bool ZoomsAxis() const override { return false; }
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
  // The readout lines from ReadoutPlace on (or where the user moved them), over the background colour.
  void PaintReadout(QPainter& dc, const TSmithCoordinates& c);

 private:
  std::vector<TKeptChartCurve> Curves;  // per series, for the last view and size painted
  // Per series, what its curves are built from at any size and view, made
  // once per data change (TWholeChartPoints).
  std::unique_ptr<TChartSummaries> Summaries;
  TCurveLayer Layer;  // the curves as last painted on a raster device
  QPoint BandStart;
  bool Banding = false;
  QPoint PanFrom;
  bool Panning = false;
};

// A cosmetic pen (one pixel whatever the transform).
QPen CosmeticPen(const QColor& c, Qt::PenStyle style = Qt::SolidLine);
// Exact device positions centre pixel k on k; antialiased lines fill the
// pixel about its centre, k + ½: the shift of a smooth picture.
QTransform SmoothShift(bool smooth);
void DrawChartLines(QPainter& dc, const TChartLines& lines);
// Draws a grid arc (logical units) through the painter's transform `t`, the
// plane's view in a w × h picture: a circle too large for the painter's own
// arcs on a magnified view (`whole` false) as polylines of its visible part.
void DrawChartArc(QPainter& dc, const TArcF& arc, const QTransform& t, int w, int h, bool whole);
