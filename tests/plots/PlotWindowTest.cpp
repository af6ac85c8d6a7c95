// Plot windows: construction, menu state, messages, refresh, and the marker
// driven by synthetic key and pointer events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <cstring>
#include <memory>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "Strings.h"
#include "dialogs/PlotsDialog.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotFactory.h"
#include "ui/Commands.h"
#include "support/TestScope.h"

namespace {

// Each test starts from a reset command table and the eleven-line two-port of MakeTwoPort;
// TearDown clears the document's data so no window outlives the test with a pointer into it.
class PlotWindowTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);
  }
  void TearDown() override { Doc.SetData(nullptr); }

  // A plot window 1200 × 1400 pixels: one pixel per logical unit, so pointer
  // positions map exactly; logical (x, y) is the device point (100 + x, 1260 − y).
  template <class T>
  std::unique_ptr<T> Open(const char* title = "plot") {
    // Every window is tied to the recorder, so frame.Lines collects each LineChosen line in the
    // order the window emits them.
    auto plot = std::make_unique<T>(nullptr, Doc, QString::fromUtf8(title));
    plot->resize(1200, 1400);
    frame.Listen(*plot);
    return plot;
  }
  // With the frame from 100 to 1100 across and 260 to 1260 down, logical 0 … 1000 on both axes;
  // e.g. Device(500, 760) is the pixel (600, 500).
  static QPoint Device(int x, int y) { return {100 + x, 1260 - y}; }
  // sendEvent delivers synchronously, so the window's state can be checked on the very next line
  // without running an event loop.
  static void Key(QWidget* w, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  static void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                    Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The global position comes from the widget's own mapping, so handlers that read either
    // position see the same point.
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(w, &event);
  }
  // Declared after Doc, so it is destroyed before the document and after the windows made in a
  // test body.
  TLineRecorder frame;
};

struct TKindCase {
  int command;
  const TFrequencyPlotKind* kind;
};
// One row per command the factory is expected to build, in the order of the names, classes and
// ranges arrays of the next test; the index k ties them together.
const TKindCase kCases[] = {
    {4200, &TSModulusPlot::KindOf},          {4201, &TSPhasePlot::KindOf},
    {4203, &TSReal::KindOf},           {4204, &TSImaginaryPlot::KindOf},
    {4100, &TZModulusPlot::KindOf}, {4101, &TZPhasePlot::KindOf},
    {4103, &TZRealPlot::KindOf},  {4104, &TZImaginaryPlot::KindOf},
    {4105, &TYModulusPlot::KindOf},  {4106, &TYPhasePlot::KindOf},
    {4107, &TYRealPlot::KindOf},   {4108, &TYImaginaryPlot::KindOf},
};

