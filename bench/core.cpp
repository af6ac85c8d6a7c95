// The numeric core on two-port data sets of 1001, 10001 and 32767 lines (and
// renormalisation and table values also at 1000001 lines):
// ".dev" write and read (beside reading the same bytes into memory),
// renormalisation (beside a plain std::complex<double> loop doing the same
// arithmetic) and the per-line S, Z, Y and КБВ values of a whole table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "calc/Conversions.h"
#include "calc/Renorm.h"
#include "calc/SeriesQuantities.h"
#include "files/DataFile.h"

namespace {

// A bandpass-like two-port: reflection dips and transmission peaks around the
// middle of the band, with a phase that turns with frequency.
TData MakeTwoPort(int lines) {
  TData d(4, 50.0f);
  for (int i = 0; i < lines; ++i) {
    const double x = static_cast<double>(i) / (lines - 1);
    const double phase = 12.0 * x;
    const double t = std::exp(-std::pow((x - 0.5) / 0.15, 2.0));
    const Complex s21 = std::polar(0.95 * t, -phase);
    const Complex s11 = std::polar(std::sqrt(1.0 - 0.9 * t * t) * 0.98, 0.5 * phase);
    const Complex s22 = std::polar(std::sqrt(1.0 - 0.9 * t * t) * 0.97, -0.7 * phase);
    d.AddFrequency(static_cast<float>(100.0 + 900.0 * x), s11, s21, s21, s22);
  }
  d.CountFrequency = lines;
  return d;
}

const TData& Data(int lines) {
  static std::map<int, TData> cache;
  auto it = cache.find(lines);
  if (it == cache.end()) it = cache.emplace(lines, MakeTwoPort(lines)).first;
  return it->second;
}

std::string TempDir() {
  static const std::string dir = [] {
    char name[] = "/tmp/koldran-bench-XXXXXX";
    return std::string(mkdtemp(name));
  }();
  return dir;
}

std::string FileOf(int lines) {
  const std::string path = TempDir() + "/twoport" + std::to_string(lines) + ".dev";
  if (!std::filesystem::exists(path)) WriteDataFile(Data(lines), path);
  return path;
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1001)->Arg(10001)->Arg(32767); }

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * (8 + 36 * state.range(0)));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- files ----------------------------------------------------------------

void BM_EncodeRecord(benchmark::State& state) {
  const TData& d = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EncodeDataFile(d));
  SetBytes(state);
}
BENCHMARK(BM_EncodeRecord)->Apply(Sizes);

