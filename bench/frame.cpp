// The open command of the main frame, end to end: the file read, the old
// windows closed, the table window opened by the posted message and painted
// inside the MDI area, for 1001 and 32767 frequency lines of a ".dev" file and
// a million lines of a ".s2p" file. Also the refresh of an open table after
// the server announced a new file, the resident memory of the frame with
// a million-line data set and four plot windows open, a renormalisation with
// every window repainted and a million-line comparison file added; last the
// open of a ten-million-line ".s2p" file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QTemporaryDir>
#include <malloc.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "calc/Renorm.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "files/Touchstone.h"
#include "plots/FrequencyPlots.h"
#include "plots/TracePlot.h"
#include "shell/Frame.h"
#include "table/ChildTable.h"
#include "table/DataSteps.h"
#include "SweepFile.h"

namespace {
QTemporaryDir* Dir = nullptr;

TData SampleData(int lines) {
  TData data(4, 50.0f);
  for (int i = 0; i < lines; ++i) {
    const double t = i * 0.01;
    data.AddFrequency(1.0f + 0.5f * i, {0.3 * std::cos(t), 0.4 * std::sin(t)}, {0.9, -0.1}, {0.9, 0.1},
                      {-0.2, 0.3 * std::sin(t)});
  }
  data.CountFrequency = lines;
  return data;
}

QString SampleFile(int lines) {
  const QString path = QDir(Dir->path()).filePath(QStringLiteral("twoport%1.dev").arg(lines));
  if (!QFile::exists(path) && !WriteDataFile(SampleData(lines), path.toStdString())) std::abort();
  return path;
}

// The same two-port as a Touchstone file (".dev" holds at most 32767 lines).
QString TouchstoneSample(int lines) {
  const QString path = QDir(Dir->path()).filePath(QStringLiteral("twoport%1.s2p").arg(lines));
  if (!QFile::exists(path) && !WriteTouchstoneFile(SampleData(lines), path.toStdString())) std::abort();
  return path;
}

// Resident memory of this process, MB (VmRSS of /proc/self/status).
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// The frame with a million-line set and four plot windows open and painted;
// the counter VmRSS_MB is the resident memory of the whole process then.
void BM_FrameLargeSetWithPlotsMemory(benchmark::State& state) {
  const QString path = TouchstoneSample(static_cast<int>(state.range(0)));
  QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    TMainFrame frame;
    frame.resize(image.size());
    frame.show();
    if (!frame.OpenFile(path)) state.SkipWithError("cannot open the sample");
    QCoreApplication::sendPostedEvents(&frame, 0);
    for (int id : {CM_SMODULUS, CM_SPHASE, CM_SDECIBEL, CM_SMITH}) frame.OpenPlot(id);
    frame.ClientWnd->tileSubWindows();
    frame.ClientWnd->render(&image);
    benchmark::DoNotOptimize(image.bits());
    state.counters["VmRSS_MB"] = ResidentMegabytes();
  }
}

// The frame with the million-line set open: the table and the windows of
// `plots`, tiled and painted once.
void OpenWithWindows(TMainFrame& frame, const QString& path, std::initializer_list<int> plots, QImage& image) {
  frame.resize(image.size());
  frame.show();
  if (!frame.OpenFile(path)) std::abort();
  QCoreApplication::sendPostedEvents(&frame, 0);
  for (int id : plots) frame.OpenPlot(id);
  frame.ClientWnd->tileSubWindows();
  frame.ClientWnd->render(&image);
}

// "Изменить Rg" confirmed with Enter: the data set renormalised (50 and 75
// ohms in turn), the step put on the undo stack and every window shown anew,
// then the table, four plots and the chart painted. Undo comes after each
// renormalisation, outside the time (so the stack holds one step), and so
// does the copy of the samples the step keeps: the program makes it when
// the dialog opens, before Enter.
void BM_FrameRenormaliseRepaint(benchmark::State& state) {
  const QString path = TouchstoneSample(static_cast<int>(state.range(0)));
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  TMainFrame frame;
  OpenWithWindows(frame, path, {CM_SMODULUS, CM_SPHASE, CM_SDECIBEL, CM_SVSWR, CM_SMITH}, image);
  float rg = 75.0f;
  TSamples before = ReadSamples(*frame.Doc->Data());
  for (auto _ : state) {
    const float old = frame.Doc->Data()->Rg;
    frame.Doc->Data()->Rg = rg;
    FullRecalc(*frame.Doc->Data(), old);
    frame.Doc->Undo()->push(new TRenormStep(*frame.Doc, std::move(before), rg));
    for (QWidget* window : frame.ChildWindows()) {
      if (auto* table = qobject_cast<TChildTable*>(window)) table->ReShow();
      if (auto* plot = qobject_cast<TBasePlot*>(window)) plot->RefreshData();
    }
    frame.ClientWnd->render(&image);
    benchmark::DoNotOptimize(image.bits());
    state.PauseTiming();
    frame.CMUndo();
    frame.ClientWnd->render(&image);
    before = ReadSamples(*frame.Doc->Data());
    state.ResumeTiming();
    rg = rg == 75.0f ? 60.0f : 75.0f;
  }
}

