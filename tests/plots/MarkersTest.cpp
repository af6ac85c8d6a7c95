// Further markers on the plot windows: adding and removing, the active
// marker under keys and commands, peaks inside a narrowed band, delta values,
// a typed frequency, following a new data set, flags and legend in the
// picture, and the marker table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTableWidget>

#include <cstring>
#include <memory>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "calc/Markers.h"
#include "dialogs/ScaleDialog.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/MarkerTable.h"
#include "plots/PlotFactory.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

// Texts in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Two-port, Rg 50 ohms, 11 lines 100 … 200 MHz: S11 = 0.5 + j0.5, S12 = 0,
// S22 = −j0.5, and |S21| with peaks 0.8 at 120 MHz, 0.6 at 160 MHz and 0.9
// at 200 MHz (the last line).
void MakePeaks(TDocument& Doc) {
  const double s21[11] = {0.1, 0.3, 0.8, 0.2, 0.1, 0.4, 0.6, 0.3, 0.05, 0.5, 0.9};
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i <= 10; ++i) data->AddFrequency(100.0f + 10.0f * i, {0.5, 0.5}, 0.0, s21[i], {0.0, -0.5});
  data->CountFrequency = 11;
  Doc.SetData(std::move(data));
}

class MarkersTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakePeaks(Doc);
  }
  void TearDown() override { Doc.SetData(nullptr); }
  template <class T>
  std::unique_ptr<T> Open() {
    auto plot = std::make_unique<T>(nullptr, Doc, QStringLiteral("plot"));
    plot->resize(1200, 800);
    frame.Listen(*plot);
    return plot;
  }
  static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &event);
  }
  TLineRecorder frame;
};

// Marker 1 is painted again, with its readout, when its window is resized:
// the frequency plots, the Smith chart and the polar diagram alike.
TEST_F(MarkersTest, MarkerOneStaysThroughAResize) {
  for (int command : {CM_SDECIBEL, CM_SMITH, CM_POLARPLOT}) {
    SCOPED_TRACE(command);
    QWidget host;
    host.resize(1300, 900);
    auto* plot = qobject_cast<TBasePlot*>(CreatePlotWindow(command, Doc, QStringLiteral("plot"), &host));
    ASSERT_NE(plot, nullptr);
    plot->resize(1200, 800);
    host.show();
    ASSERT_TRUE(plot->MarkerAtFrequency(160.0));
    ASSERT_TRUE(plot->MarkerShown);
    const QStringList readout = plot->Readout;
    ASSERT_FALSE(readout.isEmpty());
    plot->resize(700, 500);
    ASSERT_EQ(plot->size(), QSize(700, 500));
    EXPECT_TRUE(plot->MarkerShown);
    EXPECT_EQ(plot->Readout, readout);
    EXPECT_TRUE(plot->accessibleDescription().startsWith(readout.join('\n'))) << plot->accessibleDescription().toStdString();
    // Drawn: the picture is not the one without the marker.
    const QImage shown = plot->Render(700, 500);
    plot->MarkerShown = false;
    EXPECT_NE(shown, plot->Render(700, 500));
    Commands().Reset();
  }
}

TEST_F(MarkersTest, NumbersComeAndGoUpToEight) {
  auto plot = Open<TSModulusPlot>();
  for (int n = 2; n <= kMaxMarkers; ++n) {
    ASSERT_TRUE(plot->AddMarker());
    EXPECT_EQ(plot->ActiveMarker, n);
  }
  EXPECT_FALSE(plot->AddMarker());
  EXPECT_EQ(plot->Markers.size(), 7u);
  // The active marker goes; with marker 1 active, the highest number goes.
  ASSERT_TRUE(plot->SetActiveMarker(4));
  EXPECT_TRUE(plot->RemoveMarker());
  EXPECT_EQ(plot->ActiveMarker, 1);
  EXPECT_TRUE(plot->RemoveMarker());
  std::vector<int> numbers;
  for (const auto& m : plot->Markers) numbers.push_back(m.Number);
  EXPECT_EQ(numbers, (std::vector<int>{2, 3, 5, 6, 7}));
  // The lowest free number comes back first.
  ASSERT_TRUE(plot->AddMarker());
  EXPECT_EQ(plot->ActiveMarker, 4);
  EXPECT_FALSE(plot->SetActiveMarker(8));
  // F6's command walks the markers round.
  std::vector<int> walk;
  for (int k = 0; k < 7; ++k) {
    plot->NextMarker();
    walk.push_back(plot->ActiveMarker);
  }
  EXPECT_EQ(walk, (std::vector<int>{5, 6, 7, 1, 2, 3, 4}));
}