// Save as the program does it: temporary file, fsync, rename.
void BM_WriteFile(benchmark::State& state) {
  const TData& d = Data(static_cast<int>(state.range(0)));
  const std::string path = TempDir() + "/write.dev";
  for (auto _ : state) {
    if (!WriteDataFile(d, path)) state.SkipWithError("save failed");
  }
  SetBytes(state);
}
BENCHMARK(BM_WriteFile)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_ReadFile(benchmark::State& state) {
  const std::string path = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TLoadResult r = ReadDataFile(path);
    if (!r) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(r.Data);
  }
  SetBytes(state);
}
BENCHMARK(BM_ReadFile)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The reference for BM_ReadFile: the same file's bytes into memory, nothing else.
void BM_ReadBytesOnly(benchmark::State& state) {
  const std::string path = FileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::read(fd, bytes.data(), bytes.size()) != st.st_size) state.SkipWithError("short read");
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  SetBytes(state);
}
BENCHMARK(BM_ReadBytesOnly)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_DecodeRecord(benchmark::State& state) {
  const std::string bytes = EncodeDataFile(Data(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDataFile(bytes, "bench.dev").Data);
  SetBytes(state);
}
BENCHMARK(BM_DecodeRecord)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// --- renormalisation ---------------------------------------------------------

// Alternates 50 → 75 → 50 ohms so the data stay the same kind of values.
void BM_FullRecalc(benchmark::State& state) {
  TData d = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const float old = d.Rg;
    d.Rg = old == 50.0f ? 75.0f : 50.0f;
    FullRecalc(d, old);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_FullRecalc)->Apply(Sizes)->Arg(1000001)->Unit(benchmark::kMicrosecond);

// The same arithmetic as the simplest loop over std::complex<double>: S → Z
// with the old reference, Z → S with the new one, no tests of any kind.
void PlainRenorm(std::vector<std::complex<float>>* s, std::size_t n, double r, double rg) {
  using C = std::complex<double>;
  for (std::size_t i = 0; i < n; ++i) {
    const C s11 = C(s[0][i]), s12 = C(s[1][i]), s21 = C(s[2][i]), s22 = C(s[3][i]);
    C cD = 1.0 / ((1.0 - s22) * (1.0 - s11) - s12 * s21);
    const C z11 = ((1.0 - s22) * (1.0 + s11) + s12 * s21) * (cD * r);
    const C z12 = (s12 * (2.0 * r)) * cD;
    const C z21 = (s21 * (2.0 * r)) * cD;
    const C z22 = ((1.0 - s11) * (1.0 + s22) + s12 * s21) * (cD * r);
    cD = 1.0 / ((z22 + rg) * (z11 + rg) - z12 * z21);
    s[0][i] = std::complex<float>(cD * ((z22 + rg) * (z11 - rg) - z12 * z21));
    s[1][i] = std::complex<float>((z12 * 2.0 * rg) * cD);
    s[2][i] = std::complex<float>((z21 * 2.0 * rg) * cD);
    s[3][i] = std::complex<float>(cD * ((z11 + rg) * (z22 - rg) - z12 * z21));
  }
}

void BM_FullRecalcBaseline(benchmark::State& state) {
  const TData& d = Data(static_cast<int>(state.range(0)));
  std::vector<std::complex<float>> s[4];
  for (int k = 0; k < 4; ++k)
    for (const auto& p : d.Matrix[k]) s[k].emplace_back(float(p.real()), float(p.imag()));
  float rg = 50.0f;
  for (auto _ : state) {
    const float old = rg;
    rg = old == 50.0f ? 75.0f : 50.0f;
    PlainRenorm(s, s[0].size(), old, rg);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(BM_FullRecalcBaseline)->Apply(Sizes)->Arg(1000001)->Unit(benchmark::kMicrosecond);

// --- per-line values of a whole table ---------------------------------------

void BM_TableS(benchmark::State& state) {
  const TData& d = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < d.Frequencies.size(); ++i)
      for (unsigned k = 0; k < 4; ++k) {
        const Complex s = d.S(k, i);
        sum += static_cast<float>(Modulus(s)) + static_cast<float>(ArgTable(s));
      }
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state);
}
BENCHMARK(BM_TableS)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

template <Matrix2 (*Convert)(const Matrix2&, double)>
void BM_TableMatrix(benchmark::State& state) {
  const TData& d = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < d.Frequencies.size(); ++i) {
      const Matrix2 m = Convert({d.S(0, i), d.S(1, i), d.S(2, i), d.S(3, i)}, d.Rg);
      for (const Complex& e : m) sum += static_cast<float>(e.real()) + static_cast<float>(e.imag());
    }
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state);
}
BENCHMARK(BM_TableMatrix<SToZ2>)->Name("BM_TableZ")->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableMatrix<SToY2>)->Name("BM_TableY")->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_TableKbv(benchmark::State& state) {
  const TData& d = Data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < d.Frequencies.size(); ++i) sum += Kbv(d.S(0, i));
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state);
}
BENCHMARK(BM_TableKbv)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// --- the plots' series ----------------------------------------------------

// The dB and phase series of all four elements of a million-line two-port,
// the way the plots build them (range 1) and one sample at a time (range 0).
template <void (*Bulk)(const TComplexPoint*, std::size_t, TPoint*), float (*One)(TComplexPoint)>
void BM_SeriesQuantity(benchmark::State& state) {
  const TData& d = Data(1000001);
  std::vector<TPoint> out(d.Frequencies.size());
  for (auto _ : state) {
    for (unsigned k = 0; k < 4; ++k) {
      const std::vector<TComplexPoint>& list = d.Matrix[k];
      if (state.range(0)) {
        Bulk(list.data(), list.size(), out.data());
      } else {
        for (std::size_t i = 0; i < list.size(); ++i) out[i].Y = One(list[i]);
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 4 * static_cast<int64_t>(d.Frequencies.size()));
}
BENCHMARK(BM_SeriesQuantity<DecibelsOf, DecibelOfSample>)
    ->Name("BM_DecibelSeries4x1M")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesQuantity<DegreesOf, DegreesOfSample>)
    ->Name("BM_PhaseSeries4x1M")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
