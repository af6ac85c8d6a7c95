// A lot of 1000 units of 1001 lines each (targets: judged against a mask,
// and summarised line by line, each in 2 s on 2 cores, reading included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "files/Loader.h"
#include "files/Lot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUnits = 1000;
constexpr int kLines = 1001;

// The lot's files, written once into a folder of the benchmark's own; each
// unit a band-pass-like two-port whose loss is shifted by its own amount.
const std::vector<std::string>& Lot() {
  static const std::vector<std::string> paths = [] {
    const fs::path dir = fs::temp_directory_path() / ("koldran-bench-lot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> made;
    for (int k = 0; k < kUnits; ++k) {
      TData data(4, 50.0f);
      const double loss = 0.5 + 0.2 * std::sin(0.37 * k);
      for (int i = 0; i < kLines; ++i) {
        const double f = 500.0 + i;
        const double db = -(loss + std::pow((f - 1000.0) / 300.0, 4));
        const std::complex<double> s21 = std::polar(std::pow(10.0, db / 20.0), -0.002 * f);
        data.AddFrequency(static_cast<float>(f), 0.1, s21, s21, 0.1);
      }
      data.CountFrequency = kLines;
      const std::string path = (dir / ("unit" + std::to_string(k) + ".s2p")).string();
      if (!SaveDataFile(data, path)) std::abort();
      made.push_back(path);
    }
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("koldran-bench-lot-" + std::to_string(::getpid()))); });
    return made;
  }();
  return paths;
}

void BM_CheckLot1000(benchmark::State& state) {
  TLimitLines mask(2);
  mask[0].Element = 2;
  mask[0].Kind = TLimitKind::Lower;
  mask[0].F1 = 800;
  mask[0].F2 = 1200;
  mask[0].Y1 = mask[0].Y2 = -1.5;
  mask[1].Element = 0;
  mask[1].Quantity = TLimitQuantity::Vswr;
  mask[1].F1 = 800;
  mask[1].F2 = 1200;
  mask[1].Y1 = mask[1].Y2 = 1.5;
  const auto& paths = Lot();
  for (auto _ : state) {
    const std::vector<TUnitVerdict> units = JudgeLot(mask, paths, 0);
    benchmark::DoNotOptimize(CountLot(units).Passed);
  }
}
BENCHMARK(BM_CheckLot1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatisticsOfLot1000(benchmark::State& state) {
  const auto& paths = Lot();
  for (auto _ : state) {
    const TLotStatisticsResult result = LotStatistics(paths, 0, TLimitQuantity::Decibel, false);
    benchmark::DoNotOptimize(result.Used);
  }
}
BENCHMARK(BM_StatisticsOfLot1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
