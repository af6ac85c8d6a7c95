// Table window speed: from reading a data file to the table painted, and a
// full refill, for 1001 and 32767 frequency lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <memory>

#include "document/Document.h"
#include "files/DataFile.h"
#include "table/ChildTable.h"

namespace {
QTemporaryDir* Dir = nullptr;

std::unique_ptr<TData> SampleData(int lines) {
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < lines; ++i) {
    const double t = i * 0.01;
    data->AddFrequency(1.0f + 0.5f * i, {0.3 * std::cos(t), 0.4 * std::sin(t)}, {0.9, -0.1}, {0.9, 0.1},
                       {-0.2, 0.3 * std::sin(t)});
  }
  data->CountFrequency = lines;
  return data;
}

// A two-port data file of `lines` lines, written once per size.
std::string SampleFile(int lines) {
  const std::string path = QDir(Dir->path()).filePath(QStringLiteral("twoport%1.dev").arg(lines)).toStdString();
  if (!QFile::exists(QString::fromStdString(path)) && !WriteDataFile(*SampleData(lines), path)) std::abort();
  return path;
}

void Paint(TChildTable& table, QImage& image) { table.render(&image); }

// Open the file, make the table window in the given view and paint it.
void BM_OpenFillPaint(benchmark::State& state) {
  TDocument Doc;
  const int lines = static_cast<int>(state.range(0));
  const int view = static_cast<int>(state.range(1));
  const std::string path = SampleFile(lines);
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    TLoadResult loaded = ReadDataFile(path);
    if (!loaded) state.SkipWithError("cannot read the sample");
    Doc.SetData(std::move(loaded.Data));
    TChildTable table(Doc);
    table.resize(image.size());
    if (view == 2) table.SetZDefinition();
    if (view == 3) table.SetYDefinition();
    Paint(table, image);
    benchmark::DoNotOptimize(image.bits());
  }
  Doc.SetData(nullptr);
  state.SetLabel(view == 1 ? "S" : view == 2 ? "Z" : "Y");
}
BENCHMARK(BM_OpenFillPaint)
    ->ArgsProduct({{1001, 32767}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// A full refill (7500) of an open table, then painting it.
void BM_ReShowPaint(benchmark::State& state) {
  TDocument Doc;
  const int lines = static_cast<int>(state.range(0));
  Doc.SetData(std::move(ReadDataFile(SampleFile(lines)).Data));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  TChildTable table(Doc);
  table.resize(image.size());
  table.SetFrequency(static_cast<quint16>(lines / 2));
  for (auto _ : state) {
    table.ReShow();
    Paint(table, image);
    benchmark::DoNotOptimize(image.bits());
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_ReShowPaint)->Arg(1001)->Arg(32767)->Unit(benchmark::kMillisecond);

// Painting alone, the selection in the middle of the table.
void BM_Paint(benchmark::State& state) {
  TDocument Doc;
  const int lines = static_cast<int>(state.range(0));
  Doc.SetData(std::move(ReadDataFile(SampleFile(lines)).Data));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  TChildTable table(Doc);
  table.resize(image.size());
  table.SetFrequency(static_cast<quint16>(lines / 2));
  for (auto _ : state) {
    Paint(table, image);
    benchmark::DoNotOptimize(image.bits());
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_Paint)->Arg(1001)->Arg(32767)->Unit(benchmark::kMillisecond);

// A data set too large for ".dev" (a million lines), already in memory: the
// table window made and painted, then resized.
void BM_LargeFillPaint(benchmark::State& state) {
  TDocument Doc;
  Doc.SetData(SampleData(static_cast<int>(state.range(0))));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    TChildTable table(Doc);
    table.resize(image.size());
    Paint(table, image);
    table.resize(image.width() - 100, image.height() - 100);
    Paint(table, image);
    benchmark::DoNotOptimize(image.bits());
  }
  Doc.SetData(nullptr);
}
BENCHMARK(BM_LargeFillPaint)->Arg(1000001)->Unit(benchmark::kMillisecond);

// In a million-line table: the last row selected (the view scrolls to it) and
// painted, then the first row again.
void BM_LargeLastRowPaint(benchmark::State& state) {
  TDocument Doc;
  const int lines = static_cast<int>(state.range(0));
  Doc.SetData(SampleData(lines));
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  TChildTable table(Doc);
  table.resize(image.size());
  for (auto _ : state) {
    table.SetFrequency(static_cast<unsigned>(lines - 1));
    Paint(table, image);
    table.SetFrequency(0);
    Paint(table, image);
    benchmark::DoNotOptimize(image.bits());
  }
  if (table.SelectedRow() != 0) state.SkipWithError("the first row is not selected");
  Doc.SetData(nullptr);
}
BENCHMARK(BM_LargeLastRowPaint)->Arg(1000001)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QTemporaryDir dir;
  Dir = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
