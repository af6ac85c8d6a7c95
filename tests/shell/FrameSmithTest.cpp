// The Smith chart's commands through the frame: their place in "&Установки",
// each chart window with its own options, the last choice remembered for the
// next chart, and greyed while another window is active.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>

#include "CommandTable.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/SmithChart.h"
#include "shell/Frame.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace {

const int kChartCommands[] = {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_WHOLECHART};

class FrameSmithTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, "koldran", "koldran").fileName());
    auto data = std::make_unique<TData>(1, 50.0f);
    for (int i = 0; i < 5; ++i) data->AddFrequency(100.0f + 10.0f * i, {0.1 * i, 0.2}, 0.0, 0.0, 0.0);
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
  // Opens a plot window through its command and waits until it has the focus.
  QWidget* Open(int id) {
    Frame->Command(id);
    QWidget* window = Frame->ActiveChild();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window && window->hasFocus(); }));
    return window;
  }
  void Activate(QWidget* window) {
    Frame->ClientWnd->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->hasFocus(); }));
  }
  std::unique_ptr<TMainFrame> Frame;
};

TEST_F(FrameSmithTest, ChartCommandsComeLastInTheSettingsPopup) {
  QMenu* settings = Frame->menuBar()->actions().at(4)->menu();
  ASSERT_NE(settings, nullptr);
  QStringList texts;
  for (QAction* a : settings->actions()) texts << a->text();
  // The chart's own switches.
  const qsizetype chart = texts.indexOf("Сетка Y");
  ASSERT_GE(chart, 3);
  EXPECT_EQ(texts.mid(chart, 5),
            QStringList({"Сетка Y", "Подписи", "Полярная сетка", "Окружность КСВ", "Весь годограф"}));
  // Then "Сглаживание", the frequency units (a popup of its own), the
  // amplifier circles of a two-port's chart, the limit lines of a plot and
  // the interface language (a popup of its own), and last the plots' classic look.
  EXPECT_EQ(texts.mid(chart + 5),
            QStringList({"Сглаживание", "Единицы частоты", "Круги устойчивости", "Круги усиления",
                         "Шаг кругов усиления ...", "Линии допуска ...", "Язык интерфейса",
                         "Классический вид"}));
  // Before them the items of the plots against frequency: colours, then auto-scale.
  EXPECT_EQ(texts.mid(chart - 3, 3), QStringList({"&Цвета", "Автомасштаб", "Автомасштаб при открытии"}));
  // Switches are checkable, the reset is a plain command; all greyed at start.
  for (int id : kChartCommands) {
    EXPECT_EQ(Commands().Action(id)->isCheckable(), id != CM_WHOLECHART) << id;
    EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  }
}

TEST_F(FrameSmithTest, EachChartKeepsItsOwnOptions) {
  auto* first = qobject_cast<TSmithChart*>(Open(CM_SMITH));
  ASSERT_NE(first, nullptr);
  for (int id : kChartCommands) EXPECT_TRUE(Commands().IsEnabled(id)) << id;
  Commands().Action(CM_GRIDY)->trigger();
  Commands().Action(CM_VSWRCIRCLE)->trigger();
  EXPECT_TRUE(first->IsGridY);
  EXPECT_TRUE(first->IsVswr);
  EXPECT_TRUE(Commands().IsChecked(CM_GRIDY));
  first->View = {4.0, 0.1, 0.0};

  // A new chart starts with the switches last chosen, then keeps its own.
  auto* second = qobject_cast<TSmithChart*>(Open(CM_SMITH));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsGridY);
  EXPECT_TRUE(second->IsVswr);
  EXPECT_TRUE(second->View.IsWhole());
  EXPECT_TRUE(Commands().IsChecked(CM_GRIDY));
  Commands().Action(CM_GRIDY)->trigger();
  Commands().Action(CM_POLAR)->trigger();
  Commands().Action(CM_CAPTIONS)->trigger();
  EXPECT_FALSE(second->IsGridY);
  EXPECT_TRUE(second->IsPolar);
  EXPECT_TRUE(second->IsCaption);
  EXPECT_TRUE(first->IsGridY);
  EXPECT_FALSE(first->IsPolar);
  EXPECT_EQ(Settings::Flag(SettingKey::SmithAdmittance), false);
  EXPECT_EQ(Settings::Flag(SettingKey::SmithPolar), true);
  // The plots' own switches are remembered under their own names still.
  EXPECT_EQ(Settings::Flag(SettingKey::PlotLabels), std::nullopt);

  Activate(first);
  EXPECT_TRUE(Commands().IsChecked(CM_GRIDY));
  EXPECT_TRUE(Commands().IsChecked(CM_VSWRCIRCLE));
  EXPECT_FALSE(Commands().IsChecked(CM_POLAR));
  Commands().Action(CM_GRIDY)->trigger();  // off for this one
  EXPECT_FALSE(first->IsGridY);
  EXPECT_FALSE(second->IsGridY);
  Commands().Action(CM_WHOLECHART)->trigger();
  EXPECT_TRUE(first->View.IsWhole());

  // A frequency plot with the focus greys the chart's commands.
  Open(CM_SMODULUS);
  for (int id : kChartCommands) EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  Activate(second);
  EXPECT_TRUE(Commands().IsEnabled(CM_POLAR));
  EXPECT_TRUE(Commands().IsChecked(CM_POLAR));
}

}  // namespace
