// The common base of every plot window: one curve per matrix element of the
// current data set drawn against frequency, with the plot frame, grid, axis
// numbers, element labels and the movable marker with its readout.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/LimitLines.h"
#include "data/PlotSeries.h"
#include "dialogs/ScaleDialog.h"
#include "dialogs/PlotsDialog.h"
#include "document/WorkspaceRecord.h"
#include "plots/MarkerFunctions.h"
#include "plots/PlotGeometry.h"
#include "plots/PlotOverlays.h"
#include "plots/SeriesSummary.h"
#include "text/FrequencyUnits.h"
#include "text/Translate.h"

class QPainter;
class QFont;
class QMenu;
class TData;
class TDocument;
struct TKeptFunctions;

// 0x00BBGGRR to QColor.
QColor ToQColor(std::uint32_t colour);
// A serif face ("Roman") whose line height and average character width come
// as close as the face allows to the given pixel sizes (the sizes are logical
// units of the plot converted to pixels, so the text scales with the window).
QFont RomanFont(double heightPixels, double widthPixels);

class TBasePlot : public QWidget, public TPlotSelection, public TScaleOptions, public TWorkspaceState {
  Q_OBJECT
 public:
  // `cName` becomes the caption; the window shows the data set of `document`
  // (which outlives it): the frequency axis spans its first to last line.
  TBasePlot(QWidget* AParent, TDocument& document, const QString& cName);
  ~TBasePlot() override;

  // The plot selection dialog edits this window's series.
  QWidget* SelectionWindow() override { return this; }
  std::vector<TPlot>& SelectionSeries() override { return Plots; }
  const TData* SelectionData() const override { return Data(); }

  // Its record in a workspace: scale, colours, switches, series, markers,
  // trace mode and limit lines (PlotState.cpp).
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;

  // Marker moves as the readout handler receives them.
  enum class TMove { Pointer, Left, Right, Up, Down, Stay };

  // ---- state, in the program's own names ----
  std::uint32_t BackGroundBrush;  // background of the whole client area
  std::uint32_t AxesPen;          // plot frame, axis numbers, Smith chart grid
  double fFmax = 0.0;             // MHz at the right edge of the plot square
  double fFmin = 0.0;             // MHz at the left edge
  float fSmax = 1.0f;             // value at the top edge
  float fSmin = 0.0f;             // value at the bottom edge
  std::uint16_t xWidth = 1000;    // plot square, logical units
  std::uint16_t yHeight = 1000;
  std::uint16_t CountLabel = 10;  // grid divisions of the frequency axis
  std::uint16_t ValueDivisions = 10;  // grid divisions of the value axis (4 … 12 once fitted)
  int PinnedDivisions = 0;  // the next new scale keeps this many value divisions (0: chosen)
  bool ScaleByHand = false;  // the scale came last from the scale dialog (not from auto-scale)
  // The four limits as the scale dialog shows and returns them (PublishScale
  // writes them from the axes, TakeScale reads the axes from them).
  TScaleTexts ScaleTexts{};
  std::uint32_t BeginFrequency = 0;  // first data point of the frequency window
  std::uint32_t CountFrequency = 0;  // data points in the frequency window
  int CountPlot = 0;                 // matrix elements of the data set
  std::uint32_t lColor;              // element labels (fixed, readable on the background)
  bool MarkerShown = false;     // marker 1 of the mode is on the screen
  bool GridShown = true;        // the grid
  bool NamesShown = true;       // the element labels
  bool IsSmooth = true;         // curves antialiased from exact positions ("Сглаживание"); false: the plain pixel look
  bool DraggingMarker = false;  // a key or the left button in the window moves the marker: pointer moves drag it
  std::uint16_t ModeView = 2;   // 1 label mode, 2 level mode
  int ActivePlot = 0;           // label mode: element of the marked curve
  std::int32_t ActiveFrequency = 0;  // label mode: data point of the marked frequency
  std::string NamePlots = "S";       // quantity name in the readout
  std::string Unit;                  // unit after the value in the readout ("дБ", "нс"), or none
  std::vector<TPlot> Plots;          // one series per element, in element order
  std::uint64_t SeriesGeneration = 0;  // counts the rebuilds of Plots (summaries are made again after one)
  // Curves painted straight onto the device, never through a kept picture of
  // them (set while Render makes a picture for a file).
  bool DirectCurves = false;
  QPoint ActivePointLabel;  // level mode crosshair, logical units
  QPoint ActivePointLevel;  // label mode marker, logical units
  // The readout lines shown with the marker; emptied whenever the window is
  // repainted for another reason (as a repaint wipes the readout).
  QStringList Readout;

