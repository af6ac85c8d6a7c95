// The measuring commands through the frame on the sample band-pass filter:
// "Полоса по уровню ..." asks for the level and remembers it, the band
// follows renormalisation and undo, the marker table lists it; "Разность с
// опорой" and "Отношение к опорной" are exclusive and end with the comparison.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "calc/ReferenceSets.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "plots/TracePlot.h"
#include "ui/Commands.h"

namespace {

const QString kFilter = QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/twoport.s2p");

class FrameMeasureTest : public TFrameFixture {
 protected:
  // Answers the level dialog with `n` dB.
  void TypeLevel(TModalDriver& driver, double n) {
    driver.Then([n](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->setDoubleValue(n);
      dialog->accept();
    });
  }
  QString Legend(TBasePlot* plot) { return plot->MarkerLegend().join(QLatin1Char('\n')); }
};

}  // namespace

TEST_F(FrameMeasureTest, BandOfTheSampleFilterFollowsTheData) {
  ASSERT_TRUE(Frame->OpenFile(kFilter));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  Frame->Command(CM_SDECIBEL);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  plot->ActivePlot = 2;
  Frame->Command(CM_PEAKMAX);  // marker 1 on the top of |S21|, 1000 MHz
  EXPECT_TRUE(Commands().IsEnabled(CM_BANDLEVEL));
  EXPECT_FALSE(Commands().IsChecked(CM_BANDLEVEL));
  EXPECT_FALSE(Commands().IsEnabled(CM_TRACEDIFF));  // nothing compared yet
  EXPECT_DOUBLE_EQ(TMainFrame::RememberedBandLevel(), 3.0);

  {
    TModalDriver driver;
    // The level offered is 3 dB; 6 typed.
    driver.Then([](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_DOUBLE_EQ(dialog->doubleValue(), 3.0);
      dialog->setDoubleValue(6.0);
      dialog->accept();
    });
    Frame->Command(CM_BANDLEVEL);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_TRUE(Commands().IsChecked(CM_BANDLEVEL));
  EXPECT_DOUBLE_EQ(TMainFrame::RememberedBandLevel(), 6.0);
  EXPECT_TRUE(Legend(plot).contains(QStringLiteral("Полоса −6 дБ от метки 1 [2.1]"))) << Legend(plot).toStdString();
  // Ticked: the command takes it away; chosen again, 3 dB typed.
  Frame->Command(CM_BANDLEVEL);
  EXPECT_FALSE(plot->Functions.Band);
  EXPECT_FALSE(Legend(plot).contains(QStringLiteral("Полоса")));
  {
    TModalDriver driver;
    TypeLevel(driver, 3.0);
    Frame->Command(CM_BANDLEVEL);
    EXPECT_TRUE(driver.Done());
  }
  const QString at50 = Legend(plot);
  EXPECT_TRUE(at50.contains(QStringLiteral("fн = 906.604 MHz"))) << at50.toStdString();
  EXPECT_TRUE(at50.contains(QStringLiteral("Q (f0 геом. / Δf) = 5.0978")));
  EXPECT_TRUE(plot->accessibleDescription().contains(QStringLiteral("fв = 1102.742 MHz")));

  // The marker table lists the figures, its copy too.
  Frame->Command(CM_MARKERTABLE);
  TMarkerTable* table = Frame->findChild<TMarkerTable*>();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->SelectedText().contains(QStringLiteral("Δf\t196.137 MHz"))) << table->SelectedText().toStdString();

  // Renormalised to 75 Ω the filter is mismatched: other figures; undo brings them back.
  {
    TModalDriver driver;
    driver.Then([](QWidget* m) {
      m->findChild<QLineEdit*>("id6823")->setText("75");
      m->findChild<QPushButton*>("id1")->click();
    });
    Frame->Command(CM_CHANGEBASE);
    EXPECT_TRUE(driver.Done());
  }
  const QString at75 = Legend(plot);
  EXPECT_TRUE(at75.contains(QStringLiteral("Полоса −3 дБ от метки 1 [2.1]")));
  EXPECT_FALSE(at75.contains(QStringLiteral("fн = 906.604 MHz"))) << at75.toStdString();
  EXPECT_TRUE(table->SelectedText().contains(QStringLiteral("fн\t"))) << table->SelectedText().toStdString();
  EXPECT_FALSE(table->SelectedText().contains(QStringLiteral("906.604")));
  Frame->Command(CM_UNDO);
  EXPECT_EQ(Legend(plot), at50);
  EXPECT_TRUE(table->SelectedText().contains(QStringLiteral("fн\t906.604 MHz")));
}

