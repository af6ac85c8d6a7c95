// "Линии допуска ..." through the frame: the dialog sets the active plot's
// limit lines, and the verdict follows the data through renormalisation and
// undo.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include "CommandTable.h"
#include "data/Data.h"
#include "dialogs/LimitDialog.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotLimits.h"
#include "shell/Frame.h"
#include "shell/ModalDriver.h"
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
