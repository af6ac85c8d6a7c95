// Networks of many ports: Z of a 16-port at 10 001 lines (target under 60 ms
// on 2 cores, and at least 20 times faster than scikit-rf's s2z on the same
// numbers: bench/skrf_nport.py), the same as Y and renormalised, and mixed
// mode of a 1 000 001-line 4-port there and back (target under 150 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdlib>

#include "calc/NPort.h"

namespace {

// Element (i, j) at line l of `lines`: a_ij·exp(−i·θ_ij·x), x = l/(lines − 1),
// a_ii = 0.2, a_ij = 0.1/|i − j|, θ_ij = 20 + i + 2·j, references 50 Ω. Every
// row's magnitudes add up to less than 1, so I − S is never singular.
// bench/skrf_nport.py makes the same numbers.
TPortNetwork MakeNetwork(int ports, std::size_t lines) {
  TPortNetwork n(ports, lines, 50.0);
  for (std::size_t l = 0; l < lines; ++l) n.Hz[l] = 1e6 + 1e3 * static_cast<double>(l);
  for (int i = 0; i < ports; ++i)
    for (int j = 0; j < ports; ++j) {
      const double a = i == j ? 0.2 : 0.1 / std::abs(i - j);
      const double theta = 20.0 + i + 2.0 * j;
      for (std::size_t l = 0; l < lines; ++l) {
        const double x = static_cast<double>(l) / static_cast<double>(lines - 1);
        n.At(l, i, j) = std::polar(a, -theta * x);
      }
    }
  return n;
}

const TPortNetwork& SixteenPort() {
  static const TPortNetwork n = MakeNetwork(16, 10001);
  return n;
}
const TPortNetwork& LongFourPort() {
  static const TPortNetwork n = MakeNetwork(4, 1000001);
  return n;
}

void Check(benchmark::State& state, const TPortResult& r) {
  if (!r) state.SkipWithError(r.Reason.c_str());
  if (!r.Singular.empty()) state.SkipWithError("singular lines");
  benchmark::DoNotOptimize(r.Network.Elements.data());
}

void BM_SToZ16Ports10001Lines(benchmark::State& state) {
  const TPortView v = SixteenPort().View();
  for (auto _ : state) Check(state, SToZ(v));
}
void BM_SToY16Ports10001Lines(benchmark::State& state) {
  const TPortView v = SixteenPort().View();
  for (auto _ : state) Check(state, SToY(v));
}
void BM_Renormalize16Ports10001Lines(benchmark::State& state) {
  const TPortView v = SixteenPort().View();
  for (auto _ : state) Check(state, Renormalize(v, 75.0));
}
void BM_SToZ4Ports1000001Lines(benchmark::State& state) {
  const TPortView v = LongFourPort().View();
  for (auto _ : state) Check(state, SToZ(v));
}
void BM_MixedMode4Ports1000001Lines(benchmark::State& state) {
  const TPortView v = LongFourPort().View();
  for (auto _ : state) Check(state, SingleToMixed(v, HalvesPairs(4)));
}
void BM_MixedModeBack4Ports1000001Lines(benchmark::State& state) {
  static const TPortResult mixed = SingleToMixed(LongFourPort().View(), HalvesPairs(4));
  const TPortView v = mixed.Network.View();
  for (auto _ : state) Check(state, MixedToSingle(v, HalvesPairs(4)));
}

}  // namespace

BENCHMARK(BM_SToZ16Ports10001Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SToY16Ports10001Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renormalize16Ports10001Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SToZ4Ports1000001Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedMode4Ports1000001Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedModeBack4Ports1000001Lines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
