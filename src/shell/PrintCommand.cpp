// The print command: the report dialog, the question before a long report,
// the progress of a report made on a worker thread, the offer of a PDF when
// printing fails and the job handed to CUPS.
#include "shell/Printing.h"
#include "shell/PrintingParts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <dlfcn.h>

#include <algorithm>
#include <optional>
#include <cmath>

#include "Strings.h"
#include "calc/Conversions.h"
#include "data/Data.h"
#include "files/DataFile.h"
#include "dialogs/PrintDialog.h"
#include "table/FontMeasure.h"
#include "text/Plural.h"
#include "shell/FrameText.h"
#include "shell/PlotReport.h"
#include "plots/BasePlot.h"
#include "ui/FileNames.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

bool RunReportWithProgress(QWidget* frame, int pages, const std::function<bool(TReportProgress&)>& render) {
  TReportProgress progress;
  bool done = false;
  QProgressDialog dialog(frame);
  dialog.setWindowTitle(TrQ("Печать"));
  dialog.setAccessibleName(TrQ("Печать отчёта"));
  dialog.setCancelButtonText(TrQ("Отмена"));
  dialog.setRange(0, std::max(pages, 1));
  dialog.setAutoReset(false);
  dialog.setAutoClose(false);
  dialog.setMinimumDuration(0);
  dialog.setWindowModality(Qt::ApplicationModal);
  auto show = [&] {
    const int made = progress.Pages.load();
    dialog.setLabelText(TrQ("Страница %1 из %2").arg(std::min(made + 1, pages)).arg(pages));
    dialog.setValue(made);
  };
  show();
  QEventLoop loop;
  QThread* worker = QThread::create([&] { done = render(progress); });
  QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
    progress.Cancel.store(true);
    dialog.setLabelText(TrQ("Печать прерывается..."));
    dialog.setCancelButtonText(QString());
  });
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!progress.Cancel.load()) show();
  });
  timer.start(100);
  worker->start();
  loop.exec();
  worker->wait();
  delete worker;
  timer.stop();
  // Closing the dialog counts as its cancel: the answer is taken before.
  const bool made = done && !progress.Cancel.load();
  dialog.disconnect();
  dialog.close();
  return made;
}

std::unique_ptr<QPrinter> GetPrinterDC() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return nullptr;
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!printer->isValid()) return nullptr;
  return printer;
}

