// The time-domain plot: the curve of a line with two discontinuities, the
// axis units, auto-scale of a line with an open end, a scale set by hand kept
// through a change of mode, markers on the two reflections read their
// distance apart, the note on resampling, the gate in the picture and the
// settings dialog; a long transform made away from the window's thread, and
// its cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <utility>

#include "PlotFixture.h"
#include "support/TestScope.h"
#include "calc/TimeDomainData.h"
#include "data/Data.h"
#include "dialogs/ScaleDialog.h"
#include "dialogs/TimeDomainDialog.h"
#include "document/Document.h"
#include "plots/TimePlot.h"
#include "ui/Commands.h"

namespace {

// One-port, Rg 50 Ω, DC … 10 GHz in 1001 lines (MHz): reflections 0.2 at
// 2 ns and −0.15 at 6 ns round trip.
std::unique_ptr<TData> TwoSteps(float firstMHz = 0.0f) {
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i <= 1000; ++i) {
    const float f = firstMHz + (10000.0f - firstMHz) * float(i) / 1000.0f;
    const double w = 2 * std::numbers::pi * double(f) * 1e6;
    const std::complex<double> s =
        0.2 * std::exp(std::complex<double>(0, -w * 2e-9)) - 0.15 * std::exp(std::complex<double>(0, -w * 6e-9));
    data->AddFrequency(f, s, 0.0, 0.0, 0.0);
  }
  data->CountFrequency = 1001;
  return data;
}

// A crystal's sweep: one-port, 1601 lines over 10.69 … 10.71 MHz. Band-pass
// takes its 1601 lines; low-pass needs a grid of 856 801 lines from DC, a
// transform of 1.7 million samples.
std::unique_ptr<TData> Crystal() {
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i <= 1600; ++i) {
    const float f = 10.69f + 0.02f * float(i) / 1600.0f;
    const double w = 2 * std::numbers::pi * double(f) * 1e6;
    data->AddFrequency(f, 0.9 * std::exp(std::complex<double>(0, -w * 20e-6)), 0.0, 0.0, 0.0);
  }
  data->CountFrequency = 1601;
  return data;
}

// One-port, Rg 50 Ω, DC … 10 GHz in 1001 lines: a 75 Ω line of 2 ns one
// way with a little loss, open at its far end. Its step is 75 Ω for the
// 4 ns round trip, then climbs to tens of kΩ for the rest of the period.
std::unique_ptr<TData> OpenCable() {
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i <= 1000; ++i) {
    const float f = 10.0f * float(i);
    const std::complex<double> gammaL(0.002, 2 * std::numbers::pi * double(f) * 1e6 * 2e-9);
    const std::complex<double> z = 75.0 / std::tanh(gammaL);
    data->AddFrequency(f, (z - 50.0) / (z + 50.0), 0.0, 0.0, 0.0);
  }
  data->CountFrequency = 1001;
  return data;
}

// The progress dialog of a transform running on a worker thread; null when none runs.
QProgressDialog* TimeProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->objectName() == QStringLiteral("TimeProgress"))
      return dialog;
  return nullptr;
}
// Its "Отмена" pressed.
void PressCancel(QProgressDialog* dialog) {
  if (auto* button = dialog ? dialog->findChild<QPushButton*>() : nullptr) button->click();
}

class TimePlotTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    TTimePlot::LastOptions() = {};
    Doc.SetData(TwoSteps());
  }
  void TearDown() override { Doc.SetData(nullptr); }
  std::unique_ptr<TTimePlot> Open() {
    auto plot = std::make_unique<TTimePlot>(nullptr, Doc, QStringLiteral("Временная область"));
    plot->resize(1000, 700);
    return plot;
  }
};

