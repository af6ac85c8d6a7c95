// Amplifier figures on a 1 000 001-line two-port: every stability factor and
// gain of every line (target under 100 ms), opening the two amplifier plots
// (the figures and their series), painting them at 1200 × 800 (as the other
// plots of the million-line set paint, bench_plots), and a chart with the
// stability and gain circles at a marker.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <type_traits>

#include "GuiBench.h"
#include "calc/Stability.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/AmplifierPlots.h"
#include "plots/SmithChart.h"

namespace {

// A transistor-like sweep from 1 to 24 GHz: reflections turning with
// frequency, a gain falling 6 dB an octave, a feedback rising with it, and
// measurement noise of 0.002 on every element. Made once; each benchmark
// gets its own copy as the current data set.
void LoadMillionAmplifier(TDocument& Doc) {
  static const std::unique_ptr<TData> made = [] {
    constexpr int kLines = 1'000'001;
    auto data = std::make_unique<TData>(4, 50.0f);
    data->Frequencies.reserve(kLines);
    for (auto& list : data->Matrix) list.reserve(kLines);
    std::mt19937 random(24);
    std::normal_distribution<double> noise(0.0, 0.002);
    const auto noisy = [&](std::complex<double> s) { return s + std::complex<double>(noise(random), noise(random)); };
    const double deg = std::numbers::pi / 180.0;
    for (int i = 0; i < kLines; ++i) {
      const double f = 1000.0 + 0.023 * i;  // MHz
      const double g = f / 1000.0;          // GHz
      const std::complex<double> s11 = std::polar(0.95 - 0.01 * g, -(40.0 + 6.0 * g) * deg);
      const std::complex<double> s12 = std::polar(0.01 * g, (80.0 - 3.0 * g) * deg);
      const std::complex<double> s21 = std::polar(5.0 / (0.5 + 0.1 * g), (150.0 - 5.0 * g) * deg);
      const std::complex<double> s22 = std::polar(0.7 - 0.01 * g, -(20.0 + 4.0 * g) * deg);
      data->AddFrequency(static_cast<float>(f), noisy(s11), noisy(s12), noisy(s21), noisy(s22));
    }
    data->CountFrequency = kLines;
    return data;
  }();
  Doc.SetData(std::make_unique<TData>(*made));
}

void BM_StabilityColumns1M(benchmark::State& state) {
  TDocument Doc;
  LoadMillionAmplifier(Doc);
  for (auto _ : state) {
    const TStabilityColumns c = StabilityColumns(*Doc.Data());
    benchmark::DoNotOptimize(c.K.data());
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_StabilityColumns1M)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same figures line by line on one thread, without keeping them: the
// arithmetic alone.
void BM_StabilityOfEveryLine1M(benchmark::State& state) {
  TDocument Doc;
  LoadMillionAmplifier(Doc);
  for (auto _ : state) {
    double sum = 0.0;
    for (unsigned i = 0; i < Doc.Data()->Frequencies.size(); ++i) {
      const TStability st = StabilityOf(TwoPortS(*Doc.Data(), i));
      sum += st.K + st.Mu + st.MuPrime + st.B1 + DecibelOfPower(st.Gmax) + DecibelOfPower(st.U) +
             DecibelOfPower(st.S21Squared);
    }
    benchmark::DoNotOptimize(sum);
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_StabilityOfEveryLine1M)->Unit(benchmark::kMillisecond);

template <class T>
void OpenMillion(benchmark::State& state) {
  TDocument Doc;
  LoadMillionAmplifier(Doc);
  for (auto _ : state) {
    T plot(nullptr, Doc, "plot");
    benchmark::DoNotOptimize(plot.Plots.data());
  }
  Doc.SetData(nullptr);
}
void BM_OpenStabilityPlot1M(benchmark::State& state) { OpenMillion<TStabilityPlot>(state); }
void BM_OpenGainPlot1M(benchmark::State& state) { OpenMillion<TGainPlot>(state); }
BENCHMARK(BM_OpenStabilityPlot1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGainPlot1M)->Unit(benchmark::kMillisecond);

// One paint of a window at 1200 × 800; with `marker` each paint follows a
// marker step to the right (label mode).
template <class T>
void PaintMillion(benchmark::State& state, bool marker, bool circles = false) {
  TDocument Doc;
  LoadMillionAmplifier(Doc);
  T plot(nullptr, Doc, "plot");
  plot.resize(1200, 800);
  if constexpr (std::is_base_of_v<TSmithChart, T>) {
    if (circles) {
      plot.SetChartOption(TSmithChart::TChartOption::StabilityCircles, true);
      plot.SetChartOption(TSmithChart::TChartOption::GainCircles, true);
    }
  }
  if (marker) {
    plot.ModeView = 1;
    plot.ActiveFrequency = 500'000;
    plot.MoveHandling(TBasePlot::TMove::Right);
  }
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    if (marker) plot.MoveHandling(TBasePlot::TMove::Right);
    QPainter dc(&image);
    plot.Paint(dc, 1200, 800);
  }
  Doc.SetData(nullptr);
}
void BM_PaintStability1M(benchmark::State& state) { PaintMillion<TStabilityPlot>(state, false); }
void BM_PaintGain1M(benchmark::State& state) { PaintMillion<TGainPlot>(state, false); }
void BM_MarkerStepGain1M(benchmark::State& state) { PaintMillion<TGainPlot>(state, true); }
void BM_MarkerStepSmithCircles1M(benchmark::State& state) {
  PaintMillion<TSmithChart>(state, true, true);
}
BENCHMARK(BM_PaintStability1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGain1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerStepGain1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerStepSmithCircles1M)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
