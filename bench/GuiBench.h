// The entry of a benchmark program that makes windows: an offscreen
// QApplication (unless QT_QPA_PLATFORM names another platform) and "." as the
// decimal point, then every benchmark asked for on the command line.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <clocale>

inline int RunGuiBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
