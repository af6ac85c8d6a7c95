// The open command of the main frame, end to end: the file read, the old
// windows closed, the table window opened by the posted message and painted
// inside the MDI area, for 1001 and 32767 frequency lines. Also the refresh
// of an open table after the server announced a new file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>

#include "files/DataFile.h"
#include "shell/Frame.h"

namespace {
QTemporaryDir* Dir = nullptr;

QString SampleFile(int lines) {
  const QString path = QDir(Dir->path()).filePath(QStringLiteral("twoport%1.dev").arg(lines));
  if (!QFile::exists(path)) {
    TData data(4, 50.0f);
    for (int i = 0; i < lines; ++i) {
      const double t = i * 0.01;
      data.AddFrequence(1.0f + 0.5f * i, {0.3 * std::cos(t), 0.4 * std::sin(t)}, {0.9, -0.1}, {0.9, 0.1},
                        {-0.2, 0.3 * std::sin(t)});
    }
    data.CountFrequence = static_cast<std::int32_t>(lines);
    if (!WriteDataFile(data, path.toStdString())) std::abort();
  }
  return path;
}

// From the open command (after its file dialog) to the table painted.
void BM_FrameOpenToTablePainted(benchmark::State& state) {
  const QString path = SampleFile(static_cast<int>(state.range(0)));
  TMyMDIFrame frame;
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
BENCHMARK(BM_FrameOpenToTablePainted)->Arg(1001)->Arg(32767)->Unit(benchmark::kMillisecond);

// A new file announced by the server while the table is open: the data set
// replaced, every window refreshed and the table painted.
void BM_ServerFileRefreshesTable(benchmark::State& state) {
  const QString path = SampleFile(static_cast<int>(state.range(0)));
  TMyMDIFrame frame;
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
