// The time domain in the frame: the window opens from "&Графики", the gate
// applied makes the gated data set current in one undo step with the status
// line saying so, and undo gives back the same bits; a long transform, from
// the settings dialog or a workspace, made once off the window's thread.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "calc/TimeDomainData.h"
#include "dialogs/TimeDomainDialog.h"
#include "document/Document.h"
#include "plots/TimePlot.h"
#include "shell/StatusLine.h"
#include "ui/Commands.h"

namespace {

// One-port, Rg 50 Ω, 1 … 10 GHz in 901 lines: reflections 0.2 at 2 ns and
// 0.3 at 6 ns round trip.
TData TwoReflections() {
  TData data(1, 50.0f);
  for (int i = 0; i <= 900; ++i) {
    const float f = 1000.0f + 10.0f * float(i);
    const double w = 2 * std::numbers::pi * double(f) * 1e6;
    data.AddFrequency(f, 0.2 * std::exp(std::complex<double>(0, -w * 2e-9)) + 0.3 * std::exp(std::complex<double>(0, -w * 6e-9)),
                      0.0, 0.0, 0.0);
  }
  data.CountFrequency = 901;
  return data;
}

// A crystal's sweep: 1601 lines over 10.69 … 10.71 MHz, low-pass a transform
// of 1.7 million samples from DC.
TData Crystal() {
  TData data(1, 50.0f);
  for (int i = 0; i <= 1600; ++i) {
    const float f = 10.69f + 0.02f * float(i) / 1600.0f;
    data.AddFrequency(f, 0.9 * std::exp(std::complex<double>(0, -2 * std::numbers::pi * double(f) * 20.0)), 0.0, 0.0, 0.0);
  }
  data.CountFrequency = 1601;
  return data;
}

// Counts the transforms run under a progress dialog: each turn of the event
// loop looks whether there is one it has not seen.
struct TProgressWatch {
  QTimer Timer;
  int Seen = 0;
  QPointer<QWidget> Last;
  TProgressWatch() {
    Timer.setInterval(0);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->objectName() == QStringLiteral("TimeProgress") && w != Last) {
          ++Seen;
          Last = w;
        }
    });
    Timer.start();
  }
};

class FrameTimeDomainTest : public TFrameFixture {};