TEST_F(PlotWindowTest, TwelvePlotsAndTheirCommands) {
  const char* names[12] = {"| S |", "arg S ", "Real S ", "Image S", "| Z |",  "arg Z",
                           "Real Z", "Image Z", "| Y |", "arg Y",   "Real Y", "Image Y"};
  const char* classes[12] = {"SModulPlot",         "SFasePlot",          "SRealPlot",
                             "SImagePlot",         "ModulResistancePlot", "FaseResistancePlot",
                             "RealResistancePlot", "ImageResistancePlot", "ModulImpedancePlot",
                             "FaseImpedancePlot",  "RealImpedancePlot",   "ImageImpedancePlot"};
  // Vertical scales the windows start with: 0 … 1 for |S|, ±360 for the phases, ±20 for the rest.
  const float ranges[12][2] = {{0, 1},     {-360, 360}, {-20, 20}, {-20, 20}, {-20, 20}, {-360, 360},
                               {-20, 20}, {-20, 20},    {-20, 20}, {-360, 360}, {-20, 20}, {-20, 20}};
  for (int k = 0; k < 12; ++k) {
    const TKindCase& c = kCases[k];
    SCOPED_TRACE(c.command);
    // The command is enabled first so the check below shows that opening the window is what greys
    // it.
    Commands().Enable(c.command, true);
    const QString title = QString::fromUtf8(LoadString(c.kind->Caption));
    QWidget* widget = CreatePlotWindow(c.command, Doc, title, nullptr);
    auto* plot = dynamic_cast<TFrequencyPlot*>(widget);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->windowTitle(), title);
    EXPECT_EQ(plot->GetClassName(), QString::fromLatin1(classes[k]));
    EXPECT_EQ(plot->objectName(), QString::fromLatin1(classes[k]));
    EXPECT_EQ(plot->NamePlots, names[k]);
    EXPECT_EQ(plot->fSmin, ranges[k][0]);
    EXPECT_EQ(plot->fSmax, ranges[k][1]);
    EXPECT_EQ(plot->fFmin, 100.0f);
    EXPECT_EQ(plot->fFmax, 200.0f);
    EXPECT_EQ(plot->CountFrequency, 11);
    EXPECT_EQ(plot->ModeView, 2);
    EXPECT_FALSE(plot->MarkerShown);
    // Greyed while open, enabled again when the window closes.
    EXPECT_FALSE(Commands().IsEnabled(c.command));
    EXPECT_TRUE(Commands().IsChecked(CM_LEVEL));
    EXPECT_FALSE(Commands().IsChecked(CM_LABEL));
    EXPECT_TRUE(plot->close());
    EXPECT_TRUE(Commands().IsEnabled(c.command));
    // Greying the command by hand and then deleting the already closed window must still leave it
    // enabled.
    Commands().Enable(c.command, false);
    delete plot;
    EXPECT_TRUE(Commands().IsEnabled(c.command));
  }
  // Command 4202 has no row in kCases, and the factory returns null for it instead of a window.
  EXPECT_EQ(CreatePlotWindow(4202, Doc, "x", nullptr), nullptr);
}

TEST_F(PlotWindowTest, SeriesPerElementInElementOrder) {
  auto plot = Open<TSModulusPlot>();
  ASSERT_EQ(plot->Plots.size(), 4u);
  const std::uint32_t colours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  const int rows[4] = {1, 1, 2, 2}, cols[4] = {1, 2, 1, 2};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(plot->Plots[j].PlotColor, colours[j]);
    EXPECT_EQ(plot->Plots[j].RowIndex, rows[j]);
    EXPECT_EQ(plot->Plots[j].ColumnIndex, cols[j]);
    EXPECT_TRUE(plot->Plots[j].IsShow);
    ASSERT_EQ(plot->Plots[j].UniquePoints.size(), 11u);
    EXPECT_EQ(plot->Plots[j].UniquePoints[3].X, 130.0f);
  }
  EXPECT_FLOAT_EQ(plot->Plots[2].UniquePoints[3].Y, 0.3f);
  // One-port made as new data: one series; read back from a file: two.
  MakeOnePort(Doc, {0.5, 0.0}, 50.0f, 3, 1);
  EXPECT_EQ(Open<TSReal>()->Plots.size(), 1u);
  MakeOnePort(Doc, {0.5, 0.0}, 50.0f, 3, 2);
  EXPECT_EQ(Open<TSReal>()->Plots.size(), 2u);
}