TEST_F(FrameMeasureTest, BandStaysWithItsMarkerUntilAskedAgain) {
  ASSERT_TRUE(Frame->OpenFile(kFilter));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  Frame->Command(CM_SDECIBEL);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  plot->ActivePlot = 2;
  Frame->Command(CM_PEAKMAX);  // marker 1 on the top of |S21|, 1000 MHz
  const auto askBand = [&] {
    TModalDriver driver;
    TypeLevel(driver, 3.0);
    Frame->Command(CM_BANDLEVEL);
    EXPECT_TRUE(driver.Done());
  };
  askBand();
  const QString fromOne = Legend(plot);
  ASSERT_TRUE(fromOne.contains(QStringLiteral("Полоса −3 дБ от метки 1 [2.1]"))) << fromOne.toStdString();
  ASSERT_TRUE(fromOne.contains(QStringLiteral("fн = 906.604 MHz")));

  // Markers for the ripple: added (each active in turn) and moved; the band stays at marker 1.
  Frame->Command(CM_ADDMARKER);
  Frame->Command(CM_ADDMARKER);
  ASSERT_EQ(plot->ActiveMarker, 3);
  ASSERT_TRUE(Frame->MarkerAtFrequencyText(plot, QStringLiteral("1200")));
  Frame->Command(CM_RIPPLE);
  const QString withMarkers = Legend(plot);
  EXPECT_TRUE(withMarkers.contains(QStringLiteral("Полоса −3 дБ от метки 1 [2.1]: уровень -3.8682 дБ")))
      << withMarkers.toStdString();
  EXPECT_TRUE(withMarkers.contains(QStringLiteral("fн = 906.604 MHz")));
  EXPECT_TRUE(withMarkers.contains(QStringLiteral("fв = 1102.742 MHz")));
  EXPECT_TRUE(withMarkers.contains(QStringLiteral("Неравномерность 1–3")));

  // Asked again (off, then on) with marker 3 active: from marker 3 now.
  Frame->Command(CM_BANDLEVEL);
  askBand();
  const QString fromThree = Legend(plot);
  EXPECT_TRUE(fromThree.contains(QStringLiteral("Полоса −3 дБ от метки 3 [2.1]"))) << fromThree.toStdString();
  EXPECT_FALSE(fromThree.contains(QStringLiteral("fн = 906.604 MHz")));
  // Marker 3 removed: the band says so rather than moving to another marker.
  Frame->Command(CM_REMOVEMARKER);
  EXPECT_TRUE(Legend(plot).contains(QStringLiteral("Полоса: метка 3 снята"))) << Legend(plot).toStdString();
}

TEST_F(FrameMeasureTest, TraceModesAreExclusiveAndEndWithTheComparison) {
  ASSERT_TRUE(Frame->OpenFile(kFilter));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  Frame->Command(CM_SDECIBEL);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  const double plain = plot->MarkerValue(2, 50);
  EXPECT_NEAR(plain, -0.86819, 1e-4);
  // Compared with itself: 0 dB everywhere.
  ASSERT_TRUE(Frame->AddReferences({kFilter}));
  EXPECT_TRUE(Commands().IsEnabled(CM_TRACEDIFF));
  EXPECT_TRUE(Commands().IsEnabled(CM_TRACERATIO));
  Frame->Command(CM_TRACEDIFF);
  EXPECT_TRUE(Commands().IsChecked(CM_TRACEDIFF));
  EXPECT_EQ(plot->MarkerValue(2, 50), 0.0);
  EXPECT_EQ(plot->MarkerValue(0, 10), 0.0);
  Frame->Command(CM_TRACERATIO);
  EXPECT_TRUE(Commands().IsChecked(CM_TRACERATIO));
  EXPECT_FALSE(Commands().IsChecked(CM_TRACEDIFF));
  EXPECT_EQ(TraceModeOf(*plot), TTraceMode::Ratio);
  // Chosen again: off, the plain curves.
  Frame->Command(CM_TRACERATIO);
  EXPECT_FALSE(Commands().IsChecked(CM_TRACERATIO));
  EXPECT_EQ(plot->MarkerValue(2, 50), plain);
  // On again, then the comparison removed: plain again and the commands grey.
  Frame->Command(CM_TRACEDIFF);
  EXPECT_EQ(TraceModeOf(*plot), TTraceMode::Difference);
  Frame->Command(CM_UNCOMPARE);
  EXPECT_EQ(TraceModeOf(*plot), TTraceMode::Plain);
  EXPECT_EQ(plot->MarkerValue(2, 50), plain);
  EXPECT_FALSE(Commands().IsEnabled(CM_TRACEDIFF));
  EXPECT_FALSE(Commands().IsChecked(CM_TRACEDIFF));
}
