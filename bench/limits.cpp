// Limit lines on a 1 000 001-line two-port (target: a whole mask of four
// segments judged under 100 ms, so a production check is bound by reading
// the file): the judgement of the dB and КСВ segments, and the group delay's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

#include "calc/LimitLines.h"

namespace {

constexpr int kLines = 1'000'001;

// A line-like two-port on 500 … 1500 MHz.
const TData& Measured() {
  static const TData d = [] {
    TData data(4, 50.0f);
    for (int i = 0; i < kLines; ++i) {
      const double x = static_cast<double>(i) / (kLines - 1);
      const std::complex<double> s21 = std::polar(0.9 - 0.1 * x, -40.0 * x);
      data.AddFrequency(static_cast<float>(500.0 + 1000.0 * x), std::polar(0.2, 20.0 * x), s21, s21, 0.1);
    }
    data.CountFrequency = kLines;
    return data;
  }();
  return d;
}

TLimitSegment Segment(unsigned element, TLimitQuantity q, TLimitKind kind, double f1, double f2, double y) {
  TLimitSegment s;
  s.Element = element;
  s.Quantity = q;
  s.Kind = kind;
  s.F1 = f1;
  s.F2 = f2;
  s.Y1 = s.Y2 = y;
  return s;
}

void Judge(benchmark::State& state, const TLimitLines& mask) {
  const TData& data = Measured();
  std::string error;
  for (auto _ : state) {
    const auto verdict = JudgeLimits(mask, data, error);
    if (!verdict) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(verdict->Pass);
  }
}

void BM_FilterMask(benchmark::State& state) {
  using Q = TLimitQuantity;
  using K = TLimitKind;
  Judge(state, {Segment(2, Q::Decibel, K::Lower, 950, 1050, -3), Segment(2, Q::Decibel, K::Upper, 500, 800, -0.5),
                Segment(2, Q::Decibel, K::Upper, 1250, 1500, -0.5), Segment(0, Q::Vswr, K::Upper, 950, 1050, 2)});
}
BENCHMARK(BM_FilterMask)->Unit(benchmark::kMillisecond);

void BM_GroupDelayMask(benchmark::State& state) {
  Judge(state, {Segment(2, TLimitQuantity::GroupDelay, TLimitKind::Upper, 500, 1500, 100)});
}
BENCHMARK(BM_GroupDelayMask)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