TEST_F(PlotWindowTest, FocusPublishesScaleAndMenu) {
  auto plot = Open<TSModulusPlot>();
  // Filling the record with 'x' leaves no terminator, so the string checks below pass only if
  // focus rewrites every field.
  std::memset(&plot->ScaleTexts, 'x', sizeof(TScaleTexts));
  Commands().Enable(CM_SVIEW, true);
  plot->NamesShown = false;
  plot->WMSetFocus();
  EXPECT_STREQ(plot->ScaleTexts.fFmin, "100.000");
  EXPECT_STREQ(plot->ScaleTexts.fFmax, "200.000");
  EXPECT_STREQ(plot->ScaleTexts.fSmin, " 0.000");
  EXPECT_STREQ(plot->ScaleTexts.fSmax, " 1.000");
  EXPECT_TRUE(Commands().IsChecked(CM_LINES));
  EXPECT_FALSE(Commands().IsChecked(CM_NAMES));
  for (int id : {CM_NAMES, CM_LINES, CM_PLOTS, CM_LABEL, CM_LEVEL, CM_SCALE, CM_AXISCOLOR, CM_BACKCOLOR})
    EXPECT_TRUE(Commands().IsEnabled(id)) << id;
  for (int id : {CM_SVIEW, CM_ZVIEW, CM_YVIEW}) EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  EXPECT_FALSE(Commands().IsChecked(CM_SCALE));
  // A value beyond the record's field width is cut, never written past it.
  plot->fFmax = 123456789.0f;
  plot->WMSetFocus();
  EXPECT_EQ(std::strlen(plot->ScaleTexts.fFmax), 9u);
  EXPECT_STREQ(plot->ScaleTexts.fSmin, " 0.000");
}

TEST_F(PlotWindowTest, SettingsChangeStateAndMenuTicks) {
  auto plot = Open<TZModulusPlot>();
  plot->MarkerShown = true;
  plot->SetGrid(false);
  EXPECT_FALSE(plot->GridShown);
  EXPECT_FALSE(plot->MarkerShown);
  plot->MarkerShown = true;
  plot->SetNames(false);
  EXPECT_FALSE(plot->NamesShown);
  EXPECT_FALSE(plot->MarkerShown);
  plot->SetBackgroundColour(RGB(1, 2, 3));
  plot->SetAxesColour(RGB(4, 5, 6));
  EXPECT_EQ(plot->BackGroundBrush, RGB(1, 2, 3));
  EXPECT_EQ(plot->AxesPen, RGB(4, 5, 6));
  plot->SetLabelMode();
  EXPECT_EQ(plot->ModeView, 1);
  EXPECT_TRUE(Commands().IsChecked(CM_LABEL));
  EXPECT_FALSE(Commands().IsChecked(CM_LEVEL));
  plot->SetLevelMode();
  EXPECT_EQ(plot->ModeView, 2);
  EXPECT_FALSE(Commands().IsChecked(CM_LABEL));
  EXPECT_TRUE(Commands().IsChecked(CM_LEVEL));
}

TEST_F(PlotWindowTest, NewScaleSnapsTheFrequencyWindow) {
  auto plot = Open<TSModulusPlot>();
  plot->MarkerShown = true;
  std::strcpy(plot->ScaleTexts.fFmin, "125");
  std::strcpy(plot->ScaleTexts.fFmax, "155");
  std::strcpy(plot->ScaleTexts.fSmin, "-1");
  std::strcpy(plot->ScaleTexts.fSmax, "2.5");
  plot->TakeScale();
  EXPECT_FALSE(plot->MarkerShown);
  EXPECT_EQ(plot->BeginFrequency, 2);
  EXPECT_EQ(plot->CountFrequency, 5);  // 120 … 160 MHz
  EXPECT_EQ(plot->fFmin, 120.0f);
  EXPECT_EQ(plot->fFmax, 160.0f);
  EXPECT_EQ(plot->fSmin, -1.0f);
  EXPECT_EQ(plot->fSmax, 2.5f);
  EXPECT_STREQ(plot->ScaleTexts.fFmin, "120");
  EXPECT_STREQ(plot->ScaleTexts.fFmax, "160");
}