TEST_F(MarkersTest, MarkerOneAloneKeepsItsReadoutAndDescription) {
  auto plot = Open<TSModulusPlot>();
  plot->SetLabelMode();
  Key(plot.get(), Qt::Key_Right);
  const QStringList readout = plot->Readout;
  ASSERT_EQ(readout.size(), 1);
  EXPECT_TRUE(plot->MarkerLegend().isEmpty());
  EXPECT_EQ(plot->accessibleDescription(), readout.join(QLatin1Char('\n')));
  const QImage alone = plot->Render(1200, 800);
  // With a further marker the legend lists both, in the description too.
  plot->AddMarker();
  const QStringList legend = plot->MarkerLegend();
  ASSERT_EQ(legend.size(), 2);
  EXPECT_EQ(legend[0], QStringLiteral("1: f = 110.000 MHz  | S |[1.1] = 0.70711"));
  EXPECT_TRUE(plot->accessibleDescription().contains(legend[1]));
  // Gone again: the same picture as before (the readout of marker 1 included).
  plot->RemoveMarker();
  plot->SetActiveMarker(1);
  EXPECT_EQ(plot->Readout, readout);
  EXPECT_EQ(plot->Render(1200, 800), alone);
}

TEST_F(MarkersTest, KeysMoveTheActiveMarkerAndTheTableFollows) {
  auto plot = Open<TSModulusPlot>();
  plot->SetLabelMode();
  plot->ActiveFrequency = 2;
  Key(plot.get(), Qt::Key_Right);  // marker 1 on line 3
  ASSERT_TRUE(plot->AddMarker());
  const int start = plot->Markers[0].Frequencies;
  Key(plot.get(), Qt::Key_Right);
  Key(plot.get(), Qt::Key_Up);  // element 1.2
  EXPECT_EQ(plot->Markers[0].Frequencies, start + 1);
  EXPECT_EQ(plot->Markers[0].Plot, 1);
  EXPECT_EQ(plot->ActiveFrequency, 3);  // marker 1 stays
  EXPECT_EQ(frame.Lines.back(), start + 1);
  EXPECT_EQ(plot->Readout.value(0),
            QString::asprintf(" 2: f = %.3f  MHz   | S |[1.2] = 0  ", 100.0 + 10.0 * (start + 1)));
  // Marker 1 made active again: the table goes back to its line.
  plot->SetActiveMarker(1);
  EXPECT_EQ(frame.Lines.back(), 3);
}

TEST_F(MarkersTest, PeaksInsideANarrowedBand) {
  auto plot = Open<TSModulusPlot>();
  plot->ActivePlot = 2;  // S21
  ASSERT_TRUE(plot->MarkerToPeak(true));
  EXPECT_EQ(plot->ModeView, 1);  // marker 1 went onto the curve
  EXPECT_EQ(plot->ActiveFrequency, 10);
  // Band 125 … 185 MHz (snaps to 120 … 190): the 0.8 at 120 MHz is in, 0.9 at 200 is out.
  SetScaleField(plot->ScaleTexts.fFmin, "125");
  SetScaleField(plot->ScaleTexts.fFmax, "185");
  SetScaleField(plot->ScaleTexts.fSmin, "0");
  SetScaleField(plot->ScaleTexts.fSmax, "1");
  plot->TakeScale();
  ASSERT_TRUE(plot->AddMarker());
  plot->Markers[0].Plot = 2;
  ASSERT_TRUE(plot->MarkerToPeak(true));
  EXPECT_EQ(plot->Markers[0].Frequencies, 2);
  ASSERT_TRUE(plot->MarkerToNextPeak(true));
  EXPECT_EQ(plot->Markers[0].Frequencies, 6);  // 0.6 at 160 MHz
  ASSERT_TRUE(plot->MarkerToNextPeak(true));
  EXPECT_EQ(plot->Markers[0].Frequencies, 9);  // 0.5 at 190 MHz, the band's end
  EXPECT_FALSE(plot->MarkerToNextPeak(true));
  ASSERT_TRUE(plot->MarkerToPeak(false));
  EXPECT_EQ(plot->Markers[0].Frequencies, 8);  // 0.05
  ASSERT_TRUE(plot->MarkerToNextPeak(false));
  EXPECT_EQ(plot->Markers[0].Frequencies, 4);  // 0.1
}

