// The marker commands through the frame: keys of the menu reach the active
// plot, a typed frequency that is not one changes nothing, and the marker
// table follows the active plot window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableWidget>
#include <QTest>

#include "CommandTable.h"
#include "Strings.h"
#include "FrameFixture.h"
#include "dialogs/ScaleDialog.h"
#include "document/Document.h"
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
  TBasePlot* modul = OpenPlot(CM_SMODULUS);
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
  EXPECT_EQ(modul->Markers[1].Frequencies, 8);

  // A text that is not a frequency: a message, and the marker stays when
  // the dialog is left with "Возврат".
  {
    TModalDriver driver;
    driver.Then([](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->setTextValue(QStringLiteral("2 ТГц"));
      dialog->accept();
    });
    driver.Answer(QMessageBox::Ok);
    driver.Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    Frame->Command(CM_MARKERAT);
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(driver.Texts.size(), 1);
    EXPECT_TRUE(driver.Texts[0].startsWith(QStringLiteral("\"2 ТГц\" не частота.")));
  }
  EXPECT_EQ(modul->Markers[1].Frequencies, 8);
  EXPECT_TRUE(Frame->MarkerAtFrequencyText(modul, QStringLiteral(" 210,0 ")));
  EXPECT_EQ(modul->Markers[1].Frequencies, 2);  // 200 MHz

  // The marker table lists this plot, then the next plot made active.
  Frame->Command(CM_MARKERTABLE);
  TMarkerTable* table = Frame->findChild<TMarkerTable*>();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Plot(), modul);
  EXPECT_EQ(table->PTable->rowCount(), 2);  // marker 1 never placed
  TBasePlot* fase = OpenPlot(CM_SPHASE);
  ASSERT_NE(fase, nullptr);
  EXPECT_EQ(table->Plot(), fase);
  EXPECT_EQ(table->PTable->rowCount(), 0);
  Frame->Command(CM_ADDMARKER);
  EXPECT_EQ(table->PTable->rowCount(), 1);
}

TEST_F(FrameMarkersTest, MarkerFrequencyTakesUnitsAndAMistypeStaysInTheDialog) {
  ASSERT_TRUE(Frame->OpenFile(Write("two.dev", TwoPort(50.0f, 9))));  // 100 … 500 MHz
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TBasePlot* modul = OpenPlot(CM_SMODULUS);
  ASSERT_NE(modul, nullptr);
  // As on the command line; a bare number is MHz, a comma a decimal point.
  const struct {
    const char* Typed;
    int Line;
  } cases[] = {{"0.3GHz", 4}, {"150000 kHz", 1}, {"450", 7}, {"2,5e2 МГц", 3}, {"0.2 ггц", 2}, {"5e8Hz", 8}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Frame->MarkerAtFrequencyText(modul, QString::fromUtf8(c.Typed))) << c.Typed;
    EXPECT_EQ(modul->ActiveFrequency, c.Line) << c.Typed;
  }

  // A mistype: the message, then the dialog again with the text selected;
  // mended, it is taken.
  TModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(QStringLiteral("35O MHz"));
    dialog->accept();
  });
  driver.Answer(QMessageBox::Ok);
  QString selected;
  bool open = false;
  driver.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    open = dialog->isVisible();
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    selected = edit->selectedText();
    dialog->setTextValue(QStringLiteral("0.35 GHz"));
    dialog->accept();
  });
  Frame->Command(CM_MARKERAT);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(driver.Unexpected.isEmpty());
  ASSERT_EQ(driver.Texts.size(), 1);
  EXPECT_TRUE(driver.Texts[0].startsWith(QStringLiteral("\"35O MHz\" не частота."))) << driver.Texts[0].toStdString();
  EXPECT_TRUE(open);
  EXPECT_EQ(selected, QStringLiteral("35O MHz"));
  EXPECT_EQ(modul->ActiveFrequency, 5);  // 350 MHz
}

