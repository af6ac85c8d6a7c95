// Vector error correction of long sweeps (target: correcting a 1 000 001-line
// two-port with twelve error terms under 150 ms on two cores): the
// correction itself, the SOLT calibration that finds the terms, and a port
// extension of the same two-port.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "calc/CalKit.h"
#include "calc/Calibration.h"
#include "calc/PortExtension.h"

namespace {

using Complex = std::complex<double>;
// Every vector below uses this grid length, so the networks, the error terms and the frequency
// list always line up index for index.
constexpr std::size_t kLines = 1'000'001;
const Complex j(0.0, 1.0);

const std::vector<double>& Hz() {
  static const std::vector<double> hz = [] {
    std::vector<double> f(kLines);
    for (std::size_t i = 0; i < kLines; ++i) f[i] = 1e6 + 6e9 * static_cast<double>(i) / (kLines - 1);
    return f;
  }();
  return hz;
}

std::vector<Complex> Wander(Complex at0, double size, double delayPs, double seed) {
  std::vector<Complex> out(kLines);
  for (std::size_t i = 0; i < kLines; ++i) {
    const double f = Hz()[i], x = f / 1e9;
    // `at0` turns with the delay, and a wobble of amplitude `size` is added on top. For example,
    // 300 ps at 1 GHz turns it by −2π·1e9·300e-12 = −0.6π rad, which is −108°.
    out[i] = at0 * std::exp(-j * 2.0 * std::numbers::pi * f * delayPs * 1e-12) +
             size * Complex(std::sin(seed + 0.7 * x), std::cos(1.3 * seed + 0.4 * x));
  }
  return out;
}

const TTwelveTerms& Truth() {
  static const TTwelveTerms t = [] {
    TTwelveTerms terms;
    terms.Hz = Hz();
    double seed = 0.0;
    // The seed is 1 for the forward path and 2 for the reverse. Each term also adds its own
    // offset, so no two of the twelve terms wobble alike.
    for (TPathTerms* p : {&terms.Forward, &terms.Reverse}) {
      seed += 1.0;
      p->Directivity = Wander(0.03, 0.02, 0.0, seed);
      p->SourceMatch = Wander(0.08, 0.04, 0.0, seed + 0.3);
      p->ReflectionTracking = Wander(0.9, 0.04, 300.0, seed + 0.6);
      p->Isolation = Wander(0.0, 0.002, 0.0, seed + 0.9);
      p->LoadMatch = Wander(0.06, 0.03, 0.0, seed + 1.2);
      p->TransmissionTracking = Wander(0.85, 0.04, 330.0, seed + 1.5);
    }
    return terms;
  }();
  return t;
}

TPortNetwork Reflect(const std::vector<Complex>& gamma) {
  TPortNetwork n(2, kLines, 50.0);
  n.Hz = Hz();
  // Both reflections get the same gamma, so a single network stands for one standard measured on
  // both ports at once.
  n.Elements[0] = n.Elements[3] = gamma;
  return n;
}

// What the analyser reads of an amplifier-like two-port.
const TPortNetwork& RawDevice() {
  static const TPortNetwork raw = [] {
    TPortNetwork device(2, kLines, 50.0);
    device.Hz = Hz();
    for (std::size_t i = 0; i < kLines; ++i) {
      const double x = Hz()[i] / 1e9;
      device.At(i, 0, 0) = 0.3 * std::exp(-j * 0.8 * x);
      device.At(i, 0, 1) = 0.05 * std::exp(j * 0.3 * x);
      device.At(i, 1, 0) = 3.0 * std::exp(-j * 2.1 * x);
      device.At(i, 1, 1) = 0.4 * std::exp(j * 1.2 * x);
    }
    // The device is put through the true terms, giving the raw readings. Because the result is
    // static, this costly build runs once and never inside a timed loop.
    return MeasureTwoPort(Truth(), device.View());
  }();
  return raw;
}

void BM_CorrectTwoPort(benchmark::State& state) {
  const TPortView raw = RawDevice().View();
  for (auto _ : state) {
    const TCalResult<TPortNetwork> r = CorrectTwoPort(Truth(), raw);
    if (!r) state.SkipWithError(r.Reason.c_str());
    benchmark::DoNotOptimize(r.Value->Elements.data());
  }
}

void BM_SolveSolt(benchmark::State& state) {
  const TCalKit kit = IdealKit(50.0);
  // These are statics, so the standards and their measurements are built once for all runs,
  // outside the timed loop.
  static const TStandardGammas g = KitGammas(kit, Hz(), 50.0);
  static const TPortNetwork actualThru = FlushThru(Hz(), 50.0);
  static const TPortNetwork s = MeasureTwoPort(Truth(), Reflect(g.Short).View()),
                            o = MeasureTwoPort(Truth(), Reflect(g.Open).View()),
                            l = MeasureTwoPort(Truth(), Reflect(g.Load).View()),
                            thru = MeasureTwoPort(Truth(), actualThru.View());
  // The same three measurements serve both ports, because Reflect placed each standard on both of
  // them.
  const TSoltRaw raw{{s.View(), o.View(), l.View()}, {s.View(), o.View(), l.View()}, thru.View(), l.View()};
  for (auto _ : state) {
    const TCalResult<TTwelveTerms> r = SolveSolt(raw, g, g, actualThru);
    if (!r) state.SkipWithError(r.Reason.c_str());
    benchmark::DoNotOptimize(r.Value->Hz.data());
  }
}

void BM_PortExtension(benchmark::State& state) {
  const TPortView raw = RawDevice().View();
  const TPortExtension e[2] = {{45.0, 0.2, 1e9}, {60.0, 0.3, 1e9}};
  for (auto _ : state) {
    const TCalResult<TPortNetwork> r = ExtendPorts(raw, e);
    if (!r) state.SkipWithError(r.Reason.c_str());
    benchmark::DoNotOptimize(r.Value->Elements.data());
  }
}

}  // namespace

// Wall-clock time is reported; the default CPU time of the timing thread would miss work done on
// other threads.
BENCHMARK(BM_CorrectTwoPort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveSolt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PortExtension)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
