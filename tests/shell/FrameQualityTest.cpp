// The window "Качество данных" and the mending commands through the frame:
// metrics, grades and failing lines of a small amplifier two-port; each
// mending one undo step after which the metric is good, undone by "Отменить".
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include "CommandTable.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/QualityPlots.h"
#include "plots/QualityWindow.h"
#include "shell/Frame.h"
#include "shell/StatusLine.h"
#include "ui/Commands.h"

namespace {

// 100 … 300 MHz: a passive, reciprocal pad (S21 = S12 = 0.5) on the first
// three lines, an amplifier (S21 = 3, S12 = 0.05) on the last two; noise
// parameters at 100 MHz.
std::unique_ptr<TData> Amplifier() {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < 5; ++i) {
    const bool gain = i >= 3;
    data->AddFrequency(100.0f + 50.0f * i, 0.1, gain ? 0.05 : 0.5, gain ? 3.0 : 0.5, 0.1);
  }
  // CountFrequency is set by hand after the lines are added; every figure the tests check assumes
  // five lines.
  data->CountFrequency = 5;
  // The single noise entry is what the mending test expects to vanish on mending and to return on
  // undo.
  data->Noise.push_back({100e6, 1.0, 0.3, 20.0, 10.0});
  return data;
}

class FrameQualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deletes the user's stored settings file first, so values remembered by earlier runs cannot
    // change what a test sees.
    QFile::remove(QSettings(QSettings::NativeFormat, QSettings::UserScope, "koldran", "koldran").fileName());
    Frame = std::make_unique<TMainFrame>();
    Frame->Doc->SetData(Amplifier());
    Frame->show();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
    // The data set is installed before the window is shown, and the command states are refreshed
    // afterwards; CM_QUALITY and the mending commands are checked against the state that
    // UpdateNetworkCommands leaves.
    Frame->SetInitState();
    Frame->UpdateNetworkCommands();
  }
  void TearDown() override { Frame.reset(); }
  // Triggers the menu action itself and takes the frame's active child; it uses EXPECT rather than
  // ASSERT because it returns a value, so callers must assert on a null result.
  TQualityWindow* Open() {
    EXPECT_TRUE(Commands().IsEnabled(CM_QUALITY));
    Commands().Action(CM_QUALITY)->trigger();
    auto* window = qobject_cast<TQualityWindow*>(Frame->ActiveChild());
    EXPECT_NE(window, nullptr);
    return window;
  }
  std::unique_ptr<TMainFrame> Frame;
};

TEST_F(FrameQualityTest, ShowsGradesFailingLinesAndPlots) {
  TQualityWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Качество данных"));
  // Two lines of five fail both, each weighing (3 − 1)/0.1 = 20 lines: 0 %.
  EXPECT_EQ(window->Quality().Passivity.Metric, 0.0);
  EXPECT_EQ(window->findChild<QLabel*>("QualityValue0")->text(), "0.000 %");
  EXPECT_EQ(window->GradeLabel(0)->text(), QString::fromUtf8("плохо"));
  // The red colour is checked together with the accessible description, which repeats the grade in
  // words.
  EXPECT_EQ(window->GradeLabel(0)->palette().color(QPalette::WindowText), QColor(0xc0, 0x00, 0x00));
  EXPECT_EQ(window->GradeLabel(1)->text(), QString::fromUtf8("плохо"));
  EXPECT_EQ(window->GradeLabel(0)->accessibleDescription(), QString::fromUtf8("плохо"));
  QTableWidget* list = window->FailingList();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->item(0, 0)->text(), "250");
  EXPECT_EQ(list->item(1, 0)->text(), "300");
  EXPECT_TRUE(list->item(0, 1)->text().startsWith("3.0")) << list->item(0, 1)->text().toStdString();
  // 2.95 equals |S21 − S12| = 3 − 0.05 on the 250 MHz line.
  EXPECT_EQ(list->item(0, 2)->text(), "2.95");
  // σmax(f) has its curve; a marker command reaches the plot with the focus.
  ASSERT_EQ(window->SigmaPlot()->Plots.size(), 1u);
  // On a pad line S is [[0.1, 0.5], [0.5, 0.1]], whose singular values are 0.1 + 0.5 = 0.6 and
  // |0.1 − 0.5| = 0.4, so σmax is 0.6.
  EXPECT_NEAR(window->SigmaPlot()->Plots[0].UniquePoints[0].Y, 0.6, 1e-6);
  window->SigmaPlot()->setFocus();
  // Giving the σ plot the focus makes it the frame's active plot, the one that marker commands act
  // on.
  EXPECT_EQ(Frame->ActivePlot(), window->SigmaPlot());
  // The command again brings the same window back.
  EXPECT_EQ(Open(), window);
}

