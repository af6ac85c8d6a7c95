// The marker commands through the frame: keys of the menu reach the active
// plot, a typed frequency that is not one changes nothing, and the marker
// table follows the active plot window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QMdiArea>
#include <QTableWidget>
#include <QTest>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "shell/ModalDriver.h"
#include "ui/Commands.h"

namespace {

class FrameMarkersTest : public TFrameFixture {
 protected:
  TBasePlot* OpenPlot(int command) {
    Frame->Command(command);
    auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
    EXPECT_NE(plot, nullptr);
    return plot;
  }
};

TEST_F(FrameMarkersTest, CommandsReachTheActivePlotAndTheTableFollowsIt) {
  ASSERT_TRUE(Frame->OpenFile(Write("two.dev", TwoPort(50.0f, 9))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TBasePlot* modul = OpenPlot(CM_SMODUL);
  ASSERT_NE(modul, nullptr);
  // The menu entries sit after the two marker modes, with their keys.
  QAction* add = Commands().Action(CM_ADDMARKER);
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->isEnabled());
  EXPECT_EQ(add->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
  Frame->Command(CM_ADDMARKER);
  Frame->Command(CM_ADDMARKER);
  ASSERT_EQ(modul->Markers.size(), 2u);
  EXPECT_EQ(modul->ActiveMarker, 3);
  Frame->Command(CM_PEAKMAX);  // |S11| = 0.1·i grows: the last line
  EXPECT_EQ(modul->Markers[1].Frequence, 8);

  // A text that is not a frequency: a message, and the marker stays.
  {
    TModalDriver driver;
    driver.Then([](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->setTextValue(QStringLiteral("2 ГГц"));
      dialog->accept();
    });
    driver.Answer(QMessageBox::Ok);
    Frame->Command(CM_MARKERAT);
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_TRUE(driver.Texts[0].startsWith(QStringLiteral("\"2 ГГц\" не частота.")));
  }
  EXPECT_EQ(modul->Markers[1].Frequence, 8);
  EXPECT_TRUE(Frame->MarkerAtFrequenceText(modul, QStringLiteral(" 210,0 ")));
  EXPECT_EQ(modul->Markers[1].Frequence, 2);  // 200 MHz

  // The marker table lists this plot, then the next plot made active.
  Frame->Command(CM_MARKERTABLE);
  TMarkerTable* table = Frame->findChild<TMarkerTable*>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Plot(), modul);
  EXPECT_EQ(table->PTable->rowCount(), 2);  // marker 1 never placed
  TBasePlot* fase = OpenPlot(CM_SFASE);
  ASSERT_NE(fase, nullptr);
  EXPECT_EQ(table->Plot(), fase);
  EXPECT_EQ(table->PTable->rowCount(), 0);
  Frame->Command(CM_ADDMARKER);
  EXPECT_EQ(table->PTable->rowCount(), 1);
}

}  // namespace
