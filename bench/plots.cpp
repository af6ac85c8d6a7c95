// Plot window speed on a 32767-line two-port and on a 1 000 001-line one:
// building the series and painting a whole plot into a 1200 × 800 image
// (what every marker move repaints).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <type_traits>

#include "GuiBench.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "plots/AmplifierPlots.h"
#include "plots/MarkerTable.h"
#include "plots/PlotLimits.h"
#include "plots/FrequencyPlots.h"
#include "plots/SmithChart.h"

namespace {

// The sample file when it is there, otherwise the same kind of data made here.
void LoadBigTwoPort(TDocument& Doc) {
  const std::string sample = KOLDRAN_SOURCE_DIR "/resources/samples/big32767.dev";
  if (QFile::exists(QString::fromStdString(sample))) {
    if (TLoadResult loaded = ReadDataFile(sample)) {
      Doc.SetData(std::move(loaded.Data));
      return;
    }
  }
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < 32767; ++i) {
    const double t = i * 0.001;
    data->AddFrequency(1.0f + 0.5f * i, {0.3 * std::cos(t), 0.4 * std::sin(t)}, {0.9 * std::cos(t), -0.1},
                       {0.9, 0.1 * std::sin(3 * t)}, {-0.2, 0.3 * std::sin(t)});
  }
  data->CountFrequency = 32767;
  Doc.SetData(std::move(data));
}

void BM_BuildSeries(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  for (auto _ : state) {
    TZModulusPlot plot(nullptr, Doc, "| Z |");
    benchmark::DoNotOptimize(plot.Plots.data());
  }
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);

// The data set once more as a reference at 75 ohms (drawn renormalised).
void AddItselfAsReference(TDocument& Doc, const char* name) {
  auto reference = std::make_unique<TData>(*Doc.Data());
  reference->Rg = 75.0f;
  Doc.References().emplace_back(name, std::move(reference));
}

// Curves antialiased from exact positions ("Сглаживание", the default)
// unless `smooth` is false (the plain pixel look); target under 40 ms per
// frequency plot and 60 ms for the chart either way. With `reference`, the
// data set is compared with itself under that name.
template <class T>
void PaintPlot(benchmark::State& state, bool marker, bool smooth = true, const char* reference = nullptr) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  if (reference) AddItselfAsReference(Doc, reference);
  T plot(nullptr, Doc, "plot");
  plot.resize(1200, 800);
  plot.IsSmooth = smooth ? 1 : 0;
  // A value range that holds the curves, as the user would set it.
  plot.fSmin = -1.0f;
  plot.fSmax = 1.0f;
  if (marker) {
    plot.ModeView = 1;
    plot.MoveHandling(TBasePlot::TMove::Right);
  }
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    if (marker) plot.MoveHandling(TBasePlot::TMove::Right);
    QPainter dc(&image);
    plot.Paint(dc, 1200, 800);
  }
}

void BM_PaintSModul(benchmark::State& state) { PaintPlot<TSModulusPlot>(state, false); }
void BM_PaintSReal(benchmark::State& state) { PaintPlot<TSReal>(state, false); }
void BM_MarkerStepSReal(benchmark::State& state) { PaintPlot<TSReal>(state, true); }
void BM_PaintSmith(benchmark::State& state) { PaintPlot<TSmithChart>(state, false); }
BENCHMARK(BM_PaintSModul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerStepSReal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmith)->Unit(benchmark::kMillisecond);
void BM_PaintSModulPlain(benchmark::State& state) { PaintPlot<TSModulusPlot>(state, false, false); }
void BM_PaintSmithPlain(benchmark::State& state) { PaintPlot<TSmithChart>(state, false, false); }
BENCHMARK(BM_PaintSModulPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmithPlain)->Unit(benchmark::kMillisecond);

// Peak search over one curve of the whole data (target under 2 ms): the
// maximum, then the next lower peak from it.
void BM_PeakSearch(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  TSModulusPlot plot(nullptr, Doc, "plot");
  plot.ActivePlot = 2;
  for (auto _ : state) {
    plot.MarkerToPeak(true);
    plot.MarkerToNextPeak(true);
    benchmark::DoNotOptimize(plot.ActiveFrequency);
  }
}
BENCHMARK(BM_PeakSearch)->Unit(benchmark::kMillisecond);