TEST_F(PlotWindowTest, RefreshRebuildsSeriesAndKeepsTheWindow) {
  auto plot = Open<TSReal>();
  plot->Plots[1].IsShow = false;
  // A window the user narrowed to 120 … 150 MHz (data points 2 … 5).
  plot->fFmin = 120.0f;
  plot->fFmax = 150.0f;
  plot->BeginFrequency = 2;
  plot->CountFrequency = 4;
  plot->ActiveFrequency = 3;
  // The changed value reaches series 0 only if RefreshData rebuilds the points from the data,
  // while the narrowed window, the active line and the hidden flag are checked separately.
  Doc.Data()->Matrix[0][0] = {0.25f, 0.0f};
  plot->RefreshData();
  ASSERT_EQ(plot->Plots.size(), 4u);
  EXPECT_TRUE(plot->Plots[1].IsShow);
  EXPECT_EQ(plot->Plots[0].UniquePoints[0].Y, 0.25f);
  EXPECT_EQ(plot->BeginFrequency, 2);
  EXPECT_EQ(plot->CountFrequency, 4);
  EXPECT_EQ(plot->fFmin, 120.0f);
  EXPECT_EQ(plot->fFmax, 150.0f);
  EXPECT_EQ(plot->ActiveFrequency, 3);
}

TEST_F(PlotWindowTest, PlotSelectionDialogRunsOnTheWindow) {
  auto plot = Open<TSModulusPlot>();
  QString title;
  // A zero-delay timer fires inside the modal loop that ChoosePlots starts, so the lambda finds
  // the open dialog, removes the first series and dismisses it.
  QTimer::singleShot(0, TestScope(), [&] {
    if (auto* dialog = qobject_cast<TPlotsDlg*>(QApplication::activeModalWidget())) {
      title = dialog->windowTitle();
      dialog->PList2->setCurrentRow(0);
      dialog->IdRemove();
      dialog->reject();
    }
  });
  plot->ChoosePlots();
  EXPECT_EQ(title, QString::fromUtf8("Конфигурация графиков"));
  EXPECT_FALSE(plot->Plots[0].IsShow);  // kept after "Возврат"
}

// ---- marker ----

TEST_F(PlotWindowTest, LevelModeKeysMoveAndWrapTheCrosshair) {
  auto plot = Open<TZModulusPlot>();
  // The first arrow key shows the marker at the origin and then steps it 10 logical units to the
  // right.
  Key(plot.get(), Qt::Key_Right);
  EXPECT_TRUE(plot->MarkerShown);
  EXPECT_FALSE(plot->DraggingMarker);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(10, 0));
  struct Case {
    QPoint from;
    int key;
    QPoint to;
  } cases[] = {
      {{1000, 500}, Qt::Key_Right, {0, 500}},  {{0, 500}, Qt::Key_Left, {1000, 500}},
      {{300, 1000}, Qt::Key_Up, {300, 0}},     {{300, 0}, Qt::Key_Down, {300, 1000}},
      {{300, 400}, Qt::Key_Up, {300, 410}},    {{300, 400}, Qt::Key_Left, {290, 400}},
  };
  // Steps are 10 units; a step past 0 or 1000 wraps to the opposite edge, and Up raises y.
  for (const Case& c : cases) {
    plot->ActivePointLabel = c.from;
    Key(plot.get(), c.key);
    EXPECT_EQ(plot->ActivePointLabel, c.to) << c.from.x() << "," << c.from.y() << " key " << c.key;
  }
  // Other keys are left alone.
  plot->ActivePointLabel = {300, 400};
  Key(plot.get(), Qt::Key_A);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(300, 400));
}

