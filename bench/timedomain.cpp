// Time-domain speed: a 100 001-line transform padded ×4 (target under
// 50 ms), a crystal's sweep far from DC with and without progress, and opening the time-domain window on a 1 000 001-line data set
// and painting it (target under 1 s), with the gating of that set.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "GuiBench.h"
#include "calc/TimeDomain.h"
#include "calc/TimeDomainData.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/TimePlot.h"

namespace {

// Reflections 0.2 at 2 ns and 0.1 at 40 ns round trip over DC … f1.
std::complex<double> Line(double f) {
  const double w = 2 * std::numbers::pi * f;
  return 0.2 * std::exp(std::complex<double>(0, -w * 2e-9)) + 0.1 * std::exp(std::complex<double>(0, -w * 40e-9));
}

void BM_Transform100kPad4(benchmark::State& state) {
  const int n = 100001;
  std::vector<double> f(n);
  std::vector<std::complex<double>> s(n);
  for (int i = 0; i < n; ++i) {
    f[i] = 100e3 * i;  // DC … 10 GHz
    s[i] = Line(f[i]);
  }
  const TTimeOptions options{TTimeMode(state.range(0)), {}, 4};
  for (auto _ : state) {
    const TTimeResponse r = TimeResponse(f, s, options);
    benchmark::DoNotOptimize(r.Value.data());
  }
}
BENCHMARK(BM_Transform100kPad4)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A crystal's sweep: 1601 lines over 10.69 … 10.71 MHz, low-pass from DC
// (1.7 million samples); with a progress told (1) and without (0), which
// should cost the same.
void BM_TransformCrystal(benchmark::State& state) {
  const int n = 1601;
  std::vector<double> f(n);
  std::vector<std::complex<double>> s(n);
  for (int i = 0; i < n; ++i) {
    f[i] = 10.69e6 + 12.5 * i;
    s[i] = 0.9 * std::exp(std::complex<double>(0, -2 * std::numbers::pi * f[i] * 20e-6));
  }
  const TTimeProgress progress = [](double) { return true; };
  for (auto _ : state) {
    const TTimeResponse r = TimeResponse(f, s, {TTimeMode::LowPassStep, {}, 1}, state.range(0) ? progress : TTimeProgress{});
    benchmark::DoNotOptimize(r.Value.data());
  }
}
BENCHMARK(BM_TransformCrystal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void MakeMillion(TDocument& Doc) {
  if (Doc.Data() && Doc.Data()->CountFrequency == 1000001) return;
  auto data = std::make_unique<TData>(4, 50.0f);
  data->Frequencies.reserve(1000001);
  for (auto& list : data->Matrix) list.reserve(1000001);
  for (int i = 0; i <= 1000000; ++i) {
    const double f = 10e3 * i;  // DC … 10 GHz
    const std::complex<double> s = Line(f);
    data->AddFrequency(float(f * 1e-6), s, 0.9 * std::polar(1.0, -2 * std::numbers::pi * f * 1e-9), 0.0, s);
  }
  data->CountFrequency = 1000001;
  Doc.SetData(std::move(data));
}

void BM_OpenTimePlot1M(benchmark::State& state) {
  TDocument Doc;
  MakeMillion(Doc);
  TTimePlot::LastOptions() = {};
  for (auto _ : state) {
    TTimePlot plot(nullptr, Doc, QStringLiteral("Временная область"));
    const QImage image = plot.Render(1200, 800);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_OpenTimePlot1M)->Unit(benchmark::kMillisecond);

void BM_Gate1M(benchmark::State& state) {
  TDocument Doc;
  MakeMillion(Doc);
  TTimeOptions options;
  options.Mode = TTimeMode::LowPassImpulse;
  for (auto _ : state) {
    TData copy = *Doc.Data();
    const std::string fault = GateElement(copy, 0, options, GateFromCentre(2e-9, 2e-9));
    benchmark::DoNotOptimize(copy.Matrix[0].data());
    if (!fault.empty()) state.SkipWithError(fault.c_str());
  }
}
BENCHMARK(BM_Gate1M)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