// A repaint with eight markers (one a delta marker) and the legend at
// 1200 × 800 (target under 40 ms).
void BM_PaintEightMarkers(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  TSModulusPlot plot(nullptr, Doc, "plot");
  plot.resize(1200, 800);
  plot.fSmin = -1.0f;
  plot.fSmax = 1.0f;
  plot.MarkerToPeak(true);
  while (plot.AddMarker()) {
  }
  plot.ToggleDelta();
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    plot.MoveHandling(TBasePlot::TMove::Right);
    QPainter dc(&image);
    plot.Paint(dc, 1200, 800);
  }
}
BENCHMARK(BM_PaintEightMarkers)->Unit(benchmark::kMillisecond);

// A magnified chart at 1200 × 800 with both grids, the numbers, the polar
// grid, a label-mode marker and its standing wave ratio circle; the argument
// is the magnification (4: daily work near the centre; 1000: the largest).
void BM_PaintSmithZoomed(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  TSmithChart chart(nullptr, Doc, "chart");
  chart.resize(1200, 800);
  using O = TSmithChart::TChartOption;
  for (O option : {O::AdmittanceGrid, O::Numbers, O::PolarGrid, O::Vswr}) chart.SetChartOption(option, true);
  chart.SetLabelMode();
  chart.ActiveFrequency = 1000;
  chart.MoveHandling(TBasePlot::TMove::Stay);
  const TSmithCoordinates c = TSmithCoordinates::Make(1200, 800, 100);
  // Magnified about the marker, which stays in view.
  chart.View = ZoomAbout(c, chart.View, c.Transform.map(chart.ExactLabelPoint), double(state.range(0)));
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter dc(&image);
    chart.Paint(dc, 1200, 800);
  }
}
BENCHMARK(BM_PaintSmithZoomed)->Arg(4)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same plots with the 32767-line data set once more as a reference: the
// first paint works out the reference's series, every paint draws them.
template <class T>
void PaintWithReference(benchmark::State& state) {
  PaintPlot<T>(state, false, true, "reference.dev");
}
void BM_PaintSModulWithReference(benchmark::State& state) { PaintWithReference<TSModulusPlot>(state); }
void BM_PaintSmithWithReference(benchmark::State& state) { PaintWithReference<TSmithChart>(state); }
BENCHMARK(BM_PaintSModulWithReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmithWithReference)->Unit(benchmark::kMillisecond);

// The plots read off S open auto-scaled: painted in the range they open with.
template <class T>
void PaintOpened(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  T plot(nullptr, Doc, "plot");
  plot.resize(1200, 800);
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter dc(&image);
    plot.Paint(dc, 1200, 800);
  }
}

void BM_PaintSDecibel(benchmark::State& state) { PaintOpened<TSDecibel>(state); }
void BM_PaintSVswr(benchmark::State& state) { PaintOpened<TSVswr>(state); }
void BM_PaintSUnwrapped(benchmark::State& state) { PaintOpened<TSUnwrapped>(state); }
void BM_PaintGroupDelay(benchmark::State& state) { PaintOpened<TGroupDelay>(state); }
BENCHMARK(BM_PaintSDecibel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSVswr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSUnwrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGroupDelay)->Unit(benchmark::kMillisecond);

// "Автомасштаб" on a whole 32767-line two-port (four curves).
void BM_AutoScaleGroupDelay(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  TGroupDelay plot(nullptr, Doc, "plot");
  for (auto _ : state) benchmark::DoNotOptimize(plot.AutoScale());
}
BENCHMARK(BM_AutoScaleGroupDelay)->Unit(benchmark::kMillisecond);

// Building the group-delay curves (unwrap and differences along each series).
void BM_BuildGroupDelay(benchmark::State& state) {
  TDocument Doc;
  LoadBigTwoPort(Doc);
  for (auto _ : state) {
    TGroupDelay plot(nullptr, Doc, "plot");
    benchmark::DoNotOptimize(plot.Plots.data());
  }
}
BENCHMARK(BM_BuildGroupDelay)->Unit(benchmark::kMillisecond);

// ---- a million lines ----