TEST_F(MarkersTest, DeltaReadsInDecibelsOnTheDecibelPlot) {
  auto plot = Open<TSDecibel>();
  plot->ActivePlot = 2;
  plot->MarkerToPeak(true);  // marker 1: 0.9 at 200 MHz
  ASSERT_TRUE(plot->AddMarker());
  EXPECT_FALSE((plot->SetActiveMarker(1), plot->ToggleDelta()));  // marker 1 is the reference
  plot->SetActiveMarker(2);
  plot->Markers[0].Plot = 2;
  plot->MarkerAtFrequency(120.0);  // 0.8
  ASSERT_TRUE(plot->ToggleDelta());
  // 20·log10(0.8 / 0.9) = −1.0231 dB, 80 MHz below marker 1.
  EXPECT_EQ(plot->MarkerLegend().value(1), QStringLiteral("Δ2: Δf = -80.000 MHz  Δ| S |[2.1] = -1.0231 дБ"));
  EXPECT_EQ(plot->Readout.value(0), QStringLiteral(" Δ2: Δf = -80.000  MHz   Δ| S |[2.1] = -1.0231 дБ  "));
  ASSERT_TRUE(plot->ToggleDelta());
  EXPECT_EQ(plot->MarkerLegend().value(1), QStringLiteral("2: f = 120.000 MHz  | S |[2.1] = -1.9382 дБ"));
}

TEST_F(MarkersTest, TypedFrequencyGoesToTheNearestPointAndReadsBetween) {
  auto plot = Open<TSModulusPlot>();
  plot->ActivePlot = 2;
  ASSERT_TRUE(plot->MarkerAtFrequency(124.0));
  EXPECT_EQ(plot->ActiveFrequency, 2);  // 120 MHz
  ASSERT_EQ(plot->Readout.size(), 2);
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" f = 120.000  MHz   | S |[2.1] = 0.8  "));
  // 0.8 + 0.4·(0.2 − 0.8) = 0.56
  EXPECT_EQ(plot->Readout[1], QStringLiteral(" f = 124.000  MHz   | S |[2.1] ≈ 0.56  "));
  // A frequency beyond the data: the last line, no value between points.
  ASSERT_TRUE(plot->MarkerAtFrequency(5000.0));
  EXPECT_EQ(plot->ActiveFrequency, 10);
  EXPECT_TRUE(plot->Readout.value(1).contains(QStringLiteral("≈ —")));
  EXPECT_FALSE(plot->MarkerAtFrequency(std::nan("")));
}

TEST_F(MarkersTest, MarkersFollowANewDataSet) {
  auto plot = Open<TSModulusPlot>();
  plot->ActivePlot = 2;
  plot->MarkerAtFrequency(150.0);  // marker 1 on line 5
  ASSERT_TRUE(plot->AddMarker());
  plot->MarkerAtFrequency(190.0);  // marker 2 on line 9
  // Lines 100, 110 and 120 MHz go: both keep their frequencies on new lines.
  for (int k = 0; k < 3; ++k) Doc.Data()->RemoveLine(0);
  plot->RefreshData();
  EXPECT_EQ(plot->ActiveFrequency, 2);
  EXPECT_EQ(plot->Markers[0].Frequencies, 6);
  EXPECT_FLOAT_EQ(plot->Markers[0].At, 190.0f);
  // Everything from 170 MHz up goes: the markers go to the nearest end.
  for (int k = 0; k < 4; ++k) Doc.Data()->RemoveLine(4);
  plot->RefreshData();
  EXPECT_EQ(plot->ActiveFrequency, 2);
  EXPECT_EQ(plot->Markers[0].Frequencies, 3);  // 160 MHz, the last line
}

TEST_F(MarkersTest, FlagsAndLegendArePartOfThePicture) {
  auto plot = Open<TSModulusPlot>();
  plot->ActivePlot = 2;
  plot->MarkerToPeak(true);
  const QImage before = plot->Render(1200, 800);
  ASSERT_TRUE(plot->AddMarker());
  plot->Markers[0].Plot = 2;
  plot->MarkerAtFrequency(160.0);
  const QImage after = plot->Render(1200, 800);
  ASSERT_NE(before, after);
  // The flag of marker 2 in S21's green just above its point.
  QPoint point;
  const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
  point = c.ToDevice(plot->LtoF(160.0f), plot->LtoS(0.6f));
  bool green = false;
  for (int dy = 2; dy < 12; ++dy) green = green || after.pixelColor(point + QPoint(0, -dy)) == QColor(0, 255, 0);
  EXPECT_TRUE(green);
  // The legend box in the plot square's top-right corner, on the background.
  const QPoint corner = c.ToDevice(1000, 1000);
  EXPECT_NE(before.copy(QRect(corner + QPoint(-300, 2), QSize(298, 40))),
            after.copy(QRect(corner + QPoint(-300, 2), QSize(298, 40))));
}

