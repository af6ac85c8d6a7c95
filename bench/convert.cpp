// `koldran --convert` of the generated two-port sweeps (1000001 and 10000000
// lines, ".s2p" to ".ts") run as a child process: its wall-clock time and its
// peak resident memory (PeakRSS_MB, from wait4), beside the size of the data
// set it holds (Data_MB: 4 bytes of frequency and 4 × 8 bytes of S per line)
// and the difference of the two (OverData_MB).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "SweepFile.h"

extern char** environ;

namespace {

void BM_ConvertPeakMemory(benchmark::State& state) {
  const long lines = state.range(0);
  const std::string in = SweepFile(lines);
  if (in.empty()) state.SkipWithError("cannot write the sample file");
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("koldran-bench-convert-" + std::to_string(::getpid()) + ".ts"))
                              .string();
  double peak = 0.0;
  for (auto _ : state) {
    const char* argv[] = {KOLDRAN_PROGRAM, "--convert", in.c_str(), out.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, KOLDRAN_PROGRAM, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the conversion failed");
    peak = std::max(peak, usage.ru_maxrss / 1024.0);  // ru_maxrss is in KiB
  }
  const double data = lines * 36.0 / (1024.0 * 1024.0);
  state.counters["PeakRSS_MB"] = peak;
  state.counters["Data_MB"] = data;
  state.counters["OverData_MB"] = peak - data;
  std::remove(out.c_str());
}
BENCHMARK(BM_ConvertPeakMemory)->Arg(1000001)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
