// "Линии допуска ..." through the frame: the dialog sets the active plot's
// limit lines, and the verdict follows the data through renormalisation and
// undo; a mask of several quantities is shared by the plots.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "CommandTable.h"
#include "data/Data.h"
#include "dialogs/LimitDialog.h"
#include "files/DataFile.h"
#include "files/LimitFile.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotLimits.h"
#include "shell/Frame.h"
#include "shell/ModalDriver.h"
#include "shell/StatusLine.h"
#include "ui/Commands.h"

namespace {

class FrameLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, "koldran", "koldran").fileName());
    // A matched two-port at 50 ohms: S11 = S22 = 0, S21 = S12 = 0.5 (−6.02 dB).
    auto data = std::make_unique<TData>(4, 50.0f);
    for (int i = 0; i < 5; ++i) data->AddFrequency(100.0f + 10.0f * i, 0.0, 0.5, 0.5, 0.0);
    data->CountFrequency = 5;
    Frame = std::make_unique<TMainFrame>();
    Frame->Doc->SetData(std::move(data));
    Frame->show();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  }
  void TearDown() override {
    Frame.reset();
  }
  std::unique_ptr<TMainFrame> Frame;
};

}  // namespace

TEST_F(FrameLimitsTest, TheDialogSetsThePlotsLimitsAndTheVerdictFollowsTheData) {
  EXPECT_FALSE(Commands().IsEnabled(CM_LIMITLINES));
  Frame->Command(CM_SDECIBEL);
  auto* plot = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return plot->hasFocus(); }));
  EXPECT_TRUE(Commands().IsEnabled(CM_LIMITLINES));

  // A lower limit of −6.5 dB on S21 over the whole band.
  TLimitSegment s;
  s.Element = 2;
  s.Kind = TLimitKind::Lower;
  s.F1 = 100;
  s.F2 = 140;
  s.Y1 = s.Y2 = -6.5;
  TModalDriver driver;
  driver.Then([&](QWidget* m) {
    auto* dialog = qobject_cast<TLimitDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Table->rowCount(), 0);
    dialog->SetRows({s});
    dialog->accept();
  });
  Frame->Command(CM_LIMITLINES);
  ASSERT_TRUE(driver.Done());
  ASSERT_EQ(plot->Limits, TLimitLines{s});
  ASSERT_TRUE(PlotLimitVerdict(*plot));
  EXPECT_TRUE(PlotLimitVerdict(*plot)->Pass);

  // Renormalised to 20 ohms the two-port is mismatched and S21 drops below −6.5 dB.
  driver.Then([](QWidget* m) {
    m->findChild<QLineEdit*>("id6823")->setText("20");
    m->findChild<QPushButton*>("id1")->click();
  });
  Frame->Command(CM_CHANGEBASE);
  ASSERT_TRUE(driver.Done());
  ASSERT_TRUE(PlotLimitVerdict(*plot));
  EXPECT_FALSE(PlotLimitVerdict(*plot)->Pass);
  EXPECT_TRUE(plot->accessibleDescription().contains(QStringLiteral("\nНЕ ГОДЕН\n")))
      << plot->accessibleDescription().toStdString();
  // Undone: good again; the limits stay with the window.
  Frame->Command(CM_UNDO);
  ASSERT_TRUE(PlotLimitVerdict(*plot));
  EXPECT_TRUE(PlotLimitVerdict(*plot)->Pass);
  EXPECT_EQ(plot->Limits, TLimitLines{s});

  // Cancelled, the dialog changes nothing.
  driver.Then([](QWidget* m) {
    auto* dialog = qobject_cast<TLimitDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Table->rowCount(), 1);
    dialog->SetRows({});
    dialog->reject();
  });
  Frame->Command(CM_LIMITLINES);
  ASSERT_TRUE(driver.Done());
  EXPECT_EQ(plot->Limits, TLimitLines{s});
}