// "Сравнить с" a file of the same length with the table and four plot
// windows (three plots and the chart) open: the file read, every window given
// the reference and painted. The counters give the resident memory the first
// reference added (RefMB) and what of it lies above the reference's data as
// read (AboveDataMB; 36 bytes a line).
void BM_FrameAddReference(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const QString path = TouchstoneSample(lines);
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  TMainFrame frame;
  OpenWithWindows(frame, path, {CM_SMODULUS, CM_SPHASE, CM_SDECIBEL, CM_SMITH}, image);
  bool first = true;
  for (auto _ : state) {
    state.PauseTiming();
    frame.CMUncompare();
    frame.ClientWnd->render(&image);
    malloc_trim(0);
    const double before = ResidentMegabytes();
    state.ResumeTiming();
    if (!frame.AddReferences({path})) state.SkipWithError("cannot add the reference");
    frame.ClientWnd->render(&image);
    benchmark::DoNotOptimize(image.bits());
    state.PauseTiming();
    if (first) {
      const double added = ResidentMegabytes() - before;
      state.counters["RefMB"] = added;
      state.counters["AboveDataMB"] = added - lines * 36.0 / (1024.0 * 1024.0);
      first = false;
    }
    state.ResumeTiming();
  }
  frame.CMUncompare();
}

// "Разность с опорой" switched on in the |S|, arg S and |S| dB plots against
// a million-line comparison file (the table and the three plots open), every
// window painted. The counter TraceMB is the resident memory the modes added
// to the plain curves, VmRSS_MB that of the whole process then (the data
// against the reference is worked out once for the windows that draw the
// same, not once a window).
void BM_FrameTraceModes(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const QString path = TouchstoneSample(lines);
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  TMainFrame frame;
  OpenWithWindows(frame, path, {CM_SMODULUS, CM_SPHASE, CM_SDECIBEL}, image);
  if (!frame.AddReferences({path})) state.SkipWithError("cannot add the reference");
  std::vector<TFrequencyPlot*> plots;
  for (QWidget* window : frame.ChildWindows())
    if (auto* plot = qobject_cast<TFrequencyPlot*>(window)) plots.push_back(plot);
  bool first = true;
  for (auto _ : state) {
    state.PauseTiming();
    QString reason;
    for (TFrequencyPlot* plot : plots) SetTraceMode(*plot, TTraceMode::Plain, reason);
    frame.ClientWnd->render(&image);
    malloc_trim(0);
    const double before = ResidentMegabytes();
    state.ResumeTiming();
    for (TFrequencyPlot* plot : plots)
      if (!SetTraceMode(*plot, TTraceMode::Difference, reason)) state.SkipWithError("no trace mode");
    frame.ClientWnd->render(&image);
    benchmark::DoNotOptimize(image.bits());
    state.PauseTiming();
    if (first) {
      state.counters["TraceMB"] = ResidentMegabytes() - before;
      state.counters["VmRSS_MB"] = ResidentMegabytes();
      first = false;
    }
    state.ResumeTiming();
  }
  QString reason;
  for (TFrequencyPlot* plot : plots) SetTraceMode(*plot, TTraceMode::Plain, reason);
  frame.CMUncompare();
}

// From the open command of `path` (after its file dialog) to the table painted.
void OpenToTablePainted(benchmark::State& state, const QString& path) {
  TMainFrame frame;
  frame.resize(800, 600);
  frame.show();
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (!frame.OpenFile(path)) state.SkipWithError("cannot open the sample");
    QCoreApplication::sendPostedEvents(&frame, 0);  // 7932: the table window opens
    if (!frame.GetTableHandle()) state.SkipWithError("no table window");
    frame.ClientWnd->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
void BM_FrameOpenToTablePainted(benchmark::State& state) {
  OpenToTablePainted(state, SampleFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FrameOpenToTablePainted)->Arg(1001)->Arg(32767)->Unit(benchmark::kMillisecond);

// The same with a ".s2p" file of a million lines, read on the worker thread.
void BM_FrameOpenTouchstoneToTablePainted(benchmark::State& state) {
  OpenToTablePainted(state, TouchstoneSample(static_cast<int>(state.range(0))));
}

// A new file announced by the server while the table is open: the data set
// replaced, every window refreshed and the table painted.
void BM_ServerFileRefreshesTable(benchmark::State& state) {
  const QString path = SampleFile(static_cast<int>(state.range(0)));
  TMainFrame frame;
  frame.resize(800, 600);
  frame.show();
  frame.ReceivedData(path);
  QCoreApplication::sendPostedEvents(&frame, 0);
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    frame.ReceivedData(path);
    frame.ClientWnd->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ServerFileRefreshesTable)->Arg(1001)->Arg(32767)->Unit(benchmark::kMillisecond);

// The large-set benchmarks come after the small ones, the memory one first
// of them so that the process holds nothing of an earlier million-line set.
BENCHMARK(BM_FrameLargeSetWithPlotsMemory)->Arg(1000001)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRenormaliseRepaint)->Arg(1000001)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAddReference)->Arg(1000001)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTraceModes)->Arg(1000001)->Iterations(3)->Unit(benchmark::kMillisecond);
// The reader works on its own thread: CPU time counts every thread, the
// time given is the wall-clock time from the command to the painted table.
BENCHMARK(BM_FrameOpenTouchstoneToTablePainted)
    ->Arg(1000001)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The generated ten-million-line two-port (samplegen, about 1 GB of text),
// the longest set the program holds.
void BM_FrameOpenSweepToTablePainted(benchmark::State& state) {
  const std::string path = SweepFile(state.range(0));
  if (path.empty()) state.SkipWithError("cannot write the sample file");
  OpenToTablePainted(state, QString::fromStdString(path));
}
BENCHMARK(BM_FrameOpenSweepToTablePainted)
    ->Arg(10000000)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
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