TEST_F(PlotWindowTest, LevelModeReadoutAndTableStep) {
  auto plot = Open<TZModulusPlot>();
  // |Z| plot, axes 100 … 200 MHz and −20 … 20, crosshair at (500, 760).
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(500, 760), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(plot->DraggingMarker);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(500, 760));
  ASSERT_EQ(plot->Readout.size(), 1);
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" f = 150.000  MHz    | Z | = 10.4  "));
  EXPECT_EQ(plot->accessibleDescription(), plot->Readout[0]);
  EXPECT_EQ(frame.Lines, std::vector<int>{5});
  // Dragging past the left edge puts the crosshair on the right edge, shift or not.
  Mouse(plot.get(), QEvent::MouseMove, Device(-40, 760), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(1000, 760));
  EXPECT_EQ(frame.Lines.back(), 10);
  // Released outside: a move without the button keeps the position.
  Mouse(plot.get(), QEvent::MouseMove, Device(200, 200), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(1000, 760));
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(200, 200), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(plot->DraggingMarker);
  const size_t steps = frame.Lines.size();
  // The button is reported held, but the press did not happen in this window after the release, so
  // no new line is chosen.
  Mouse(plot.get(), QEvent::MouseMove, Device(200, 200), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(frame.Lines.size(), steps);  // no button pressed in the window: ignored
  // A repaint for another reason wipes the readout.
  plot->SetAxesColour(RGB(0, 255, 0));
  EXPECT_TRUE(plot->Readout.isEmpty());
  EXPECT_TRUE(plot->MarkerShown);  // the marker itself stays
  EXPECT_EQ(plot->accessibleDescription(), QString::fromUtf8("f = 100 … 200 MHz, | Z | = -20 … 20"));
}

TEST_F(PlotWindowTest, LabelModePointerPicksWindowPoints) {
  auto plot = Open<TSModulusPlot>();
  plot->SetLabelMode();
  struct Case {
    int x, expected;
  } cases[] = {{500, 5}, {999, 10}, {1000, 10}, {1090, 10}, {-50, 0}, {0, 0}, {95, 1}};
  for (const Case& c : cases) {
    Mouse(plot.get(), QEvent::MouseButtonPress, Device(c.x, 300), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(plot->ActiveFrequency, c.expected) << "x=" << c.x;
    EXPECT_EQ(frame.Lines.back(), c.expected);
    Mouse(plot.get(), QEvent::MouseButtonRelease, Device(c.x, 300), Qt::LeftButton, Qt::NoButton);
  }
  // The marker sits on the curve of element 1.1: |S11| = 0.7071 → y 707.
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(500, 300), Qt::LeftButton, Qt::LeftButton);
  // S11 = 0.5 + j0.5 has modulus 0.7071, which on the 0 … 1 scale is logical y 707.
  EXPECT_EQ(plot->ActivePointLevel, QPoint(500, 707));
  // The readout gives the data point's own value, not the marker's height.
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" f = 150.000  MHz   | S |[1.1] = 0.70711  "));
}

TEST_F(PlotWindowTest, LabelModeKeysWrapFrequencyAndSkipHiddenSeries) {
  auto plot = Open<TSModulusPlot>();
  plot->SetLabelMode();
  plot->BeginFrequency = 2;
  plot->CountFrequency = 5;  // window points are data points 2 … 6
  plot->ActiveFrequency = 2;
  Key(plot.get(), Qt::Key_Left);
  EXPECT_EQ(plot->ActiveFrequency, 6);
  Key(plot.get(), Qt::Key_Right);
  EXPECT_EQ(plot->ActiveFrequency, 2);
  Key(plot.get(), Qt::Key_Right);
  EXPECT_EQ(plot->ActiveFrequency, 3);
  EXPECT_EQ(frame.Lines, (std::vector<int>{6, 2, 3}));
  plot->Plots[1].IsShow = false;
  // Up moves to the next shown series; with series 1 hidden, 0 goes to 2, and later steps wrap
  // from 3 to 0, with Down going the other way.
  Key(plot.get(), Qt::Key_Up);
  EXPECT_EQ(plot->ActivePlot, 2);  // 1.2 hidden: from 1.1 straight to 2.1
  // On element 2.1 at 130 MHz: |S21| = 0.3, so the marker is at (300, 300).
  EXPECT_EQ(plot->ActivePointLevel, QPoint(300, 300));
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" f = 130.000  MHz   | S |[2.1] = 0.3  "));
  Key(plot.get(), Qt::Key_Up);
  EXPECT_EQ(plot->ActivePlot, 3);
  Key(plot.get(), Qt::Key_Up);
  EXPECT_EQ(plot->ActivePlot, 0);
  Key(plot.get(), Qt::Key_Down);
  EXPECT_EQ(plot->ActivePlot, 3);
  Key(plot.get(), Qt::Key_Down);
  EXPECT_EQ(plot->ActivePlot, 2);
  Key(plot.get(), Qt::Key_Down);
  EXPECT_EQ(plot->ActivePlot, 0);
}