TEST(TimeAxis, UnitsAndValues) {
  EXPECT_EQ(TimeAxisUnit(false, 100e-9), TTimeAxisUnit::Nanoseconds);
  EXPECT_EQ(TimeAxisUnit(false, 1.5e-9), TTimeAxisUnit::Picoseconds);  // half period 0.75 ns
  EXPECT_EQ(TimeAxisUnit(true, 1e-12), TTimeAxisUnit::Metres);
  EXPECT_DOUBLE_EQ(TimeAxisValue(2e-9, TTimeAxisUnit::Nanoseconds, true, 0.66), 2.0);
  EXPECT_DOUBLE_EQ(TimeAxisValue(2e-9, TTimeAxisUnit::Picoseconds, true, 0.66), 2000.0);
  EXPECT_NEAR(TimeAxisValue(2e-9, TTimeAxisUnit::Metres, true, 0.66), 0.19786302228, 1e-12);
  EXPECT_NEAR(TimeAxisValue(2e-9, TTimeAxisUnit::Metres, false, 0.66), 0.39572604456, 1e-12);
}

TEST_F(TimePlotTest, StepShowsBothImpedancesOfTheLine) {
  TTimePlotOptions options;
  options.Impedance = true;
  TTimeResponse response;
  const TPointArray curve = TimeCurve(*Doc.Data(), options, TTimeAxisUnit::Nanoseconds, response);
  ASSERT_EQ(curve.size(), 2000u);
  EXPECT_FALSE(response.Resampled);
  const auto at = [&](double ns) {
    return std::lower_bound(curve.begin(), curve.end(), float(ns), [](const TPoint& p, float x) { return p.X < x; })->Y;
  };
  // 50 Ω, then 75 Ω (ρ = 0.2), then ρ = 0.05: 50·1.05/0.95 = 55.263 Ω.
  EXPECT_NEAR(at(1.0), 50.0, 0.01);
  EXPECT_NEAR(at(4.0), 75.0, 0.01);
  EXPECT_NEAR(at(9.0), 50.0 * 1.05 / 0.95, 0.01);
}

TEST_F(TimePlotTest, AutoScaleShowsTheLineBeforeAnOpenEnd) {
  Doc.SetData(OpenCable());
  TTimePlot::LastOptions().Impedance = true;
  auto plot = Open();
  ASSERT_EQ(plot->Unit, "Ом");
  // Of the shown part of the curve, 0 … 50 ns.
  const auto extremes = [&] {
    std::pair<float, float> e{INFINITY, -INFINITY};
    for (const TPoint& p : plot->Plots.front().UniquePoints)
      if (std::isfinite(p.Y) && p.X >= plot->fFmin && p.X <= plot->fFmax)
        e = {std::min(e.first, p.Y), std::max(e.second, p.Y)};
    return e;
  };
  ASSERT_GT(extremes().second, 5000.0f);  // the open end
  // The line's 75 Ω stands clear of both edges of a range of a few hundred ohms.
  EXPECT_LT(plot->fSmax, 1000.0f);
  const float height = plot->fSmax - plot->fSmin;
  EXPECT_GT(75.0f, plot->fSmin + 0.05f * height) << plot->fSmin << " … " << plot->fSmax;
  EXPECT_LT(75.0f, plot->fSmax - 0.05f * height) << plot->fSmin << " … " << plot->fSmax;
  // ρ is fitted to its whole range as before.
  TTimePlotOptions rho = plot->Options();
  rho.Impedance = false;
  plot->SetOptions(rho);
  const auto [least, largest] = extremes();
  EXPECT_LE(plot->fSmin, least);
  EXPECT_GE(plot->fSmax, largest);
  EXPECT_LT(plot->fSmax - plot->fSmin, 2.0f * (largest - least));
}