  // The document the window shows, and its data set (null without one).
  TDocument& Document() const { return Doc; }
  const TData* Data() const;
  // The data set the window's own series and markers are made from: the
  // document's, unless a plot shows another made from it (trace maths).
  virtual const TData* ShownData() const { return Data(); }

  virtual QString GetClassName() const;
  // Window set-up after construction: plot square, level-mode menu ticks, series.
  virtual void SetupWindow();
  // Closing check; the frequency-response plots enable their command again.
  virtual bool CanClose();
  // The whole client area of w × h pixels.
  virtual void Paint(QPainter& dc, int w, int h);
  // Curves, point squares and element labels.
  virtual void Plot(QPainter& dc, int w, int h);
  // The window's own series, from ShownData() (none without it).
  virtual void AddPlot();
  // One series per element of `data`, appended to `series`: the window's own
  // from its data set, or a compared data set's, built the same way.
  virtual void AddSeries(const TData& data, std::vector<TPlot>& series);
  // The series of element j (row, column, its colour) in the storage of a
  // spare one (TakeSpareSeries), its points still to be set.
  TPlot ElementSeries(unsigned j);
  // Plotted value of element j at data point i of `data`.
  virtual float ProcessingPlot(const TData& data, unsigned i, unsigned j);
  // The points of element j's series from `data`: every line's frequency and
  // ProcessingPlot (a plot may work them out faster in one pass).
  virtual void SeriesPoints(const TData& data, unsigned j, TPointArray& points);
  // Frequency MHz / value to a logical coordinate; kNoPlace for a zero-width range.
  int LtoF(double p) const;
  int LtoS(float p) const;
  // Snaps the frequency window to the scale record's frequencies.
  virtual void CalculationWindow();
  // After the series were rebuilt from a new or changed data set: a window
  // that showed the whole old data shows the whole new one; a narrowed one
  // is kept while it overlaps the new data.
  void FollowNewData(bool wasWhole);

  // One marker move; `device` is the pointer position in pixels (Pointer only).
  virtual void MoveHandling(TMove move, QPoint device = {});

