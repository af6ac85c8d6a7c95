// Reading and writing a two-port Touchstone file of 32767 frequency lines, and
// the consistency check the loader runs on every data set it hands out; then
// reading a sweep of 1000001 lines such as long simulations write, beside the
// least any reader of those bytes must do: read() them and convert every number.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "files/Loader.h"
#include "files/Touchstone.h"
#include "SweepFile.h"

namespace {

TData BigTwoPort(int n = 32767) {
  TData d(4, 50.0f);
  d.SinglePrecision = true;  // written as it always was: float MHz and float S
  for (int i = 0; i < n; ++i) {
    const double f = 1.0 + i * 0.61;  // MHz
    d.Frequencies.push_back(double(static_cast<float>(f)) * 1e6);
    for (int k = 0; k < 4; ++k) {
      const double a = 0.001 * i + k;
      d.Matrix[k].push_back({static_cast<float>(0.9 * std::cos(a)), static_cast<float>(0.9 * std::sin(a))});
    }
  }
  d.CountFrequency = n;
  return d;
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("koldran-bench-") + std::to_string(::getpid()) + name))
      .string();
}

void BM_ReadTouchstone32767(benchmark::State& state) {
  const std::string path = TempPath(".s2p");
  const TData d = BigTwoPort();
  if (!WriteTouchstoneFile(d, path)) state.SkipWithError("cannot write the sample file");
  for (auto _ : state) {
    TLoadResult r = ReadTouchstoneFile(path);
    if (!r || r.Data->CountFrequency != 32767) state.SkipWithError(r.Message.c_str());
    benchmark::DoNotOptimize(r.Data.get());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadTouchstone32767)->Unit(benchmark::kMillisecond);

void BM_WriteTouchstone32767(benchmark::State& state) {
  const std::string path = TempPath("-w.s2p");
  const TData d = BigTwoPort();
  for (auto _ : state) {
    const TSaveResult r = WriteTouchstoneFile(d, path);
    if (!r) state.SkipWithError(r.Message.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteTouchstone32767)->Unit(benchmark::kMillisecond);

// The text alone, without the disk.
void BM_DecodeTouchstone32767(benchmark::State& state) {
  const std::string text = EncodeTouchstone(BigTwoPort());
  const std::string name = "big.s2p";
  for (auto _ : state) {
    TLoadResult r = DecodeTouchstone(text, name, 2);
    benchmark::DoNotOptimize(r.Data.get());
  }
}
BENCHMARK(BM_DecodeTouchstone32767)->Unit(benchmark::kMillisecond);

void BM_EncodeTouchstone32767(benchmark::State& state) {
  const TData d = BigTwoPort();
  for (auto _ : state) {
    std::string text = EncodeTouchstone(d);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_EncodeTouchstone32767)->Unit(benchmark::kMillisecond);

// A version 2 file through the loader: format choice, reading and the check.
void BM_LoadTouchstone2_32767(benchmark::State& state) {
  const std::string path = TempPath(".ts");
  const TData d = BigTwoPort();
  if (!SaveDataFile(d, path)) state.SkipWithError("cannot write the sample file");
  for (auto _ : state) {
    TLoadResult r = LoadDataFile(path);
    if (!r || r.Data->CountFrequency != 32767) state.SkipWithError(r.Message.c_str());
    benchmark::DoNotOptimize(r.Data.get());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadTouchstone2_32767)->Unit(benchmark::kMillisecond);

void BM_DataSetFault32767(benchmark::State& state) {
  const TData d = BigTwoPort();
  for (auto _ : state) {
    const std::string fault = DataSetFault(d);
    if (!fault.empty()) state.SkipWithError(fault.c_str());
    benchmark::DoNotOptimize(fault.data());
  }
}
BENCHMARK(BM_DataSetFault32767)->Unit(benchmark::kMicrosecond);

// A 1000001-line two-port through the loader, as "Чтение данных" reads it.
// Its file is kept for other tools (the scikit-rf comparison reads it too):
// KOLDRAN_BENCH_SWEEP names it, otherwise it lives in the temporary folder.
void BM_LoadTouchstoneSweep1000001(benchmark::State& state) {
  const char* kept = std::getenv("KOLDRAN_BENCH_SWEEP");
  const std::string path = kept ? kept : TempPath("-sweep.s2p");
  if (!std::filesystem::exists(path) && !WriteTouchstoneFile(BigTwoPort(1000001), path))
    state.SkipWithError("cannot write the sample file");
  for (auto _ : state) {
    TLoadResult r = LoadDataFile(path);
    if (!r || r.Data->CountFrequency != 1000001) state.SkipWithError(r.Message.c_str());
    benchmark::DoNotOptimize(r.Data.get());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  if (!kept) std::remove(path.c_str());
}
BENCHMARK(BM_LoadTouchstoneSweep1000001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least of the repetitions' times: on a busy machine the figure closest
// to what the code costs with its cores free.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The generated 1000001-line two-port (samplegen) read by the Touchstone
// reader with the threads of the argument (0: one per core); the time is
// wall-clock time, the CPU time that of every thread.
void BM_ReadTouchstoneSweep1000001(benchmark::State& state) {
  const std::string path = SweepFile(1000001);
  if (path.empty()) state.SkipWithError("cannot write the sample file");
  TTouchstoneReading how;
  how.Threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TLoadResult r = ReadTouchstoneFile(path, nullptr, how);
    if (!r || r.Data->CountFrequency != 1000001) state.SkipWithError(r.Message.c_str());
    benchmark::DoNotOptimize(r.Data.get());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ReadTouchstoneSweep1000001)
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The bare minimum for the same file on one thread: one read() of the whole
// file and fast_float over every number of every line that is no comment or
// option line, with no checks and nothing stored.
void BM_BareReadFastFloatSweep1000001(benchmark::State& state) {
  const std::string path = SweepFile(1000001);
  if (path.empty()) state.SkipWithError("cannot write the sample file");
  const std::size_t size = std::filesystem::file_size(path);
  for (auto _ : state) {
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t r = ::read(fd, buffer.get() + got, size - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    const char* p = buffer.get();
    const char* const end = p + got;
    float sum = 0.0f;
    long numbers = 0;
    while (p < end) {
      if (*p == '!' || *p == '#') {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        p = nl ? static_cast<const char*>(nl) + 1 : end;
        continue;
      }
      if (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') {
        ++p;
        continue;
      }
      float v;
      const auto r = fast_float::from_chars(p, end, v);
      if (r.ec != std::errc()) break;
      sum += v;
      ++numbers;
      p = r.ptr;
    }
    if (numbers != 9L * 1000001) state.SkipWithError("the loop did not see every number");
    benchmark::DoNotOptimize(sum);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_BareReadFastFloatSweep1000001)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
