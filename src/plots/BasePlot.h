// The common base of every plot window: one curve per matrix element of the
// current data set drawn against frequency, with the plot frame, grid, axis
// numbers, element labels and the movable marker with its readout.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "data/PlotSeries.h"
#include "dialogs/PlotsDialog.h"
#include "plots/PlotGeometry.h"

class QPainter;
class QFont;

// 0x00BBGGRR to QColor.
QColor ToQColor(std::uint32_t colour);
// A serif face ("Roman") whose line height and average character width come
// as close as the face allows to the given pixel sizes (the sizes are logical
// units of the plot converted to pixels, so the text scales with the window).
QFont RomanFont(double heightPixels, double widthPixels);

class TBasePlot : public QWidget, public TPlotSelection {
  Q_OBJECT
 public:
  // `cName` becomes the caption; `ChildNum` is not used. Reads the data set:
  // the frequency axis spans its first to last line.
  TBasePlot(QWidget* AParent, int ChildNum, const QString& cName);
  ~TBasePlot() override;

  // The plot selection dialog edits this window's series.
  QWidget* SelectionWindow() override { return this; }
  std::vector<TPlot>& SelectionSeries() override { return Plots; }

  // Marker moves as the readout handler receives them.
  enum class TMove { Pointer, Left, Right, Up, Down, Stay };

  // ---- state, in the program's own names ----
  std::uint32_t BackGroundBrush;  // background of the whole client area
  std::uint32_t AxesPen;          // plot frame, axis numbers, Smith chart grid
  std::uint32_t PlotPen;          // kept for completeness; nothing draws with it
  float fFmax = 0.0f;             // MHz at the right edge of the plot square
  float fFmin = 0.0f;             // MHz at the left edge
  float fSmax = 1.0f;             // value at the top edge
  float fSmin = 0.0f;             // value at the bottom edge
  std::uint16_t xWidth = 1000;    // plot square, logical units
  std::uint16_t yHeight = 1000;
  std::uint16_t CountLabel = 10;  // grid divisions per axis
  std::uint16_t BeginFrequence = 0;  // first data point of the frequency window
  std::uint16_t CountFrequence = 0;  // data points in the frequency window
  std::int16_t CountPlot = 0;        // matrix elements of the data set
  std::uint32_t lColor;              // element labels (fixed, readable on the background)
  std::int16_t lShow = 0;
  std::int16_t First = 1;     // 1: no marker on the screen; 0: the marker of the mode is shown
  std::int16_t IsLine = 1;    // grid on
  std::int16_t IsName = 1;    // element labels on
  std::int16_t IsButton = 0;  // a pointer or key event is to move the marker
  std::uint16_t ModeView = 2; // 1 label mode, 2 level mode
  std::int16_t ActivePlot = 0;       // label mode: element of the marked curve
  std::int16_t ActiveFrequence = 0;  // label mode: data point of the marked frequency
  std::string NamePlots = "S";       // quantity name in the readout
  std::string Unit;                  // unit after the value in the readout ("дБ", "нс"), or none
  std::vector<TPlot> Plots;          // one series per element, in element order
  QPoint ActivePointLabel;  // level mode crosshair, logical units
  QPoint ActivePointLevel;  // label mode marker, logical units
  // The readout lines shown with the marker; emptied whenever the window is
  // repainted for another reason (as a repaint wipes the readout).
  QStringList Readout;

  virtual QString GetClassName() const;
  // Window set-up after construction: plot square, level-mode menu ticks, series.
  virtual void SetupWindow();
  // Closing check; the frequency-response plots enable their command again.
  virtual bool CanClose();
  // The whole client area of w × h pixels.
  virtual void Paint(QPainter& dc, int w, int h);
  // Curves, point squares and element labels.
  virtual void Plot(QPainter& dc, int w, int h);
  // One series per element of the data set (arguments are not used).
  virtual void AddPlot(unsigned long SetColor = 0, int Show = 1);
  // Plotted value of element j at data point i.
  virtual float ProcessingPlot(unsigned i, unsigned j);
  // Frequency MHz / value to a logical coordinate; kNoPlace for a zero-width range.
  int LtoF(float p) const;
  int LtoS(float p) const;
  // Snaps the frequency window to the scale record's frequencies.
  virtual void CalculationWindow();
  // After the series were rebuilt from a new or changed data set: a window
  // that showed the whole old data shows the whole new one; a narrowed one
  // is kept while it overlaps the new data.
  void FollowNewData(bool wasWhole);

  // One marker move; `device` is the pointer position in pixels (Pointer only).
  virtual void MoveHandling(TMove move, QPoint device = {});
  // Handles one of the program's messages; false when it has no handler for it.
  virtual bool Message(int msg, quint16 wParam, qint32 lParam);
  // Focus gained: publishes the scale into Machtab and sets the menu.
  void WMSetFocus();
  // Fits the value range to the shown series inside the frequency window,
  // widened to round limits, and publishes it into Machtab; false (nothing
  // changed) when no shown point has a finite value.
  bool AutoScale();
  // Whether "Автомасштаб" applies to this window (plots against frequency).
  virtual bool CanAutoScale() const { return false; }
  // The four limits into the scale record (what the scale dialog shows next).
  void PublishScale() const;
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
  static QFont AxisFont(const TPlotCoordinates& c);
  // The image of the window at w × h pixels, as paintEvent would draw it.
  QImage Render(int w, int h);
  // The reference data sets changed: repaint without the readout.
  void ReferencesChanged() { RepaintWithoutReadout(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void customEvent(QEvent*) override;

  // The whole client area in the background colour with a grey border (device units).
  void PaintBackground(QPainter& dc, int w, int h);
  // The curves, then the marker when one is on the screen; each in its own painter state.
  void PaintCurvesAndMarker(QPainter& dc, int w, int h);
  // Draws the marker of the current mode with the inverting composition.
  virtual void DrawMarker(QPainter& dc, int w, int h);
  void DrawReadout(QPainter& dc, QPoint device);
  // Readout of the frequency-response plots after a move.
  void SetReadout(QPoint r);
  // Puts the readout into the accessible description and repaints.
  void ShowMarker();
  void RepaintWithoutReadout();
  // The axis ranges as text (the accessible description while no readout is shown).
  QString AxesDescription() const;
};