TEST_F(PlotWindowTest, LabelModeClampsToTheFrameAndReadsThePointsValue) {
  auto plot = Open<TZModulusPlot>();  // −20 … 20, but |Z11| = 111.8
  plot->SetLabelMode();
  // From the origin Right steps one line, to 110 MHz, x 100; Z11 = 50·(1 + S11)/(1 − S11) = 50 +
  // j100, above the 20 at the top of the scale, so y is held at 1000.
  Key(plot.get(), Qt::Key_Right);
  EXPECT_EQ(plot->ActiveFrequency, 1);
  EXPECT_EQ(plot->ActivePointLevel, QPoint(100, 1000));
  // The box stays on the frame; the readout gives the point's own |Z11| = 50·√5.
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" f = 110.000  MHz   | Z |[1.1] = 111.8  "));
}

TEST_F(PlotWindowTest, LabelModeAfterARefreshWithFewerLines) {
  auto plot = Open<TSModulusPlot>();
  plot->SetLabelMode();
  plot->ActiveFrequency = 9;
  Doc.Data()->RemoveLine(10);
  Doc.Data()->RemoveLine(9);
  Doc.Data()->RemoveLine(8);  // 8 lines left, 100 … 170 MHz
  plot->RefreshData();
  // The window showed the whole data set, so it shows the whole new one.
  EXPECT_EQ(plot->CountFrequency, 8);
  EXPECT_EQ(plot->fFmax, 170.0f);
  Key(plot.get(), Qt::Key_Left);
  EXPECT_EQ(plot->ActiveFrequency, 6);  // limited to the last line (7), then one step left
  Key(plot.get(), Qt::Key_Right);
  Key(plot.get(), Qt::Key_Right);
  EXPECT_EQ(plot->ActiveFrequency, 0);  // wraps at the last line that exists
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(990, 300), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(plot->ActiveFrequency, 7);
  EXPECT_EQ(plot->ActivePointLevel.x(), 1000);  // 170 MHz, the right edge of the new axis
}

TEST_F(PlotWindowTest, LabelReadoutOfASecondOnePortCurve) {
  // Element count 2: the row and column rule names the second curve [2.1].
  MakeOnePort(Doc, {0.5, 0.0}, 50.0f, 3, 2);
  auto plot = Open<TSReal>();
  plot->SetLabelMode();
  // Up moves to the second series; MakeOnePort gives every parameter but S11 the value zero, so it
  // reads 0.
  Key(plot.get(), Qt::Key_Up);
  EXPECT_EQ(plot->ActivePlot, 1);
  EXPECT_TRUE(plot->Readout[0].contains(QStringLiteral("Real S [2.1] = 0  "))) << plot->Readout[0].toStdString();
}

TEST_F(PlotWindowTest, ZeroWidthRangesDoNotStopTheWindow) {
  MakeOnePort(Doc, {0.5, 0.5}, 50.0f, 3);
  // The frequency axis and, after the next assignment, the value scale both have zero width; the
  // test checks only that stepping the marker and rendering still finish.
  for (double& f : Doc.Data()->Frequencies) f = 150e6;  // all lines at one frequency
  auto plot = Open<TSModulusPlot>();
  plot->fSmin = plot->fSmax = 0.5f;
  plot->SetLabelMode();
  Key(plot.get(), Qt::Key_Right);
  // With both ranges empty the marker stays at the logical origin.
  EXPECT_EQ(plot->ActivePointLevel, QPoint(0, 0));
  const QImage image = plot->Render(600, 400);
  EXPECT_FALSE(image.isNull());
}

}  // namespace