// A band-pass resonator (2400 MHz, loaded Q 50) behind 1 ns of line, swept
// from 100 to 6100 MHz in `lines` lines (1 000 001 unless given), with
// measurement noise of 0.002 on every element: a long analyser or simulator
// sweep. Made once per length; each benchmark gets its own copy as the
// current data set.
const TData& MadeSweep(int lines) {
  static std::map<int, std::unique_ptr<TData>> made;
  std::unique_ptr<TData>& data = made[lines];
  if (data) return *data;
  constexpr double kPi = 3.141592653589793;
  data = std::make_unique<TData>(4, 50.0f);
  data->Frequencies.reserve(lines);
  for (auto& list : data->Matrix) list.reserve(lines);
  std::mt19937 random(19);
  std::normal_distribution<double> noise(0.0, 0.002);
  const auto noisy = [&](std::complex<double> s) { return s + std::complex<double>(noise(random), noise(random)); };
  const double step = 6000.0 / (lines - 1);
  for (int i = 0; i < lines; ++i) {
    const double f = 100.0 + step * i;
    const double x = 50.0 * (f / 2400.0 - 2400.0 / f);
    const std::complex<double> line = std::polar(1.0, -2.0 * kPi * f * 1e6 * 1e-9);
    const std::complex<double> s21 = line / std::complex<double>(1.0, x);
    const std::complex<double> s11 = line * std::complex<double>(0.0, x) / std::complex<double>(1.0, x);
    data->AddFrequency(static_cast<float>(f), noisy(s11), noisy(s21), noisy(s21), noisy(s11));
  }
  data->CountFrequency = lines;
  return *data;
}
void LoadMillionTwoPort(TDocument& Doc, int lines = 1'000'001) { Doc.SetData(std::make_unique<TData>(MadeSweep(lines))); }

// Paints a window of the million-line set at 1200 × 800 with its four
// curves; with `marker` every paint follows one marker step to the right.
template <class T>
void PaintMillion(benchmark::State& state, bool marker, int lines = 1'000'001, const char* reference = nullptr) {
  TDocument Doc;
  LoadMillionTwoPort(Doc, lines);
  if (reference) AddItselfAsReference(Doc, reference);
  T plot(nullptr, Doc, "plot");
  plot.resize(1200, 800);
  if (marker) {
    plot.ModeView = 1;
    plot.ActiveFrequency = lines / 2;
    plot.MoveHandling(TBasePlot::TMove::Right);
  }
  QImage image(1200, 800, QImage::Format_RGB32);
  {
    // The first paint works out the references' series, once per data set.
    QPainter dc(&image);
    plot.Paint(dc, 1200, 800);
  }
  for (auto _ : state) {
    if (marker) plot.MoveHandling(TBasePlot::TMove::Right);
    QPainter dc(&image);
    plot.Paint(dc, 1200, 800);
  }
  Doc.SetData(nullptr);
}

// dB (auto-scaled on opening), |S| at the range the user would set, the
// group delay (worked out along the series), the chart.
void BM_PaintSDecibel1M(benchmark::State& state) { PaintMillion<TSDecibel>(state, false); }
void BM_PaintSModul1M(benchmark::State& state) { PaintMillion<TSModulusPlot>(state, false); }
void BM_PaintGroupDelay1M(benchmark::State& state) { PaintMillion<TGroupDelay>(state, false); }
void BM_MarkerStepSDecibel1M(benchmark::State& state) { PaintMillion<TSDecibel>(state, true); }
void BM_PaintSmith1M(benchmark::State& state) { PaintMillion<TSmithChart>(state, false); }
void BM_MarkerStepSmith1M(benchmark::State& state) { PaintMillion<TSmithChart>(state, true); }
// A paint that cannot reuse the kept curves or their picture: the plot's
// width changes by a pixel every time (a window being resized), so every
// curve is built again (from its series' summary) and painted.
template <class T>
void ResizeKind(benchmark::State& state, int lines, const std::function<void(T&)>& setup = {}) {
  TDocument Doc;
  LoadMillionTwoPort(Doc, lines);
  T plot(nullptr, Doc, "plot");
  plot.resize(1200, 800);
  if (setup) setup(plot);
  QImage image(1200, 800, QImage::Format_RGB32);
  int w = 1200;
  for (auto _ : state) {
    w = w == 1200 ? 1199 : 1200;
    QPainter dc(&image);
    plot.Paint(dc, w, 800);
  }
  Doc.SetData(nullptr);
}
void BM_ResizeSmith1M(benchmark::State& state) { ResizeKind<TSmithChart>(state, 1'000'001); }
BENCHMARK(BM_ResizeSmith1M)->Unit(benchmark::kMillisecond);