TEST_F(TimePlotTest, ANewModeKeepsAScaleSetByHand) {
  const auto modes = {TTimeMode::LowPassImpulse, TTimeMode::BandPassImpulse, TTimeMode::LowPassStep};
  // Never set by hand: each mode is fitted.
  auto fitted = Open();
  for (TTimeMode mode : modes) {
    TTimePlotOptions options = fitted->Options();
    options.Transform.Mode = mode;
    fitted->SetOptions(options);
    const float smin = fitted->fSmin, smax = fitted->fSmax;
    ASSERT_TRUE(fitted->AutoScale());
    EXPECT_EQ(fitted->fSmin, smin) << int(mode);
    EXPECT_EQ(fitted->fSmax, smax) << int(mode);
  }
  // Set through the scale dialog: kept through every change of mode, on
  // both axes, until an auto-scale.
  auto plot = Open();
  TScaleTexts texts = plot->ScaleTexts;
  SetScaleField(texts.fFmin, "1");
  SetScaleField(texts.fFmax, "7");
  SetScaleField(texts.fSmin, "-0.5");
  SetScaleField(texts.fSmax, "0.5");
  plot->TakeScale(texts);
  for (TTimeMode mode : modes) {
    TTimePlotOptions options = plot->Options();
    options.Transform.Mode = mode;
    plot->SetOptions(options);
    EXPECT_EQ(plot->fFmin, 1.0f) << int(mode);
    EXPECT_EQ(plot->fFmax, 7.0f) << int(mode);
    EXPECT_EQ(plot->fSmin, -0.5f) << int(mode);
    EXPECT_EQ(plot->fSmax, 0.5f) << int(mode);
  }
  plot->AutoScaleCommand();
  TTimePlotOptions impulse = plot->Options();
  impulse.Transform.Mode = TTimeMode::LowPassImpulse;
  plot->SetOptions(impulse);
  EXPECT_EQ(plot->fFmin, 0.0f);
  EXPECT_EQ(plot->fFmax, 50.0f);
  const float smin = plot->fSmin, smax = plot->fSmax;
  ASSERT_TRUE(plot->AutoScale());
  EXPECT_EQ(plot->fSmin, smin);
  EXPECT_EQ(plot->fSmax, smax);
}

TEST_F(TimePlotTest, MarkersOnTwoPeaksReadTheDistanceBetweenThem) {
  TTimePlot::LastOptions().Transform.Mode = TTimeMode::LowPassImpulse;
  TTimePlot::LastOptions().Distance = true;
  auto plot = Open();
  EXPECT_EQ(plot->XUnit(), "m");
  EXPECT_EQ(plot->NamePlots, "h");
  // The whole positive half period: 0 … 50 ns, 0 … 4.95 m at vf 0.66.
  EXPECT_NEAR(plot->fFmin, 0.0, 1e-6);
  EXPECT_NEAR(plot->fFmax, DistanceOf(50e-9, true, 0.66), 1e-5);
  ASSERT_TRUE(plot->MarkerToPeak(true));  // marker 1: the highest peak, 2 ns
  ASSERT_TRUE(plot->AddMarker());
  ASSERT_TRUE(plot->MarkerToPeak(false));  // the negative reflection at 6 ns
  ASSERT_TRUE(plot->ToggleDelta());
  const auto readings = plot->MarkerReadings();
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_NEAR(readings[0].F, DistanceOf(2e-9, true, 0.66), 1e-5);
  EXPECT_NEAR(readings[0].Value, 0.2, 1e-5);  // S is stored in float
  EXPECT_NEAR(readings[1].Value, -0.15, 1e-5);
  // 4 ns of round trip: 0.396 m between the two discontinuities.
  EXPECT_NEAR(readings[1].DeltaF, DistanceOf(4e-9, true, 0.66), 1e-5);
  const QString legend = plot->MarkerLegend().join(QLatin1Char('\n'));
  EXPECT_TRUE(legend.contains(QStringLiteral("Δl = 0.396 m"))) << legend.toStdString();
  // The table does not follow: the time plot's points are not data lines.
  EXPECT_FALSE(plot->StepsTable());
}