TEST_F(FrameQualityTest, MendingIsOneUndoStepAndTheMetricIsGoodAfterwards) {
  TQualityWindow* window = Open();
  ASSERT_NE(window, nullptr);
  for (int id : {CM_MAKEPASSIVE, CM_MAKERECIPROCAL}) {
    SCOPED_TRACE(id);
    // The undo index is recorded so that each click can be shown to push exactly one step.
    const int steps = Frame->Doc->Undo()->index();
    const double before = id == CM_MAKEPASSIVE ? window->Quality().Passivity.Metric : window->Quality().Reciprocity.Metric;
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Mend%1").arg(id));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Frame->Doc->Undo()->index(), steps + 1);
    const double after = id == CM_MAKEPASSIVE ? window->Quality().Passivity.Metric : window->Quality().Reciprocity.Metric;
    EXPECT_DOUBLE_EQ(after, 100.0);
    EXPECT_EQ(window->GradeLabel(id == CM_MAKEPASSIVE ? 0 : 1)->text(), QString::fromUtf8("хорошо"));
    // "изменено строк: 2" counts the two amplifier lines; the pad lines already pass.
    EXPECT_TRUE(Frame->PlotLine->GetText().contains(QString::fromUtf8("изменено строк: 2"))) << Frame->PlotLine->GetText().toStdString();
    EXPECT_TRUE(Frame->Doc->Data()->Noise.empty());
    // The noise list is empty at once, but the note about it reaches the status line later, hence
    // the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame->PlotLine->GetText().contains(QString::fromStdString(NoiseDroppedNote())); }))
        << Frame->PlotLine->GetText().toStdString();
    // Undo gives the data set and its metrics back, noise parameters too.
    Frame->CMUndo();
    EXPECT_EQ(Frame->Doc->Data()->S(2, 3), std::complex<double>(3.0, 0.0));
    EXPECT_EQ(Frame->Doc->Data()->Noise.size(), 1u);
    const double undone = id == CM_MAKEPASSIVE ? window->Quality().Passivity.Metric : window->Quality().Reciprocity.Metric;
    EXPECT_DOUBLE_EQ(undone, before);
    EXPECT_EQ(window->FailingList()->rowCount(), 2);
  }
}

TEST_F(FrameQualityTest, NothingToMendIsNoStepAndAOnePortHasNoReciprocity) {
  // A one-port with |S11| = 0.3 on every line is already passive, and reciprocity does not apply
  // to it.
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i < 4; ++i) data->AddFrequency(100.0f + 10.0f * i, {0.3, 0.0}, 0, 0, 0);
  data->CountFrequency = 4;
  Frame->Doc->SetData(std::move(data));
  Frame->UpdateNetworkCommands();
  TQualityWindow* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GradeLabel(0)->text(), QString::fromUtf8("хорошо"));
  EXPECT_EQ(window->GradeLabel(1)->text(), QString::fromUtf8("у двухполюсника не определяется"));
  EXPECT_EQ(window->FailingList()->rowCount(), 0);
  EXPECT_FALSE(Commands().IsEnabled(CM_MAKERECIPROCAL));
  EXPECT_TRUE(window->ReciprocityPlot()->Plots.empty());
  const int steps = Frame->Doc->Undo()->index();
  // With nothing to change, CMMend returns false, pushes no undo step and reports that no line
  // changed.
  EXPECT_FALSE(Frame->CMMend(CM_MAKEPASSIVE));
  EXPECT_EQ(Frame->Doc->Undo()->index(), steps);
  EXPECT_TRUE(Frame->PlotLine->GetText().contains(QString::fromUtf8("ни одна строка не изменилась")));
}

}  // namespace
