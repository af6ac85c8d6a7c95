// `koldran --convert` of the generated two-port sweeps (1000001 and 10000000
// lines, ".s2p" to ".ts") run as a child process: its wall-clock time and its
// peak resident memory (PeakRSS_MB, from wait4), beside the size of the data
// set it holds (Data_MB: 4 bytes of frequency and 4 × 8 bytes of S per line)
// and the difference of the two (OverData_MB). The same for the sweep read
// by a name that does not tell its format (a ".dat" link to it), and for
// `koldran --csv` of the million-line sweep.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "SweepFile.h"

extern char** environ;

namespace {

// Runs the program with `args` once per iteration and sets the counters.
void PeakMemory(benchmark::State& state, long lines, std::initializer_list<std::string> args) {
  double peak = 0.0;
  for (auto _ : state) {
    std::vector<const char*> argv{KOLDRAN_PROGRAM};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, KOLDRAN_PROGRAM, nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
    peak = std::max(peak, usage.ru_maxrss / 1024.0);  // ru_maxrss is in KiB
  }
  const double data = lines * 36.0 / (1024.0 * 1024.0);
  state.counters["PeakRSS_MB"] = peak;
  state.counters["Data_MB"] = data;
  state.counters["OverData_MB"] = peak - data;
}

std::string Scratch(const std::string& ext) {
  return (std::filesystem::temp_directory_path() / ("koldran-bench-convert-" + std::to_string(::getpid()) + ext))
      .string();
}

void BM_ConvertPeakMemory(benchmark::State& state) {
  const long lines = state.range(0);
  const std::string in = SweepFile(lines);
  if (in.empty()) state.SkipWithError("cannot write the sample file");
  const std::string out = Scratch(".ts");
  PeakMemory(state, lines, {"--convert", in, out});
  std::remove(out.c_str());
}
BENCHMARK(BM_ConvertPeakMemory)->Arg(1000001)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sweep read through a ".dat" link: the first bytes tell it is Touchstone.
void BM_ConvertUnknownExtensionPeakMemory(benchmark::State& state) {
  const long lines = state.range(0);
  const std::string in = SweepFile(lines);
  if (in.empty()) state.SkipWithError("cannot write the sample file");
  const std::string link = Scratch(".dat"), out = Scratch(".ts");
  std::error_code error;
  std::filesystem::create_symlink(in, link, error);
  if (error) state.SkipWithError("cannot link the sample file");
  PeakMemory(state, lines, {"--convert", link, out});
  std::remove(out.c_str());
  std::remove(link.c_str());
}
BENCHMARK(BM_ConvertUnknownExtensionPeakMemory)->Arg(1000001)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The S view of the sweep as CSV (about 170 bytes a line).
void BM_CsvPeakMemory(benchmark::State& state) {
  const long lines = state.range(0);
  const std::string in = SweepFile(lines);
  if (in.empty()) state.SkipWithError("cannot write the sample file");
  const std::string out = Scratch(".csv");
  PeakMemory(state, lines, {"--csv", out, in});
  std::remove(out.c_str());
}
BENCHMARK(BM_CsvPeakMemory)->Arg(1000001)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