TEST_F(FrameTimeDomainTest, AGateAppliedAndUndone) {
  ASSERT_TRUE(Frame->OpenFile(Write("line.dev", TwoReflections())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  const TData original = *Frame->Doc->Data();
  EXPECT_TRUE(Commands().IsEnabled(CM_TIMEDOMAIN));

  // Without a time plot, and with its gate off, nothing changes.
  TModalDriver refuse;
  refuse.Answer(QMessageBox::Ok);
  EXPECT_FALSE(Frame->CMApplyGate());
  ASSERT_EQ(refuse.Texts.size(), 1);
  EXPECT_TRUE(refuse.Texts[0].contains(QStringLiteral("Откройте окно")));
  TTimePlot::LastOptions() = {};
  TTimePlot::LastOptions().Transform.Mode = TTimeMode::BandPassImpulse;
  Frame->Command(CM_TIMEDOMAIN);
  TTimePlot* plot = Frame->TimePlotWindow();
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->windowTitle(), QStringLiteral("Временная область"));
  TModalDriver off;
  off.Answer(QMessageBox::Ok);
  EXPECT_FALSE(Frame->CMApplyGate());
  ASSERT_EQ(off.Texts.size(), 1);
  EXPECT_TRUE(off.Texts[0].contains(QStringLiteral("Строб не включён")));
  EXPECT_EQ(0, std::memcmp(Frame->Doc->Data()->Matrix[0].data(), original.Matrix[0].data(), 901 * sizeof(TComplexPoint)));

  TTimePlotOptions options = plot->Options();
  options.GateOn = true;
  options.Gate = GateFromCentre(2e-9, 2e-9);
  plot->SetOptions(options);
  ASSERT_TRUE(Frame->CMApplyGate());
  // |S11| flat near 0.2 in the band's middle, the grid as it was.
  ASSERT_EQ(Frame->Doc->Data()->CountFrequency, 901);
  for (int i = 200; i <= 700; ++i) {
    EXPECT_EQ(Frame->Doc->Data()->Mhz(i), original.Mhz(i));
    EXPECT_NEAR(std::abs(Frame->Doc->Data()->S(0, i)), 0.2, 0.006) << i;
  }
  EXPECT_TRUE(Frame->PlotLine->GetText().contains(QStringLiteral("Стробировано")));
  EXPECT_TRUE(Frame->IsModified());
  EXPECT_TRUE(Commands().IsEnabled(CM_UNDO));

  Frame->CMUndo();
  EXPECT_EQ(0, std::memcmp(Frame->Doc->Data()->Matrix[0].data(), original.Matrix[0].data(), 901 * sizeof(TComplexPoint)));
  EXPECT_FALSE(Frame->PlotLine->GetText().contains(QStringLiteral("Стробировано")));
  EXPECT_FALSE(Frame->IsModified());
  Frame->CMRedo();
  EXPECT_NEAR(std::abs(Frame->Doc->Data()->S(0, 450)), 0.2, 0.006);
  EXPECT_TRUE(Frame->PlotLine->GetText().contains(QStringLiteral("Стробировано")));
}

TEST_F(FrameTimeDomainTest, ATransformBeyondTheBoundIsRefusedInThePlotAndNothingIsLost) {
  // Two lines one float step apart: a low-pass grid from DC of 8.4 million lines.
  TData close(1, 50.0f);
  close.AddFrequency(15.9999981f, std::complex<double>(0.1, 0.2), 0.0, 0.0, 0.0);
  close.AddFrequency(15.999999f, std::complex<double>(0.1, 0.21), 0.0, 0.0, 0.0);
  close.CountFrequency = 2;
  ASSERT_TRUE(Frame->OpenFile(Write("close.dev", close)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TTimePlot::LastOptions() = {};
  TTimePlot::LastOptions().Transform.Pad = 64;
  Frame->Command(CM_TIMEDOMAIN);
  TTimePlot* plot = Frame->TimePlotWindow();
  ASSERT_NE(plot, nullptr);
  EXPECT_FALSE(plot->Response().Fault.empty());
  EXPECT_TRUE(plot->PlotNote().contains(QStringLiteral("полосовой режим"))) << plot->PlotNote().toStdString();
  // The data set and the table stay; the same plot in band-pass shows the response.
  ASSERT_TRUE(Frame->Doc->Data());
  EXPECT_EQ(Frame->Doc->Data()->CountFrequency, 2);
  EXPECT_NE(Frame->GetTableHandle(), nullptr);
  TTimePlotOptions options = plot->Options();
  options.Transform.Mode = TTimeMode::BandPassImpulse;
  plot->SetOptions(options);
  EXPECT_TRUE(plot->Response().Fault.empty()) << plot->Response().Fault;
  TTimePlot::LastOptions() = {};
}

TEST_F(FrameTimeDomainTest, ALongTransformFromTheSettingsOrAWorkspaceIsMadeOnceOffTheWindowThread) {
  ASSERT_TRUE(Frame->OpenFile(Write("crystal.dev", Crystal())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->GetTableHandle() != nullptr; }));
  TTimePlot::LastOptions() = {};
  TTimePlot::LastOptions().Transform.Mode = TTimeMode::BandPassImpulse;
  Frame->Command(CM_TIMEDOMAIN);
  TTimePlot* plot = Frame->TimePlotWindow();
  ASSERT_NE(plot, nullptr);
  TTimePlotOptions step = plot->Options();
  step.Transform.Mode = TTimeMode::LowPassStep;
  const std::size_t samples = TransformSamples(ElementSamples(*Frame->Doc->Data(), 0).F, step.Transform);
  ASSERT_GT(samples, kBackgroundTimeSamples);

  // The settings command (its F-key and menu item): the dialog's choice is made under the progress dialog.
  TProgressWatch watch;
  TModalDriver driver;
  driver.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<TTimeDomainDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->ModeBox->setCurrentIndex(int(TTimeMode::LowPassStep));
    dialog->accept();
  });
  Frame->Command(CM_TIMESETTINGS);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(watch.Seen, 1);
  EXPECT_EQ(plot->Options().Transform.Mode, TTimeMode::LowPassStep);
  EXPECT_EQ(plot->Plots.front().UniquePoints.size(), samples);

  // A workspace opens the window with its settings: one transform, again away from the window's thread.
  const QString path = Dir.filePath(QStringLiteral("crystal.kws"));
  ASSERT_TRUE(Frame->SaveWorkspaceFile(path));
  Frame.reset();
  // A new window would start with another long transform.
  TTimePlot::LastOptions() = {};
  TTimePlot::LastOptions().Transform.Mode = TTimeMode::LowPassImpulse;
  Frame = std::make_unique<TMainFrame>();
  Frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
  watch.Seen = 0;
  ASSERT_TRUE(Frame->OpenFile(path));
  EXPECT_EQ(watch.Seen, 1);
  plot = Frame->TimePlotWindow();
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->Options().Transform.Mode, TTimeMode::LowPassStep);
  EXPECT_TRUE(plot->Response().Fault.empty()) << plot->Response().Fault;
  EXPECT_EQ(plot->Plots.front().UniquePoints.size(), samples);
  TTimePlot::LastOptions() = {};
}

}  // namespace
