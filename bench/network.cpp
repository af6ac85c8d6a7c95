// Network arithmetic on two 1 000 001-line two-ports (target: each operation
// under 200 ms): cascade, de-embedding from either port, ports swapped, and
// resampling; the operand on the same grid, on another grid (resampled
// first) and at another reference resistance (renormalised first).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

#include "calc/Cascade.h"

namespace {

constexpr int kLines = 1'000'001;

// A mismatched line-like two-port on `lines` lines from `first` to `last` MHz.
TData MakeTwoPort(int lines, double first, double last, float rg, double turns) {
  TData d(4, rg);
  for (int i = 0; i < lines; ++i) {
    const double x = static_cast<double>(i) / (lines - 1);
    const double phase = turns * x;
    const Complex s21 = std::polar(0.9 - 0.1 * x, -phase);
    d.AddFrequency(static_cast<float>(first + (last - first) * x), std::polar(0.2, 0.5 * phase), s21, s21,
                   std::polar(0.15, -0.7 * phase));
  }
  d.CountFrequency = lines;
  return d;
}

const TData& Measured() {
  static const TData d = MakeTwoPort(kLines, 500.0, 1500.0, 50.0f, 40.0);
  return d;
}
const TData& Fixture() {
  static const TData d = MakeTwoPort(kLines, 500.0, 1500.0, 50.0f, 7.0);
  return d;
}
// The fixture on a grid of its own, wider than the measurement's.
const TData& FixtureOtherGrid() {
  static const TData d = MakeTwoPort(kLines, 400.0, 1600.0, 50.0f, 7.0);
  return d;
}
const TData& Fixture75() {
  static const TData d = MakeTwoPort(kLines, 500.0, 1500.0, 75.0f, 7.0);
  return d;
}

void Check(benchmark::State& state, const TNetworkResult& r) {
  if (!r) state.SkipWithError(r.Reason.c_str());
  benchmark::DoNotOptimize(r.Data.get());
}

void BM_Cascade(benchmark::State& state) {
  for (auto _ : state) Check(state, CascadeData(Measured(), Fixture(), "fixture"));
}
void BM_DeembedIn(benchmark::State& state) {
  for (auto _ : state) Check(state, DeembedInData(Measured(), Fixture(), "fixture"));
}
void BM_DeembedOut(benchmark::State& state) {
  for (auto _ : state) Check(state, DeembedOutData(Measured(), Fixture(), "fixture"));
}
void BM_Flip(benchmark::State& state) {
  for (auto _ : state) Check(state, FlipData(Measured()));
}
void BM_ResampleOntoOtherGrid(benchmark::State& state) {
  const std::vector<double> grid = FrequencyGrid(Measured());
  for (auto _ : state) Check(state, ResampleData(FixtureOtherGrid(), grid, "fixture"));
}
void BM_DeembedInOperandOnOtherGrid(benchmark::State& state) {
  for (auto _ : state) Check(state, DeembedInData(Measured(), FixtureOtherGrid(), "fixture"));
}
void BM_CascadeOperandAt75Ohms(benchmark::State& state) {
  for (auto _ : state) Check(state, CascadeData(Measured(), Fixture75(), "fixture"));
}

}  // namespace

BENCHMARK(BM_Cascade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeembedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeembedOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleOntoOtherGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeembedInOperandOnOtherGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CascadeOperandAt75Ohms)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