  // ---- what the frame sets ----
  // Curves antialiased from exact positions, or the plain pixel look (the
  // marker and its readout stay).
  void SetSmooth(bool on);
  // The grid and the element labels on or off.
  void SetGrid(bool on);
  void SetNames(bool on);
  // "Классический вид": the axes divided evenly with the numbers starting at
  // their grid lines, and a white box on every data point that stands apart.
  // Off: grid lines at round 1-2-5 steps with the numbers centred under them,
  // and the data points marked in their curve's colour where they stand at
  // least kPointMarkSpacing pixels apart (none where they crowd).
  void SetClassic(bool on);
  bool Classic = false;
  // The scale texts, as the scale dialog left them, become the axes.
  void TakeScale();
  // `texts` (the scale dialog's) become the scale texts and then the axes, a
  // scale set by hand until the next auto-scale.
  void TakeScale(const TScaleTexts& texts);
  // Background and axis colours, 0x00BBGGRR.
  void SetBackgroundColour(std::uint32_t colour);
  void SetAxesColour(std::uint32_t colour);
  // Label mode (the marker on data points) or level mode (a crosshair).
  void SetLabelMode();
  void SetLevelMode();
  // "Графики ...": the plot selection dialog for this window.
  void ChoosePlots();
  // The data set changed: the series are made again; a shown readout is read
  // off the new values.
  virtual void RefreshData();
  // "Автомасштаб", where it applies to the window.
  void AutoScaleCommand();
  // Focus gained: publishes the scale into ScaleTexts and sets the menu.
  void WMSetFocus();
  // Fits the value range to the shown series inside the frequency window and
  // to the compared data sets' curves there (4 to 12 divisions of a 1-2-5
  // step), and publishes it into ScaleTexts; false (nothing changed) when no
  // shown point has a finite value. A window whose curves can have far tails
  // fits TailTrimmedRange of the values (calc/PlotMath.h) instead of their
  // whole range.
  bool AutoScale();
  // The bound TailTrimmedRange leaves values beyond (infinity: none), or
  // nothing when the whole range of the values is fitted.
  virtual std::optional<double> AutoScaleTailBound() const { return std::nullopt; }
  // Whether "Автомасштаб" applies to this window (plots against frequency).
  virtual bool CanAutoScale() const { return false; }
  // The four limits into ScaleTexts (what the scale dialog shows next).
  void PublishScale();
  // The scale dialog: frequency fields in the unit shown, and divisions.
  double FrequencyPerUnit() const override { return Shown().PerUnit; }
  QString FrequencyUnitName() const override { return QString::fromUtf8(Tr(Shown().Russian)); }
  bool DecibelAxis() const override { return false; }
  int ValueDivisionCount() const override { return ValueDivisions; }
  void KeepValueDivisions(int divisions) override { PinnedDivisions = divisions; }
  // The unit this window shows frequencies in ("Единицы частоты"; Auto
  // decides by the frequency axis' right end).
  virtual TShownFrequency Shown() const;
  // The frequency unit was changed: repaint, readout and legend in the new one.
  void UnitsChanged() { RepaintWithoutReadout(); }
  // A value of the plot with its unit for readouts and legends: 5 digits; a
  // group delay in ps below 1 ns.
  std::string ValueWithUnit(double v) const;
  // A new window's size before the user or the standard layout sizes it.
  QSize sizeHint() const override { return {640, 420}; }
  QSize minimumSizeHint() const override { return {120, 80}; }
  // The axis numbers and "f,MHz" as Paint draws them (device top-left
  // corners, in AxisFont): the fewest digits that tell neighbours apart,
  // thinned so that none touches another or the unit.
  struct TAxisLabel {
    QPoint TopLeft;
    QString Text;
  };
  struct TAxisLabels {
    std::vector<TAxisLabel> Numbers;  // frequency numbers, then value numbers
    TAxisLabel Unit;
  };
  TAxisLabels AxisLabels(const TPlotCoordinates& c) const;
  // The grid lines of both axes, logical positions (inside the plot square,
  // its edges left out) with their numbers: evenly divided in the classic
  // look, else at round steps chosen so the numbers do not touch (PlotTicks.cpp).
  struct TAxisGrid {
    std::vector<double> X, Y;  // logical x of the frequency lines, y of the value lines
    std::vector<TAxisLabel> Numbers;  // placed as AxisLabels gives them
  };
  TAxisGrid AxisGrid(const TPlotCoordinates& c) const;
  static QFont AxisFont(const TPlotCoordinates& c);
  // The image of the window at w × h pixels, as paintEvent would draw it.
  QImage Render(int w, int h);
  // The reference data sets changed: repaint without the readout.
  void ReferencesChanged() {
    ForgetReferenceSeries();
    RepaintWithoutReadout();
  }
  // The series this window draws for reference k (References.h), made for
  // the asking: a window keeps no full-resolution copy of a reference, only
  // what it painted of it (TKeptReference).
  std::vector<TPlot> KeptReferenceSeries(std::size_t k);
  // The plot's quantity of every series of reference k at its data point i,
  // read as the markers read them (ReferenceMarkerValues); kept per point
  // while the references, the data set and the window stay as they are.
  std::vector<double> KeptReferenceValues(std::size_t k, int i);
  // What is kept is made again when next painted or read.
  void ForgetReferenceSeries() { KeptReferences.clear(); }
  // What the window keeps of reference k while the references, the current
  // Rg and the window's settings stay as they are: the series' elements and
  // colours without their points, and the curves as last built (a frequency
  // plot's polylines for its axes and size, the chart's for its view), from
  // series made for the building and dropped again.
  struct TKeptFrequencyPath {
    bool Made = false;
    TCurveMap Map;
    int W = 0, H = 0, SquarePixels = 0;
    bool Smooth = false;
    TCurvePath Path;
    TCurvePathF PathF;
  };
  struct TKeptReference {
    const TData* Data = nullptr;  // the reference as read
    float Rg = 0.0f;              // the resistance it is shown at
    std::uint64_t Generation = 0;  // told apart from every other kept reference in curve keys
    std::vector<TPlot> Series;    // without points
    std::size_t Points = 0;       // points a series has
    std::vector<TKeptFrequencyPath> Paths;  // per series, on a frequency plot
    std::vector<TKeptChartCurve> Curves;    // per series, on the chart
    std::vector<std::pair<int, std::vector<double>>> Values;  // KeptReferenceValues by data point
  };
  // What is kept of reference k (null without it), made anew when stale;
  // then `made`, when given, receives the series made for it (else it is
  // left as it was).
  TKeptReference* KeptReference(std::size_t k, std::vector<TPlot>* made = nullptr);
  // The references' chart curves as last painted on a raster device.
  TCurveLayer ReferenceLayer;
  // The value pyramid of one of the window's own series (null for another series).
  const TValuePyramid* PyramidOf(const TPlot& plot);
  // While a data change rebuilds the series: the storage of the old ones,
  // which the new ones of the same length take over (no fresh pages to fault
  // in and clear at every change of a long data set).
  std::vector<TPointArray> SpareSeries;
  // Storage for a new series: a spare one (its old points still in it), or none.
  TPointArray TakeSpareSeries();

