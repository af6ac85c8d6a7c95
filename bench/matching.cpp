// Matching and noise on sweeps of 10 001 lines: the matched response of a
// load through a five-element chain (series C, line, shunt L, open stub,
// short stub; target under 10 ms), the chain's own S on the same lines, every
// L-section and single stub of each line's load, and noise parameters
// interpolated onto every line from a block of 20 noise lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "calc/Matching.h"
#include "calc/NoiseFigure.h"

namespace {

constexpr int kLines = 10'001;

// 1 to 3 GHz, Hz.
const std::vector<double>& Frequencies() {
  static const std::vector<double> hz = [] {
    std::vector<double> f(kLines);
    for (int i = 0; i < kLines; ++i) f[i] = 1e9 + 2e9 * i / (kLines - 1);
    return f;
  }();
  return hz;
}

// An antenna-like load at 50 Ω: a resonance near 2 GHz behind a short cable.
const std::vector<Complex>& Load() {
  static const std::vector<Complex> g = [] {
    std::vector<Complex> out;
    for (const double f : Frequencies()) {
      const double x = f / 2e9 - 2e9 / f;
      const Complex z(35.0, 120.0 * x);
      out.push_back((z - 50.0) / (z + 50.0) * std::polar(0.95, -2.0 * std::numbers::pi * f * 1.2e-9));
    }
    return out;
  }();
  return g;
}

std::vector<TChainElement> FiveElements() {
  return {TChainElement::Lumped(TElementKind::Capacitor, TPlacement::Series, 2.2),
          TChainElement::LineDegrees(TElementKind::Line, 60.0, 40.0, 2e9, 0.7, 0.5),
          TChainElement::Lumped(TElementKind::Inductor, TPlacement::Shunt, 8.2),
          TChainElement::LineDegrees(TElementKind::OpenStub, 50.0, 30.0, 2e9),
          TChainElement::LineMetres(TElementKind::ShortStub, 70.0, 0.012, 0.66)};
}

void BM_MatchedResponse10k(benchmark::State& state) {
  const std::vector<TChainElement> chain = FiveElements();
  for (auto _ : state) {
    const TChainResult r = MatchedResponse(chain, 50.0, Frequencies(), Load());
    benchmark::DoNotOptimize(r.Network.Elements[0].data());
  }
}

void BM_ChainS10k(benchmark::State& state) {
  const std::vector<TChainElement> chain = FiveElements();
  for (auto _ : state) {
    const TChainResult r = ChainS(chain, 50.0, Frequencies());
    benchmark::DoNotOptimize(r.Network.Elements[0].data());
  }
}

void BM_LSectionsAndStubsEveryLine10k(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t found = 0;
    for (int i = 0; i < kLines; ++i) {
      const Complex z = 50.0 * (1.0 + Load()[i]) / (1.0 - Load()[i]);
      found += LSections(z, 50.0, Frequencies()[i]).Solutions.size();
      found += SingleStubs(z, 50.0, Frequencies()[i], 0.66).Solutions.size();
    }
    benchmark::DoNotOptimize(found);
  }
}

void BM_NoiseInterpolated10k(benchmark::State& state) {
  std::vector<TNoisePoint> block;
  for (int k = 0; k < 20; ++k) {
    const double f = 1e9 + 2e9 * k / 19.0;
    block.push_back({f, 0.3 + 0.05 * k, 0.7 - 0.02 * k, 20.0 + 7.0 * k, 15.0 - 0.5 * k});
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (const double f : Frequencies()) sum += InterpolateNoise(block, 50.0, f)->NFminDb;
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_MatchedResponse10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainS10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LSectionsAndStubsEveryLine10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseInterpolated10k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