namespace {

// Asks before a report of more than ReportPagesToAsk pages starts.
bool ConfirmPages(QWidget* frame, int pages) {
  if (pages <= ReportPagesToAsk) return true;
  const auto answer = QMessageBox::question(
      frame, TrQ("Печать"),
      TrQ("Отчёт займёт %1. Продолжить?")
          .arg(QString::fromStdString(CountOf(pages, N_("страницу"), N_("страницы"), N_("страниц")))),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

// Hands a finished PDF file to the CUPS scheduler as a job for `queue`; an
// empty text when the job was taken, otherwise the scheduler's refusal.
QString SubmitToCups(const QString& queue, const QString& pdf, const QString& title) {
  void* cups = dlopen("libcups.so.2", RTLD_NOW);
  if (!cups) return TrQ("библиотека CUPS недоступна");
  using PrintFile = int (*)(const char* name, const char* filename, const char* title, int numOptions, void* options);
  using LastErrorString = const char* (*)();
  const auto printFile = reinterpret_cast<PrintFile>(dlsym(cups, "cupsPrintFile"));
  const auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
  QString why;
  if (!printFile) {
    why = TrQ("библиотека CUPS недоступна");
  } else if (printFile(queue.toLocal8Bit().constData(), QFile::encodeName(pdf).constData(), title.toUtf8().constData(),
                       0, nullptr) <= 0) {
    why = QString::fromUtf8(lastErrorString ? lastErrorString() : "");
    if (why.isEmpty()) why = TrQ("задание отклонено");
  }
  dlclose(cups);
  return why;
}

// Tells why the report was not printed and offers to save it as a PDF file.
// With `plot` the report "График" of that content.
void OfferPdf(QWidget* frame, const TData& data, unsigned mode, const QString& fileName, const QString& problem,
              const TPlotReportContent* plot) {
  const auto answer = QMessageBox::question(
      frame, TrQ("Печать"), problem + TrQ("\nСохранить отчёт в файл PDF?"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer != QMessageBox::Yes) return;
  // The program's own save dialog, as every other file dialog of it.
  QFileDialog dialog(frame, TrQ("Сохранить отчёт в файл PDF"));
  SaveFileDialog(dialog);
  dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  const QString base = QFileInfo(fileName).completeBaseName();
  const QString offered = (base.isEmpty() ? QStringLiteral("report") : base) + QStringLiteral(".pdf");
  // Reports go where the last one went (a data set gives the folder no hint).
  Settings::OfferFile(dialog, SettingKey::FolderPdf, QString(), offered);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  Settings::RememberFolder(SettingKey::FolderPdf, path);
  bool replaceReadOnly = false;
  if (!AllowWrite(frame, TrQ("Печать"), path, replaceReadOnly)) return;
  const int pages = plot ? PlotReportPageCount(*plot) : ReportPageCount(data, PdfReportPageHeight());
  if (!ConfirmPages(frame, pages)) return;
  QString why;  // names the file and the cause; empty when cancelled
  const bool written = RunReportWithProgress(frame, pages, [&](TReportProgress& progress) {
    if (plot) return PlotReportToPdf(path, *plot, &why, replaceReadOnly, &progress);
    return PrintReportToPdf(path, data, mode, fileName, &why, replaceReadOnly, &progress);
  });
  if (!written && !why.isEmpty()) QMessageBox::warning(frame, TrQ("Печать"), why);
}

}  // namespace

void CMFilePrint(QWidget* frame, const TData* current, const QString& fileName, unsigned& chosen, TBasePlot* plot) {
  if (!current || LineCount(*current) == 0) {
    QMessageBox::information(frame, TrQ("Печать"),
                             TrQ("Нечего печатать: в данных нет ни одной частотной точки."));
    return;
  }
  TPrint dialog(frame, plot != nullptr, chosen);
  const int answer = dialog.exec();
  chosen = dialog.Mode;
  if (answer != QDialog::Accepted) return;
  const unsigned mode = ReportKind(chosen);
  // The report is made from a copy: the data set may change while it is made.
  const TData data = *current;
  // "График" (5): what the plot window shows, taken here, painted on the worker.
  std::optional<TPlotReportContent> plotContent;
  if (chosen == 5 && plot) plotContent = PlotReportContent(*plot, CurrentReportHeader(current, fileName, plot->Shown()));
  const TPlotReportContent* content = plotContent ? &*plotContent : nullptr;
  QString problem;
  if (std::unique_ptr<QPrinter> printer = GetPrinterDC(); !printer) {
    problem = TrQ("Принтер по умолчанию не задан или недоступен.");
  } else {
    // The pages go to a temporary PDF file, which reaches the printer only
    // once every page is made: a cancelled report prints nothing.
    const QString queue = printer->printerName();
    QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/koldran-print-XXXXXX.pdf"));
    QString why;
    if (!spool.open()) {
      why = TrQ("Нельзя создать временный файл: %1").arg(spool.errorString());
    } else {
      spool.close();
      printer->setOutputFileName(spool.fileName());
      const int pages =
          content ? PlotReportPageCount(*content) : ReportPageCount(data, PrinterReportPageHeight(*printer));
      if (!ConfirmPages(frame, pages)) return;
      const bool made = RunReportWithProgress(frame, pages, [&](TReportProgress& progress) {
        if (content) return PrintPlotReport(*printer, *content, &why, &progress);
        return PrintReport(*printer, data, mode, fileName, &why, &progress);
      });
      if (!made && why.isEmpty()) return;  // cancelled
      if (made) {
        const QString refusal = SubmitToCups(queue, spool.fileName(), printer->docName());
        if (refusal.isEmpty()) return;
        why = TrQ("Система печати не приняла задание: %1").arg(refusal);
      }
    }
    problem = TrQ("Печать на принтере «%1» не удалась. %2").arg(queue, why);
  }
  OfferPdf(frame, data, mode, fileName, problem, content);
}