  // ---- boxes of text over the picture, which the pointer drags (BasePlotOverlays.cpp) ----
  // Where each stands (PlotOverlays.h) and what the window shows of them.
  TPlotOverlays Overlays;
  // The default box of the readout lines in a w × h picture; null without a readout.
  virtual QRect ReadoutBox(int w, int h) const;
  // Back to its default place, or every box back to its own.
  void ResetOverlay(TOverlay overlay);
  void ResetOverlays();
  // The window's context menu (its caller owns it): "Вернуть подписи на место" last.
  QMenu* ContextMenu();

  // ---- limit lines (PlotLimits.h) ----
  TLimitLines Limits;  // of the plot's quantity; SetPlotLimits changes them
  mutable std::optional<TLimitVerdict> KeptLimitVerdict;  // worked out when next asked for
  // The frame's whole mask fails on some plot: this one says "НЕ ГОДЕН" too.
  // A plot nobody tells (a report, a picture, a test) goes by its own segments.
  bool LimitMaskFails = false;
  // What the failing stretches were painted from: the limits, the series
  // they judge and the axes (the layer itself minds the size).
  struct TFailingLayerKey {
    TLimitLines Limits;
    std::vector<TSeriesStamp> Series;
    double Fmin = 0.0, Fmax = 0.0;
    float Smin = 0.0f, Smax = 0.0f;
    bool operator==(const TFailingLayerKey&) const = default;
  };
  TKeptLayer<TFailingLayerKey> FailingLayer;  // the failing stretches as last painted on a raster device

  // ---- further markers (PlotMarkers.cpp) ----
  // The window's own marker above is marker 1. Up to seven further markers
  // stand on data points; one marker at a time is active: the keys, the
  // pointer and the marker commands move it, and the table follows it.
  struct TMarker {
    int Number = 2;        // on its flag and in the legend, 2 … 8
    int Plot = 0;          // element of the marked curve
    int Frequencies = 0;     // data point
    double At = 0.0;       // its frequency, MHz: a new data set puts the marker at the point nearest to it
    bool Delta = false;    // reads relative to marker 1
  };
  std::vector<TMarker> Markers;  // in the order they were added
  int ActiveMarker = 1;          // number of the active marker
  bool MarkerOnePlaced = false;  // marker 1 was put on the plot at least once
  double MarkerOneAt = std::numeric_limits<double>::quiet_NaN();  // marker 1's frequency in label mode, MHz
  double TypedFrequency = std::numeric_limits<double>::quiet_NaN();  // typed for the active marker, MHz
  TMarkerFunctions Functions;    // bandwidth and ripple shown with the markers (MarkerFunctions.h)
  // Their readings as last worked out, with what they were worked out from
  // (MarkerFunctions.cpp): a repaint, the legend and the marker table read
  // them again without a pass over the lines.
  mutable std::unique_ptr<TKeptFunctions> KeptFunctions;
  // `Functions` changed: legend, accessible description and marker table anew.
  void FunctionsChanged();