TEST_F(TimePlotTest, ResamplingIsSaidInTheNoteAndDescription) {
  auto plot = Open();
  EXPECT_FALSE(plot->PlotNote().contains(QStringLiteral("пересчитано")));
  Doc.SetData(TwoSteps(5.0f));  // lines half a step off the harmonics
  plot->RefreshData();
  EXPECT_TRUE(plot->Response().Resampled);
  EXPECT_TRUE(plot->PlotNote().contains(QStringLiteral("пересчитано на сетку")));
  EXPECT_TRUE(plot->accessibleDescription().contains(QStringLiteral("пересчитано на сетку")));
}

TEST_F(TimePlotTest, TheGateIsDrawnAndTheDialogKeepsItsPairsTogether) {
  auto plot = Open();
  const QImage before = plot->Render(1000, 700);
  TTimePlotOptions options = plot->Options();
  options.GateOn = true;
  options.Gate = GateFromCentre(2e-9, 2e-9);
  plot->SetOptions(options);
  const QImage after = plot->Render(1000, 700);
  // The gate's colour appears only with the gate.
  const auto count = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(0, 200, 255);
    return n;
  };
  EXPECT_EQ(count(before), 0);
  EXPECT_GT(count(after), 20);
  EXPECT_TRUE(plot->PlotNote().contains(QStringLiteral("; строб 1 … 3 нс"))) << plot->PlotNote().toStdString();
  options.Gate.Notch = true;  // a notch says so
  plot->SetOptions(options);
  EXPECT_TRUE(plot->PlotNote().contains(QStringLiteral("; режекторный строб 1 … 3 нс"))) << plot->PlotNote().toStdString();

  TTimeDomainDialog dialog(nullptr, plot->Options(), 1);
  EXPECT_EQ(dialog.ElementBox->count(), 1);
  dialog.CentreBox->setValue(6.0);
  EXPECT_DOUBLE_EQ(dialog.StartBox->value(), 5.0);
  EXPECT_DOUBLE_EQ(dialog.StopBox->value(), 7.0);
  dialog.StopBox->setValue(8.0);
  EXPECT_DOUBLE_EQ(dialog.SpanBox->value(), 3.0);
  dialog.ModeBox->setCurrentIndex(int(TTimeMode::BandPassImpulse));
  const TTimePlotOptions chosen = dialog.Options();
  EXPECT_EQ(chosen.Transform.Mode, TTimeMode::BandPassImpulse);
  EXPECT_NEAR(chosen.Gate.Start, 5e-9, 1e-15);
  EXPECT_NEAR(chosen.Gate.Stop, 8e-9, 1e-15);
  plot->SetOptions(chosen);
  EXPECT_EQ(plot->NamePlots, "|h|");
}