// The same at 32 767 and at 1 000 001 lines, antialiased (0) and plain (1),
// on the screen (the curves built from the points kept per series) and, with
// 2 (antialiased) and 3 (plain), as a picture for a file is painted (every
// line passed through again).
void BM_ResizeSmithSweep(benchmark::State& state) {
  ResizeKind<TSmithChart>(state, int(state.range(0)), [&](TSmithChart& plot) {
    plot.IsSmooth = state.range(1) % 2 == 0 ? 1 : 0;
    plot.DirectCurves = state.range(1) >= 2;
  });
}
BENCHMARK(BM_ResizeSmithSweep)
    ->ArgsProduct({{32767, 1'000'001}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSDecibel1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSModul1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGroupDelay1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerStepSDecibel1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmith1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerStepSmith1M)->Unit(benchmark::kMillisecond);

// The same sweep at 32 767 and at 1 000 001 lines, so that the two figures
// show how painting grows with the length (it should not): |S| at the range
// it opens with, and the chart, antialiased and plain.
void BM_PaintSModulSweep(benchmark::State& state) { PaintMillion<TSModulusPlot>(state, false, int(state.range(0))); }
void BM_PaintSmithSweep(benchmark::State& state) { PaintMillion<TSmithChart>(state, false, int(state.range(0))); }
void BM_PaintSmithPlainSweep(benchmark::State& state) {
  TDocument Doc;
  LoadMillionTwoPort(Doc, int(state.range(0)));
  TSmithChart chart(nullptr, Doc, "chart");
  chart.resize(1200, 800);
  chart.IsSmooth = false;
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter dc(&image);
    chart.Paint(dc, 1200, 800);
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_PaintSModulSweep)->Arg(32767)->Arg(1'000'001)->Unit(benchmark::kMillisecond);

// The value pyramid of one million-point series (made once per data change
// for every series a plot paints).
void BM_BuildPyramid1M(benchmark::State& state) {
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 0.05f);
  std::vector<TPoint> points(1'000'001);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {float(i), std::sin(i * 1e-4f) + noise(random)};
  for (auto _ : state) {
    TValuePyramid pyramid(points.data(), points.size());
    benchmark::DoNotOptimize(pyramid);
  }
}
BENCHMARK(BM_BuildPyramid1M)->Unit(benchmark::kMillisecond);

template <class T>
void PaintKind(benchmark::State& state) {
  PaintMillion<T>(state, false, int(state.range(0)));
}
// Runs `run` with the plot class of kind number `kind` (as std::type_identity).
template <class Run>
void WithKind(std::int64_t kind, Run run) {
  switch (kind) {
    case 0: return run(std::type_identity<TSDecibel>{});
    case 1: return run(std::type_identity<TSPhasePlot>{});
    case 2: return run(std::type_identity<TSUnwrapped>{});
    case 3: return run(std::type_identity<TSVswr>{});
    case 4: return run(std::type_identity<TGroupDelay>{});
    case 5: return run(std::type_identity<TZModulusPlot>{});
    case 6: return run(std::type_identity<TYImaginaryPlot>{});
    case 7: return run(std::type_identity<TStabilityPlot>{});
    case 8: return run(std::type_identity<TGainPlot>{});
    default: return run(std::type_identity<TSReal>{});
  }
}
// Every other kind of plot against frequency painted at 32 767 and at
// 1 000 001 lines (the second argument picks the kind), in the range it opens with.
void BM_PaintKindSweep(benchmark::State& state) {
  WithKind(state.range(1), [&](auto kind) { PaintKind<typename decltype(kind)::type>(state); });
}
BENCHMARK(BM_PaintKindSweep)
    ->ArgsProduct({{32767, 1'000'001}, {0, 1, 2, 3, 4, 5, 6, 7, 8}})
    ->Unit(benchmark::kMillisecond);