  // What one marker reads: its data point, frequency and value of the plot,
  // and for a delta marker the differences to marker 1.
  struct TMarkerReading {
    int Number = 1;
    bool Delta = false;
    bool Active = false;
    int Plot = 0;
    int Frequencies = -1;  // data point; −1 for marker 1 as a level-mode crosshair
    double F = 0.0;      // MHz
    double Value = 0.0;  // the plot's quantity
    double DeltaF = 0.0;      // a delta marker: f − f of marker 1
    double DeltaValue = 0.0;  // and value − value of marker 1
  };
  // Marker 1 (while it was ever placed) and the further markers, by number.
  std::vector<TMarkerReading> MarkerReadings() const;
  // The frequency of a reading as shown, with the digits that tell its data
  // point from the neighbouring ones (FrequencyNumberApart).
  std::string MarkerFrequencyText(const TMarkerReading& r, const TShownFrequency& shown) const;
  // One legend line per marker (none while no further marker exists).
  QStringList MarkerLegend() const;
  // Marker commands; false (nothing changed) when the command does not apply.
  bool AddMarker();
  bool RemoveMarker();
  bool SetActiveMarker(int number);
  bool NextMarker();
  bool ToggleDelta();
  // The active marker to the data point nearest to `f` MHz on its curve;
  // the readout also gives the value interpolated at `f`.
  bool MarkerAtFrequency(double f);
  // The active marker to the largest (smallest) value of its curve inside
  // the frequency window, or to the next lower peak (higher valley).
  bool MarkerToPeak(bool maximum);
  bool MarkerToNextPeak(bool maximum);
  // Marker `number` (1, put in label mode, or a further one that exists) onto
  // data point i of element `plot`, as the marker commands put it.
  void PutMarker(int number, int plot, int i) { PlaceMarker(number, plot, i); }
  // Marker 1 of level mode to frequency f and value v on the axes (the
  // nearest logical unit inside the plot square), shown with its readout.
  void PlaceLevelMarker(double f, double v);
  // Where that marker stands, while it is shown; false otherwise.
  bool LevelMarker(double& f, double& v) const { return ModeView == 2 && MarkerShown && LevelReading(f, v); }
  // What the legend adds after a marker's value (nothing here).
  virtual std::string MarkerLegendTail(const TMarkerReading&) const { return {}; }
  // Whether series n is matrix element n (false for plots of figures such as K or Gmax).
  virtual bool SeriesAreElements() const { return true; }
  // The name of element `plot` in the readout and the legend ("S[2.1]").
  virtual std::string MarkerQuantity(int plot) const;
  // The plot's quantity of element `plot` at data point i.
  double MarkerValue(int plot, int i) const { return SeriesValue(ShownData(), Plots, plot, i); }
  // The same of `series` made from `data` (null: the series alone): the
  // window's own, or a compared data set's.
  virtual double SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const;
  // What SeriesValue(data, …, plot, i) gives, worked out from line i of
  // `data` alone, without the series (a reference's readings need no series
  // made for them); none where the value needs the whole series.
  virtual std::optional<double> ValueAtPoint(const TData&, int, int) const { return std::nullopt; }
  // The curve of element `plot` as frequency (X, MHz) and the quantity (Y)
  // that the marker commands search; may be built in `scratch`.
  virtual const TPointArray& MarkerPoints(int plot, TPointArray& scratch) const;