TEST_F(TimePlotTest, ALongTransformRunsOffTheWindowThreadAndACancelKeepsTheWindow) {
  Doc.SetData(Crystal());
  TTimePlot::LastOptions().Transform.Mode = TTimeMode::BandPassImpulse;
  auto plot = Open();
  ASSERT_TRUE(plot->Response().Fault.empty()) << plot->Response().Fault;
  const TPointArray shownPoints = plot->Plots.front().UniquePoints;
  const TTimePlotOptions shown = plot->Options();
  // 1620 samples, made at once.
  ASSERT_EQ(shownPoints.size(), TransformSamples(ElementSamples(*Doc.Data(), 0).F, shown.Transform));
  ASSERT_LE(shownPoints.size(), kBackgroundTimeSamples);
  const float shownMax = plot->fFmax;
  TTimePlotOptions step = shown;
  step.Transform.Mode = TTimeMode::LowPassStep;
  ASSERT_GT(TransformSamples(ElementSamples(*Doc.Data(), 0).F, step.Transform), kBackgroundTimeSamples);

  // A timer started before the change fires while the transform runs, which
  // it can only do when the window's thread keeps turning its event loop;
  // it then answers the progress dialog, which exists from the start.
  struct TWatch {
    bool InCall = false;
    bool FiredInCall = false;
    QString Label, Button;
  };
  const auto change = [&](bool cancel) {
    TWatch watch;
    QTimer::singleShot(0, plot.get(), [&] {
      watch.FiredInCall = watch.InCall;
      QProgressDialog* dialog = TimeProgress();
      if (!dialog) return;
      watch.Label = dialog->labelText();
      watch.Button = dialog->findChild<QPushButton*>()->text();
      if (cancel) PressCancel(dialog);
    });
    watch.InCall = true;
    plot->SetOptions(step);
    watch.InCall = false;
    return watch;
  };

  // "Отмена": the curve, the range and the settings stay as they were.
  const TWatch cancelled = change(true);
  EXPECT_TRUE(cancelled.FiredInCall);
  EXPECT_EQ(cancelled.Label, QStringLiteral("Преобразование во временную область …"));
  EXPECT_EQ(cancelled.Button, QStringLiteral("Отмена"));
  EXPECT_TRUE(plot->Options() == shown);
  EXPECT_TRUE(TTimePlot::LastOptions() == shown);
  EXPECT_TRUE(plot->Plots.front().UniquePoints == shownPoints);
  EXPECT_EQ(plot->fFmax, shownMax);
  EXPECT_TRUE(plot->Response().Fault.empty());
  EXPECT_EQ(plot->NamePlots, "|h|");
  EXPECT_EQ(TimeProgress(), nullptr);

  // Let run, the same change shows the step; the event loop turned meanwhile too.
  const TWatch made = change(false);
  EXPECT_TRUE(made.FiredInCall);
  EXPECT_TRUE(plot->Options() == step);
  EXPECT_TRUE(plot->Response().Fault.empty()) << plot->Response().Fault;
  EXPECT_EQ(plot->Plots.front().UniquePoints.size(), TransformSamples(ElementSamples(*Doc.Data(), 0).F, step.Transform));
  EXPECT_EQ(plot->NamePlots, "ρ");
  // The same curve as made at once, point for point.
  TTimeResponse direct;
  EXPECT_TRUE(plot->Plots.front().UniquePoints == TimeCurve(*Doc.Data(), step, TTimeAxisUnit::Nanoseconds, direct));

  // A cancel on new data leaves no curve of the old data: the note says why,
  // and the next settings taken make the curve again.
  std::unique_ptr<TData> other = Crystal();
  other->Matrix[0][800] = TComplexPoint{0.5f, 0.0f};
  Doc.SetData(std::move(other));
  QTimer::singleShot(0, plot.get(), [] { PressCancel(TimeProgress()); });
  plot->RefreshData();
  EXPECT_TRUE(plot->Response().Cancelled);
  EXPECT_TRUE(plot->Plots.front().UniquePoints.empty());
  EXPECT_TRUE(plot->PlotNote().contains(QStringLiteral("отменено"))) << plot->PlotNote().toStdString();
  plot->SetOptions(step);
  EXPECT_FALSE(plot->Response().Cancelled);
  EXPECT_EQ(plot->Plots.front().UniquePoints.size(), direct.Time.size());
}

TEST_F(TimePlotTest, AWindowClosedWhileItsTransformRunsGoesWithoutHarm) {
  Doc.SetData(Crystal());
  TTimePlot::LastOptions().Transform.Mode = TTimeMode::BandPassImpulse;
  auto* plot = new TTimePlot(nullptr, Doc, QStringLiteral("Временная область"));
  TTimePlotOptions step = plot->Options();
  step.Transform.Mode = TTimeMode::LowPassStep;
  bool deleted = false;
  QTimer::singleShot(0, TestScope(), [&] {
    delete plot;
    deleted = true;
  });
  plot->SetOptions(step);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(TimeProgress(), nullptr);
  // The settings it never showed are not the next window's.
  EXPECT_EQ(TTimePlot::LastOptions().Transform.Mode, TTimeMode::BandPassImpulse);
}

}  // namespace