void BM_ResizeKindSweep(benchmark::State& state) {
  WithKind(state.range(1), [&](auto kind) { ResizeKind<typename decltype(kind)::type>(state, int(state.range(0))); });
}
BENCHMARK(BM_ResizeKindSweep)
    ->ArgsProduct({{32767, 1'000'001}, {0, 1, 3, 4, 8}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmithSweep)->Arg(32767)->Arg(1'000'001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmithPlainSweep)->Arg(32767)->Arg(1'000'001)->Unit(benchmark::kMillisecond);

// The same with the million-line set once more as a reference at 75 ohms.
template <class T>
void PaintMillionWithReference(benchmark::State& state) {
  PaintMillion<T>(state, false, 1'000'001, "reference.s2p");
}
void BM_PaintSDecibelWithReference1M(benchmark::State& state) { PaintMillionWithReference<TSDecibel>(state); }
void BM_PaintSmithWithReference1M(benchmark::State& state) { PaintMillionWithReference<TSmithChart>(state); }
BENCHMARK(BM_PaintSDecibelWithReference1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSmithWithReference1M)->Unit(benchmark::kMillisecond);

// A repaint of the million-line set's dB plot with the bandwidth at 3 dB
// read from the peak of |S21| and the ripple between marker 1 and a second
// marker a fifth of the sweep away (both shown under the markers' legend).
void BM_PaintBandReadout1M(benchmark::State& state) {
  TDocument Doc;
  LoadMillionTwoPort(Doc);
  {
    TSDecibel plot(nullptr, Doc, "plot");
    plot.resize(1200, 800);
    plot.ActivePlot = 2;
    plot.MarkerToPeak(true);
    plot.Functions.Band = true;
    plot.Functions.Ripple = state.range(0) != 0;
    if (plot.Functions.Ripple) {
      plot.AddMarker();
      plot.PutMarker(2, 2, plot.ActiveFrequency + 200'000);
      plot.SetActiveMarker(1);
    }
    QImage image(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
      // With a second argument of 1 the readings are worked out once per
      // paint, as if nothing were kept between paints.
      if (state.range(1)) plot.KeptFunctions.reset();
      QPainter dc(&image);
      plot.Paint(dc, 1200, 800);
    }
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_PaintBandReadout1M)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// A repaint of the million-line set's dB plot with an upper limit of −10 dB
// on S11 over the whole sweep: it fails nearly everywhere, and the failing
// stretches are drawn thick and red over the curve.
void BM_PaintFailingLimit1M(benchmark::State& state) {
  TDocument Doc;
  LoadMillionTwoPort(Doc);
  {
    TSDecibel plot(nullptr, Doc, "plot");
    plot.resize(1200, 800);
    const TLimitSegment upper{0, TLimitQuantity::Decibel, TLimitKind::Upper, 100.0, -10.0, 6100.0, -10.0};
    SetPlotLimits(plot, {upper});
    QImage image(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
      QPainter dc(&image);
      plot.Paint(dc, 1200, 800);
    }
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_PaintFailingLimit1M)->Unit(benchmark::kMillisecond);

// One marker step on the million-line set's dB plot with the marker table
// open beside it (the plot itself not on screen, so only the step and the
// table's refill count), without and with the set once more as a reference.
void BM_MarkerStepWithTable1M(benchmark::State& state) {
  TDocument Doc;
  LoadMillionTwoPort(Doc);
  for (int k = 0; k < state.range(0); ++k) AddItselfAsReference(Doc, "reference.s2p");
  {
    TSDecibel plot(nullptr, Doc, "plot");
    plot.resize(1200, 800);
    plot.ModeView = 1;
    plot.ActiveFrequency = 500'000;
    plot.MoveHandling(TBasePlot::TMove::Right);
    plot.AddMarker();
    TMarkerTable table(nullptr);
    table.SetPlot(&plot);
    table.show();
    for (auto _ : state) plot.MoveHandling(TBasePlot::TMove::Right);
  }
  Doc.References().clear();
  Doc.SetData(nullptr);
}
BENCHMARK(BM_MarkerStepWithTable1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
