// The time domain in the frame: the window opens from "&Графики", the gate
// applied makes the gated data set current in one undo step with the status
// line saying so, and undo gives back the same bits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

#include "CommandTable.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "calc/TimeDomainData.h"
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
    EXPECT_EQ(Frame->Doc->Data()->Frequencies[i].X, original.Frequencies[i].X);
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

}  // namespace