TEST_F(FrameMarkersTest, SelectingMarkerOneNeverMovesIt) {
  // The 75–110 GHz sample, 100 MHz apart: marker 1 at 80 075 MHz sits on
  // the 80 100 MHz line, outside the band 88–105 GHz chosen afterwards.
  ASSERT_TRUE(Frame->OpenFile(QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/wband.s2p")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TBasePlot* db = OpenPlot(CM_SDECIBEL);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(Frame->MarkerAtFrequencyText(db, QStringLiteral("80075")));
  const int line = db->ActiveFrequency;
  ASSERT_FLOAT_EQ(Frame->Doc->Data()->Mhz(line), 80100.0f);
  Frame->Command(CM_ADDMARKER);
  ASSERT_TRUE(Frame->MarkerAtFrequencyText(db, QStringLiteral("95000")));
  ASSERT_TRUE(db->ToggleDelta());
  SetScaleField(db->ScaleTexts.fFmin, "88000");
  SetScaleField(db->ScaleTexts.fFmax, "105000");
  SetScaleField(db->ScaleTexts.fSmin, "-40");
  SetScaleField(db->ScaleTexts.fSmax, "0");
  db->TakeScale();
  ASSERT_GT(db->BeginFrequency, unsigned(line));
  const auto deltaF = [&] { return db->MarkerReadings().back().DeltaF; };
  EXPECT_DOUBLE_EQ(deltaF(), 14900.0);

  // F6 makes marker 1 active where it stands.
  Frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  QTest::keyClick(db, Qt::Key_F6);
  ASSERT_EQ(db->ActiveMarker, 1);
  EXPECT_EQ(db->ActiveFrequency, line);
  EXPECT_DOUBLE_EQ(deltaF(), 14900.0);
  EXPECT_TRUE(db->Readout.value(0).startsWith(QStringLiteral(" f = 80100.000  MHz"))) << db->Readout.value(0).toStdString();

  // So does its row in the marker table.
  Frame->Command(CM_MARKERTABLE);
  TMarkerTable* table = Frame->findChild<TMarkerTable*>();
  ASSERT_NE(table, nullptr);
  db->SetActiveMarker(2);
  table->PTable->setCurrentCell(0, 1);
  ASSERT_EQ(db->ActiveMarker, 1);
  EXPECT_EQ(db->ActiveFrequency, line);
  EXPECT_EQ(table->PTable->item(0, 1)->text(), QStringLiteral("80100.000"));
  EXPECT_DOUBLE_EQ(deltaF(), 14900.0);

  // A typed frequency outside the band stays where it was typed, as for marker 2.
  ASSERT_TRUE(Frame->MarkerAtFrequencyText(db, QStringLiteral("76000")));
  EXPECT_FLOAT_EQ(Frame->Doc->Data()->Mhz(db->ActiveFrequency), 76000.0f);
  db->SetActiveMarker(2);
  ASSERT_TRUE(Frame->MarkerAtFrequencyText(db, QStringLiteral("109000")));
  EXPECT_FLOAT_EQ(db->Markers[0].At, 109000.0f);
  EXPECT_DOUBLE_EQ(deltaF(), 33000.0);
}

TEST_F(FrameMarkersTest, EscapeClosesTheMarkerTableAndAsksNothing) {
  ASSERT_TRUE(Frame->OpenFile(Write("two.dev", TwoPort(50.0f, 9))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TBasePlot* modul = OpenPlot(CM_SMODULUS);
  ASSERT_NE(modul, nullptr);
  Frame->Command(CM_ADDMARKER);
  Frame->Command(CM_MARKERTABLE);
  TMarkerTable* table = Frame->findChild<TMarkerTable*>();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(table));
  table->PTable->setFocus();
  TModalDriver driver;
  driver.Answer(QMessageBox::No);
  QTest::keyClick(table->PTable, Qt::Key_Escape);
  EXPECT_TRUE(driver.Texts.isEmpty()) << driver.Texts.value(0).toStdString();
  EXPECT_FALSE(table->isVisible());
  EXPECT_NE(Frame->Doc->Data(), nullptr);
  // On the plot, Esc still asks whether to quit.
  Frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  QTest::keyClick(modul, Qt::Key_Escape);
  ASSERT_EQ(driver.Texts.size(), 1);
  EXPECT_EQ(driver.Texts[0], "Вы хотите закончить \n    работу ?");
  // The table comes back with the same markers.
  Frame->Command(CM_MARKERTABLE);
  EXPECT_TRUE(table->isVisible());
  EXPECT_EQ(table->PTable->rowCount(), 1);
}

TEST_F(FrameMarkersTest, MarkerFrequencyIsAskedInTheUnitThePlotShows) {
  ASSERT_TRUE(Frame->OpenFile(QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/wband.s2p")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TBasePlot* db = OpenPlot(CM_SDECIBEL);
  ASSERT_NE(db, nullptr);
  struct {
    TFrequencyUnit unit;
    const char *typed, *label;
  } cases[] = {{TFrequencyUnit::MHz, "80075", "Частота, МГц:"}, {TFrequencyUnit::GHz, "90.07", "Частота, ГГц:"}};
  for (const auto& c : cases) {
    Frame->SetFrequencyUnit(c.unit);
    QString label;
    TModalDriver driver;
    driver.Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QInputDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      label = dialog->labelText();
      dialog->setTextValue(QString::fromLatin1(c.typed));
      dialog->accept();
    });
    Frame->Command(CM_MARKERAT);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(label, QString::fromUtf8(c.label));
  }
  // 90.07 GHz lands on the 90 100 MHz line, not on a line near 90 MHz.
  EXPECT_FLOAT_EQ(Frame->Doc->Data()->Mhz(db->ActiveFrequency), 90100.0f);
  Frame->SetFrequencyUnit(TFrequencyUnit::MHz);
}

// The marker table reads one plot window and that window's data: another
// file opened closes the window and leaves the list empty, under the plain
// title; data changed in place are read again at once.
TEST_F(FrameMarkersTest, MarkerTableFollowsItsWindowAndItsData) {
  const QString other = Write("other.dev", TwoPort(50.0f, 59));  // 100 … 3000 MHz
  const QString plain = QString::fromUtf8(LoadString(kMarkerTableTitle));
  for (int kind : {CM_SMITH, CM_TIMEDOMAIN}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Frame->OpenFile(QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/fet.s2p")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
    TBasePlot* plot = OpenPlot(kind);
    ASSERT_NE(plot, nullptr);
    if (kind == CM_SMITH)
      ASSERT_TRUE(Frame->MarkerAtFrequencyText(plot, QStringLiteral("20000")));
    else
      Frame->Command(CM_ADDMARKER);
    Frame->Command(CM_MARKERTABLE);
    TMarkerTable* table = Frame->findChild<TMarkerTable*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Plot(), plot);
    ASSERT_GE(table->PTable->rowCount(), 1);
    EXPECT_EQ(table->windowTitle(), plain + QStringLiteral(" — ") + plot->windowTitle());
    if (kind == CM_SMITH) {
      EXPECT_EQ(table->PTable->item(0, 1)->text(), QStringLiteral("20000.000"));
      // The marker's line changed in place: its |S11| is read again.
      const int line = plot->ActiveFrequency;
      int column = -1;
      for (int c = 0; c < table->PTable->columnCount(); ++c)
        if (table->PTable->horizontalHeaderItem(c)->text() == QStringLiteral("|S[1.1]|, дБ")) column = c;
      ASSERT_GE(column, 0);
      Frame->Doc->Data()->Matrix[0][line] = TComplexPoint{0.1f, 0.0f};
      Frame->Doc->NotifyDataChanged();
      EXPECT_EQ(table->PTable->item(0, column)->text(), QStringLiteral("-20"));
    }
    ASSERT_TRUE(Frame->OpenFile(other));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table->Plot(), nullptr);
    EXPECT_EQ(table->PTable->rowCount(), 0);
    EXPECT_EQ(table->windowTitle(), plain);
    table->hide();
  }
}

}  // namespace