  // ---- the horizontal axis: frequency in MHz unless a plot says otherwise ----
  // Its quantity in the readouts, the legend and the axis caption; its unit
  // is Shown()'s, which a plot against something other than frequency overrides.
  virtual std::string XName() const { return "f"; }
  std::string XUnit() const { return Shown().Latin; }
  // The horizontal value of data point i (the data set's frequency of line i).
  virtual double PointX(int i) const;
  // Whether the table follows the marker to the line of its data point.
  virtual bool StepsTable() const { return true; }

  // ---- zoom and pan of the horizontal axis (PlotZoom.cpp) ----
  // Whether the wheel, a drag, a double click and Home zoom and pan the
  // horizontal axis (the plots against frequency).
  virtual bool ZoomsAxis() const { return true; }
  // The first and last horizontal value of the series' points (the band).
  bool WholeRange(double& lo, double& hi) const;
  // Whether the axis shows less than the band.
  bool AxisZoomed() const;
  // Shows lo … hi (held inside the band): the frequency window takes the
  // points that reach the frame on both sides; the markers stay on their data.
  void ShowAxisRange(double lo, double hi);
  // Zoom by `factor` (> 1 in) about the horizontal value under device x.
  void ZoomAxisAt(double factor, int deviceX);
  // The whole band again (double click, Home).
  void ShowWholeRange();
  // The shown range in the accessible description's words ("f = 900 … 1100 MHz").
  QString AxisRangeText() const;
  // A note on what the plot shows, after the axes in the accessible description.
  virtual QString PlotNote() const { return {}; }

 signals:
  // A marker moved, came or went, or the data under the markers changed.
  void MarkersChanged();
  // The active marker went to data point `line` (the table follows it).
  void LineChosen(int line);

 public:

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;
  void closeEvent(QCloseEvent*) override;
  // The pointer on the boxes of text: a left press on one starts dragging it,
  // moves drag it (or show the move shape over one), the release drops it.
  // True when the event was about a box (the marker and the view leave it alone).
  bool OverlayPress(QMouseEvent* event);
  bool OverlayMove(QMouseEvent* event);
  bool OverlayRelease(QMouseEvent* event);
  void wheelEvent(QWheelEvent*) override;
  // A press of the left button on a zoomed axis that is on no marker waits:
  // a move past the drag distance pans, a release without one does what
  // the press does elsewhere. True when the press waits.
  bool PanPressed(QPoint device);
  // The pointer moved or the button went up while a press waits or pans;
  // true when the event was taken.
  bool PanMoved(QMouseEvent* event);
  bool PanReleased(QMouseEvent* event);
  // A double click of the left button on a zoomed frequency axis: the whole
  // band again. True when the event was taken.
  bool ZoomDoubleClick(QMouseEvent* event);
  // Whether device point p is on a shown marker (within a few pixels of its line).
  bool OnMarker(QPoint p) const;
  // The data point the pointer at logical x picks inside the frequency window.
  unsigned PointerPoint(int logicalX) const;
  enum class TPan { None, Waiting, Panning };
  TPan AxisPan = TPan::None;
  QPoint AxisPanFrom;
  double AxisPanLo = 0.0, AxisPanHi = 0.0;  // the range when the press came
  // After one of the frame's settings was applied (a chart describes its
  // options anew).
  virtual void SettingApplied() {}
  // Repaints without the readout, then SettingApplied.
  void Repainted();

