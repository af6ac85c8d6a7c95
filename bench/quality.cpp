// Data-quality metrics: all three (passivity, reciprocity, causality) of a
// 1 000 001-line two-port (target under 200 ms on two cores), and passivity
// of a 16-port of 10 001 lines (target under 150 ms); making the two-port
// passive. bench/quality_skrf.py times scikit-rf on the same networks.
#include <benchmark/benchmark.h>

#include <complex>
#include <numbers>
#include <random>

#include "calc/Quality.h"

namespace {

using Complex = std::complex<double>;

// A transistor-like sweep from 1 to 24 GHz with measurement noise of 0.002 on
// every element (its gain makes it fail passivity, its feedback reciprocity).
const TPortNetwork& MillionTwoPort() {
  static const TPortNetwork net = [] {
    constexpr std::size_t kLines = 1'000'001;
    TPortNetwork n(2, kLines, 50.0);
    std::mt19937 random(24);
    std::normal_distribution<double> noise(0.0, 0.002);
    const auto noisy = [&](Complex s) { return s + Complex(noise(random), noise(random)); };
    const double deg = std::numbers::pi / 180.0;
    for (std::size_t k = 0; k < kLines; ++k) {
      const double g = 1.0 + 0.023e-3 * static_cast<double>(k);  // GHz
      n.Hz[k] = g * 1e9;
      n.At(k, 0, 0) = noisy(std::polar(0.95 - 0.01 * g, -(40.0 + 6.0 * g) * deg));
      n.At(k, 0, 1) = noisy(std::polar(0.01 * g, (80.0 - 3.0 * g) * deg));
      n.At(k, 1, 0) = noisy(std::polar(5.0 / (0.5 + 0.1 * g), (150.0 - 5.0 * g) * deg));
      n.At(k, 1, 1) = noisy(std::polar(0.7 - 0.01 * g, -(20.0 + 4.0 * g) * deg));
    }
    return n;
  }();
  return net;
}

// A 16-port of 10 001 lines: random couplings of a passive size.
const TPortNetwork& SixteenPort() {
  static const TPortNetwork net = [] {
    constexpr std::size_t kLines = 10'001;
    TPortNetwork n(16, kLines, 50.0);
    std::mt19937 random(16);
    std::normal_distribution<double> part(0.0, 0.1);
    for (std::size_t k = 0; k < kLines; ++k) {
      n.Hz[k] = 1e9 + 1e6 * static_cast<double>(k);
      for (auto& e : n.Elements) e[k] = Complex(part(random), part(random));
    }
    return n;
  }();
  return net;
}

void BM_QualityTwoPort1M(benchmark::State& state) {
  const TPortView v = MillionTwoPort().View();
  for (auto _ : state) {
    const TQuality q = QualityOf(v);
    benchmark::DoNotOptimize(q.Causality.Metric);
  }
}
BENCHMARK(BM_QualityTwoPort1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassivityTwoPort1M(benchmark::State& state) {
  const TPortView v = MillionTwoPort().View();
  for (auto _ : state) benchmark::DoNotOptimize(PassivityOf(v).Metric);
}
BENCHMARK(BM_PassivityTwoPort1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReciprocityTwoPort1M(benchmark::State& state) {
  const TPortView v = MillionTwoPort().View();
  for (auto _ : state) benchmark::DoNotOptimize(ReciprocityOf(v).Metric);
}
BENCHMARK(BM_ReciprocityTwoPort1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CausalityTwoPort1M(benchmark::State& state) {
  const TPortView v = MillionTwoPort().View();
  for (auto _ : state) benchmark::DoNotOptimize(CausalityOf(v).Metric);
}
BENCHMARK(BM_CausalityTwoPort1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PassivitySixteenPort10k(benchmark::State& state) {
  const TPortView v = SixteenPort().View();
  for (auto _ : state) benchmark::DoNotOptimize(PassivityOf(v).Metric);
}
BENCHMARK(BM_PassivitySixteenPort10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakePassiveTwoPort1M(benchmark::State& state) {
  const TPortView v = MillionTwoPort().View();
  for (auto _ : state) benchmark::DoNotOptimize(MakePassive(v).Report.ChangedLines);
}
BENCHMARK(BM_MakePassiveTwoPort1M)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