// A mask of several quantities is loaded whole: each plot shows its own
// segments, the status line judges them all as `koldran --check` does, and
// the mask stays for the next unit's file.
TEST_F(FrameLimitsTest, TheWholeMaskIsLoadedJudgedAndKeptForTheNextFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mask = dir.filePath(QStringLiteral("mask.lim"));
  {
    QFile file(mask);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // S21 is 0.5 (−6.02 dB): the dB line passes, the |S| line fails.
    file.write("koldran-limits 1\nS21 lower db 100 -6.5 140 -6.5\nS11 upper vswr 100 1.5 140 1.5\n"
               "S21 upper mag 100 0.48 140 0.48\n");
  }
  const TLimitParse parsed = ReadLimitFile(mask.toStdString());
  ASSERT_TRUE(parsed);
  Frame->Command(CM_SDECIBEL);
  auto* db = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(db, nullptr);
  TModalDriver driver;
  driver.Then([&](QWidget* m) {
    auto* dialog = qobject_cast<TLimitDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    QString error, note;
    ASSERT_TRUE(dialog->LoadFrom(mask, error, note)) << error.toStdString();
    EXPECT_EQ(dialog->Table->rowCount(), 1);
    dialog->accept();
  });
  Frame->Command(CM_LIMITLINES);
  ASSERT_TRUE(driver.Done());
  EXPECT_EQ(Frame->Doc->Limits(), parsed.Lines);
  ASSERT_EQ(db->Limits, TLimitLines{parsed.Lines[0]});
  ASSERT_TRUE(PlotLimitVerdict(*db));
  EXPECT_TRUE(PlotLimitVerdict(*db)->Pass);  // its own segment, but the mask fails
  EXPECT_TRUE(PlotLimitText(*db).startsWith(QStringLiteral("НЕ ГОДЕН\n"))) << PlotLimitText(*db).toStdString();
  // The status line: the verdict of `--check` on the same mask and data.
  std::string fault;
  const std::optional<TLimitVerdict> check = JudgeLimits(parsed.Lines, *Frame->Doc->Data(), fault);
  ASSERT_TRUE(check);
  EXPECT_FALSE(check->Pass);
  EXPECT_EQ(Frame->PlotLine->GetVerdict(), QStringLiteral("Допуски: НЕ ГОДЕН"));
  EXPECT_TRUE(Frame->PlotLine->accessibleDescription().endsWith(QStringLiteral("\nДопуски: НЕ ГОДЕН")));
  // The |S| plot and the КСВ plot show theirs.
  Frame->Command(CM_SMODULUS);
  auto* modulus = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(modulus, nullptr);
  EXPECT_EQ(modulus->Limits, TLimitLines{parsed.Lines[2]});
  ASSERT_TRUE(PlotLimitVerdict(*modulus));
  EXPECT_FALSE(PlotLimitVerdict(*modulus)->Pass);
  Frame->Command(CM_SVSWR);
  auto* vswr = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(vswr, nullptr);
  EXPECT_EQ(vswr->Limits, TLimitLines{parsed.Lines[1]});

  // The next unit (S21 = 0.475, −6.47 dB) passes the whole mask, which stayed.
  auto next = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < 5; ++i) next->AddFrequency(100.0f + 10.0f * i, 0.0, 0.475, 0.475, 0.0);
  next->CountFrequency = 5;
  const QString unit = dir.filePath(QStringLiteral("unit2.dev"));
  ASSERT_TRUE(WriteDataFile(*next, unit.toStdString()));
  ASSERT_TRUE(Frame->OpenFile(unit));
  EXPECT_EQ(Frame->Doc->Limits(), parsed.Lines);
  EXPECT_EQ(Frame->PlotLine->GetVerdict(), QStringLiteral("Допуски: ГОДЕН"));
  Frame->Command(CM_SDECIBEL);
  db = qobject_cast<TBasePlot*>(Frame->ActiveChild());
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->Limits, TLimitLines{parsed.Lines[0]});
  EXPECT_TRUE(PlotLimitText(*db).startsWith(QStringLiteral("ГОДЕН\n"))) << PlotLimitText(*db).toStdString();

  // Emptied in the dialog, the mask is gone from the status line as well.
  driver.Then([](QWidget* m) {
    auto* dialog = qobject_cast<TLimitDialog*>(m);
    ASSERT_NE(dialog, nullptr);
    dialog->SetRows({});
    dialog->accept();
  });
  Frame->Command(CM_LIMITLINES);
  ASSERT_TRUE(driver.Done());
  EXPECT_EQ(Frame->Doc->Limits().size(), 2u);  // the other plots' segments stay
  EXPECT_TRUE(db->Limits.empty());
}