  // The whole client area in the background colour with a grey border (device units).
  void PaintBackground(QPainter& dc, int w, int h);
  // The curves, then the marker when one is on the screen; each in its own painter state.
  void PaintCurvesAndMarker(QPainter& dc, int w, int h);
  // Series `plot`'s `count` points of the frequency window drawn smoothly:
  // antialiased from exact positions, decimated per pixel column as the
  // plain curves are (`built`: that decimated curve, made beforehand), point
  // squares where the points stand apart; cut at the plot frame `edges`
  // (device pixels).
  void PlotSmooth(QPainter& dc, const TCurveMap& map, const TPlot& plot, size_t count, int squarePixels,
                  QPoint half, const QColor& background, const QRectF& edges, TCurvePathF&& built);
  // The curves, point squares and element labels painted straight onto `dc`
  // (Plot paints them through CurvesLayer on a raster device).
  void PlotCurves(QPainter& dc, int w, int h);
  // The marks of one curve's device points (`gap` breaks the curve) where
  // they stand apart, inside the frame `edges`.
  void MarkPoints(QPainter& dc, const std::vector<QPoint>& points, QPoint gap, const QColor& colour,
                  const QRectF& edges);
  TKeptLayer<TFrequencyLayerKey> CurvesLayer;
  // The label "j.k" of series n beside one of its points.
  void DrawElementLabel(QPainter& dc, const TPlotCoordinates& c, size_t n, unsigned elements,
                        const QColor& background);
  // Draws the marker of the current mode with the inverting composition.
  virtual void DrawMarker(QPainter& dc, int w, int h);
  // The readout lines from the device point `device` down, in a picture of w × h pixels.
  void DrawReadout(QPainter& dc, QPoint device, int w, int h);
  // Readout of the frequency-response plots after a move.
  virtual void SetReadout(QPoint r);
  // After SetReadout, on a plot of one figure per series (stability, gain,
  // data quality): the readout names the data point's frequency and the
  // figure rather than a matrix element.
  void FigureReadout();
  // The readout of the active marker worked out afresh where it stands (after
  // the data under it changed).
  virtual void RefreshReadout();
  // Marker 1 of label mode after `move`: the element and data point it goes
  // to, held inside the frequency window; a Pointer move takes the element
  // and data point pointed at (−1: the one it had).
  void StepLabelMarker(TMove move, int pointedPlot, int pointedPoint);
  // Puts the readout into the accessible description and repaints.
  void ShowMarker();
  void RepaintWithoutReadout();
  // The axis ranges as text (the accessible description while no readout is shown).
  QString AxesDescription() const;

  // ---- further markers ----
  // The data point under a pointer position for the active further marker.
  virtual int PointAtDevice(QPoint device, int& plot) const;
  // Where data point i of element `plot` is drawn, device pixels; false when
  // it is not drawn (outside the frequency window, no value).
  virtual bool MarkerDevicePoint(int plot, int i, int w, int h, QPoint& device) const;
  // Marker 1 in label mode to data point i of its element (after new data).
  virtual void FollowMarkerOne(int i);
  // Marker 1 as a level-mode crosshair: frequency and value; false where the
  // position has no frequency.
  virtual bool LevelReading(double& f, double& v) const;
  // The device rectangle whose top-right corner holds the legend, or its
  // bottom-right corner where LegendAtBottom.
  virtual QRect LegendArea(int w, int h) const;
  virtual bool LegendAtBottom() const { return false; }
  // Flags on the data points and the legend.
  void PaintMarkers(QPainter& dc, int w, int h);
  // Key or pointer moves of an active further marker.
  void MoveOtherMarker(TMove move, QPoint device);
  // The readout of the active further marker.
  void SetOtherReadout();
  // The readout line of the value interpolated at a typed frequency.
  void AppendTypedReadout(int plot);
  // Places marker `number` on data point i of element `plot`.
  void PlaceMarker(int number, int plot, int i);
  // After the series were rebuilt: every marker to the point nearest its frequency.
  void FollowMarkers();
  TMarker* FindMarker(int number);
  // Element and data point of the active marker; false for a level-mode marker 1.
  bool ActivePoint(int& plot, int& i) const;
  // The window's points [first, last] of the data.
  void WindowPoints(int& first, int& last) const;

 private:
  // The box being dragged, the pointer and its box where the drag started.
  std::optional<TOverlay> DraggedOverlay;
  QPoint DragFrom;
  QRect DragBox;
  bool OverlayCursor = false;  // the move shape is shown over a box
  TDocument& Doc;
  std::vector<TKeptReference> KeptReferences;
  std::vector<TKeptPyramid> Pyramids;  // of Plots, made when first needed
};
