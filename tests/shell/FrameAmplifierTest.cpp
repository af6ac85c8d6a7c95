// The amplifier commands through the frame: the two plots enabled for
// two-port data only and open at most once, the chart's circle switches
// for the active chart of a two-port, the step remembered for new charts.
#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTest>

#include "CommandTable.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/AmplifierPlots.h"
#include "plots/SmithChart.h"
#include "shell/Frame.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

namespace {

void MakeData(TDocument& doc, std::uint16_t countPlots) {
  auto data = std::make_unique<TData>(countPlots, 50.0f);
  for (int i = 0; i < 5; ++i) data->AddFrequency(100.0f + 10.0f * i, {0.5, 0.1 * i}, 0.05, 3.0, 0.4);
  data->CountFrequency = 5;
  doc.SetData(std::move(data));
}

class FrameAmplifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, "koldran", "koldran").fileName());
    Frame = std::make_unique<TMainFrame>();
    MakeData(*Frame->Doc, 4);
    Frame->show();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
    Frame->SetInitState();
  }
  void TearDown() override {
    Frame.reset();
  }
  QWidget* Open(int id) {
    Frame->Command(id);
    QWidget* window = Frame->ActiveChild();
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window && window->hasFocus(); }));
    return window;
  }
  std::unique_ptr<TMainFrame> Frame;
};

TEST_F(FrameAmplifierTest, PlotsOpenOnceForTwoPortDataOnly) {
  EXPECT_TRUE(Commands().IsEnabled(CM_STABILITYPLOT));
  EXPECT_TRUE(Commands().IsEnabled(CM_GAINPLOT));
  QWidget* stability = Open(CM_STABILITYPLOT);
  ASSERT_NE(dynamic_cast<TStabilityPlot*>(stability), nullptr);
  EXPECT_EQ(stability->windowTitle(), QString::fromUtf8("Устойчивость (K, μ)"));
  EXPECT_FALSE(Commands().IsEnabled(CM_STABILITYPLOT));
  // New data while the window stays open (as a receipt over D-Bus leaves it).
  Frame->SetInitState();
  EXPECT_FALSE(Commands().IsEnabled(CM_STABILITYPLOT));
  EXPECT_TRUE(Commands().IsEnabled(CM_GAINPLOT));
  stability->parentWidget()->close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Commands().IsEnabled(CM_STABILITYPLOT); }));
  // A one-port greys both.
  MakeData(*Frame->Doc, 1);
  Frame->SetInitState();
  EXPECT_FALSE(Commands().IsEnabled(CM_STABILITYPLOT));
  EXPECT_FALSE(Commands().IsEnabled(CM_GAINPLOT));
}

TEST_F(FrameAmplifierTest, ChartCircleSwitchesActOnTheActiveChart) {
  for (int id : {CM_STABILITYCIRCLES, CM_GAINCIRCLES, CM_GAINCIRCLESTEP}) EXPECT_FALSE(Commands().IsEnabled(id));
  auto* chart = qobject_cast<TSmithChart*>(Open(CM_SMITH));
  ASSERT_NE(chart, nullptr);
  for (int id : {CM_STABILITYCIRCLES, CM_GAINCIRCLES, CM_GAINCIRCLESTEP}) EXPECT_TRUE(Commands().IsEnabled(id));
  Commands().Action(CM_STABILITYCIRCLES)->trigger();
  EXPECT_TRUE(chart->IsStabilityCircles);
  EXPECT_TRUE(Commands().IsChecked(CM_STABILITYCIRCLES));
  Commands().Action(CM_GAINCIRCLES)->trigger();
  EXPECT_TRUE(chart->IsGainCircles);
  EXPECT_TRUE(chart->accessibleDescription().contains(QString::fromUtf8("Gmax = ")));
  // The step reaches the chart and is remembered for the next one.
  ASSERT_TRUE(chart->SetGainCircleStep(5));
  EXPECT_EQ(chart->GainCircleStep, 0.5);
  EXPECT_FALSE(chart->SetGainCircleStep(0));  // no step: refused
  EXPECT_EQ(chart->GainCircleStep, 0.5);
  Settings::SetNumber(SettingKey::AmplifierGainStep, 25);
  auto* next = qobject_cast<TSmithChart*>(Open(CM_SMITH));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GainCircleStep, 2.5);
  EXPECT_FALSE(next->IsStabilityCircles);
  EXPECT_FALSE(Commands().IsChecked(CM_STABILITYCIRCLES));
  // A frequency plot with the focus greys them.
  Open(CM_SMODULUS);
  EXPECT_FALSE(Commands().IsEnabled(CM_STABILITYCIRCLES));
}

}  // namespace