TEST_F(MarkersTest, SmithChartMarkersReadTheReflection) {
  auto chart = Open<TSmithChart>();
  ASSERT_TRUE(chart->AddMarker());
  chart->MarkerAtFrequency(150.0);
  ASSERT_EQ(chart->Markers.size(), 1u);
  EXPECT_EQ(chart->Markers[0].Frequencies, 5);
  EXPECT_EQ(chart->Readout.value(0), QStringLiteral(" 2: f = 150.000  MHz   |S[1.1]| = 0.70711  "));
  EXPECT_EQ(chart->MarkerLegend().size(), 1);  // marker 1 was never placed on the chart
  EXPECT_NE(chart->Render(600, 600), QImage());
}

TEST_F(MarkersTest, MarkerOneOutsideANarrowedBandStaysWhenChosenOnTheChartToo) {
  auto chart = Open<TSmithChart>();
  ASSERT_TRUE(chart->MarkerAtFrequency(110.0));  // marker 1 on line 1
  ASSERT_EQ(chart->ActiveFrequency, 1);
  ASSERT_TRUE(chart->AddMarker());
  // Band 150 … 200 MHz.
  SetScaleField(chart->ScaleTexts.fFmin, "150");
  SetScaleField(chart->ScaleTexts.fFmax, "200");
  chart->TakeScale();
  ASSERT_EQ(chart->BeginFrequency, 5u);
  ASSERT_TRUE(chart->SetActiveMarker(1));
  EXPECT_EQ(chart->ActiveFrequency, 1);
  EXPECT_TRUE(chart->Readout.value(2).contains(QStringLiteral("f = 110.000"))) << chart->Readout.value(2).toStdString();
  // The keys still move it inside the band.
  Key(chart.get(), Qt::Key_Right);
  EXPECT_EQ(chart->ActiveFrequency, 6);
}

TEST_F(MarkersTest, TableListsEveryElementAndCopiesRows) {
  auto plot = Open<TSModulusPlot>();
  plot->ActivePlot = 2;
  plot->MarkerAtFrequency(120.0);
  plot->AddMarker();
  plot->MarkerAtFrequency(160.0);
  const std::vector<QStringList> cells = MarkerTableCells(*plot, *Doc.Data());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].mid(0, 7), (QStringList{"№", "f, МГц", "| S |[1.1]", "|S[1.1]|, дБ", "arg S[1.1], °",
                                             "КСВ[1.1]", "Z[1.1], Ом"}));
  // A two-port's K, μ, μ′ and Gmax close each row.
  EXPECT_EQ(cells[0].size(), 2 + 4 * 3 + 2 * 2 + 4);
  // S11 = 0.5 + j0.5 at 50 Ω: −3.0103 dB, 45°, ratio 5.8284, Z = 50 + j100.
  EXPECT_EQ(cells[1].mid(0, 7), (QStringList{"1", "120.000", "0.70711", "-3.0103", "45", "5.8284", "50 + j100"}));
  EXPECT_EQ(cells[2].value(1), QStringLiteral("160.000"));
  // S22 = −j0.5: Z = 50·(1 − j0.5)/(1 + j0.5) = 30 − j40, arg S = −90°
  // (atan2, not the table window's 0 for a zero real part), ratio 3; then
  // the two-port's K, μ, μ′ and Gmax.
  EXPECT_EQ(cells[2].mid(cells[2].size() - 8, 4), (QStringList{"-6.0206", "-90", "3", "30 − j40"}));

  TMarkerTable table(nullptr);
  table.SetPlot(plot.get());
  table.show();
  EXPECT_EQ(table.PTable->accessibleName(), QStringLiteral("Таблица меток"));
  ASSERT_EQ(table.PTable->rowCount(), 2);
  // The active marker's row is chosen; Ctrl+C copies it under the header.
  EXPECT_EQ(table.PTable->selectionModel()->selectedRows().value(0).row(), 1);
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(table.PTable, &copy);
  const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], cells[0].join(QLatin1Char('\t')));
  EXPECT_EQ(lines[1], cells[2].join(QLatin1Char('\t')));
  // A row made current makes its marker active; a marker move refills the list.
  table.PTable->setCurrentCell(0, 1);
  EXPECT_EQ(plot->ActiveMarker, 1);
  plot->MarkerAtFrequency(200.0);
  EXPECT_EQ(table.PTable->item(0, 1)->text(), QStringLiteral("200.000"));
  // Hidden, it is left as it was while the markers move; shown again, it
  // lists where they are now.
  table.hide();
  plot->MarkerAtFrequency(120.0);
  EXPECT_EQ(table.PTable->item(0, 1)->text(), QStringLiteral("200.000"));
  table.show();
  EXPECT_EQ(table.PTable->item(0, 1)->text(), QStringLiteral("120.000"));
  table.PTable->selectAll();
  EXPECT_EQ(table.SelectedText().count(QLatin1Char('\n')), 3);
}

}  // namespace
