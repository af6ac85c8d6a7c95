#include "shell/Printing.h"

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

namespace {

// The report kind actually printed: a dialog confirmed before any choice was
// ever made prints the S matrix.
unsigned ReportKind(unsigned mode) { return mode >= 1 && mode <= 4 ? mode : 1; }

// Lines of the data set that carry a frequency.
unsigned LineCount(const TData& data) {
  if (data.CountFrequence <= 0) return 0;
  return std::min<unsigned>(static_cast<unsigned>(data.CountFrequence),
                            static_cast<unsigned>(data.Frequence.size()));
}

// Argument in degrees for the report (see TReportArg).
double ArgPrint(Complex s, TReportArg rule) {
  if (rule == TReportArg::Classic) return std::fabs(s.real()) > 0.001 ? ArgTable(s) : 0.0;
  return s == Complex(0.0, 0.0) ? 0.0 : ArgDegrees(s);
}

// Qt's CUPS print engine hands the finished job to the scheduler without
// looking at the answer; libcups keeps the status of its last request on this
// thread. Returns the scheduler's refusal, or an empty text when the job was
// taken (or libcups is not in use).
QString CupsSubmitError() {
  void* cups = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!cups) return {};
  using LastError = int (*)();
  using LastErrorString = const char* (*)();
  const auto lastError = reinterpret_cast<LastError>(dlsym(cups, "cupsLastError"));
  const auto lastErrorString = reinterpret_cast<LastErrorString>(dlsym(cups, "cupsLastErrorString"));
  QString why;
  // IPP status codes from 0x0400 on are client and server errors.
  if (lastError && lastError() >= 0x0400) {
    why = QString::fromUtf8(lastErrorString ? lastErrorString() : "");
    if (why.isEmpty()) why = TrQ("код %1").arg(lastError(), 4, 16, QLatin1Char('0'));
  }
  dlclose(cups);
  return why;
}

// The frequency cell of line i: the number cell where it is written in
// fixed notation (up to 999.999 MHz), otherwise fixed with two decimals as
// the table's frequency list writes it; more decimals (up to six) where that
// would read the same as a neighbouring line.
std::string FrequencyCellText(const TData& data, unsigned i) {
  const auto text = [&data](unsigned k, int decimals) {
    const float f = data.Frequence[k].X;
    const std::string cell = FormatNumberText(f);
    const bool large = std::isfinite(f) && std::fabs(f) >= 999.999f;
    return large ? Sprintf("%.*f", decimals, double(f)) : cell;
  };
  const unsigned lines = LineCount(data);
  int decimals = 2;
  for (; decimals < 6; ++decimals) {
    const std::string own = text(i, decimals);
    const bool before = i > 0 && data.Frequence[i - 1].X != data.Frequence[i].X && text(i - 1, decimals) == own;
    const bool after = i + 1 < lines && data.Frequence[i + 1].X != data.Frequence[i].X && text(i + 1, decimals) == own;
    if (!before && !after) break;
  }
  return text(i, decimals);
}

}  // namespace

std::string MakePrintData(const TData& data, unsigned Current, unsigned ModePrint, const TTextMeasure& measure,
                          TReportArg arg) {
  std::string row = " ";
  auto cell = [&](double value) {
    row += FormatNumber(static_cast<float>(value), measure);
    row += ' ';
  };
  row += FormatCaption(FrequencyCellText(data, Current), measure);
  row += ' ';
  const bool twoPort = data.IsTwoPort();
  const double rg = data.Rg;
  switch (ReportKind(ModePrint)) {
    case 1:
      for (unsigned k = 0; k < (twoPort ? 4u : 1u); ++k) {
        const Complex s = data.S(k, Current);
        cell(Modul(s));
        cell(ArgPrint(s, arg));
      }
      break;
    case 2:
    case 3: {
      const bool impedance = ReportKind(ModePrint) == 2;
      if (twoPort) {
        const Matrix2 s{data.S(0, Current), data.S(1, Current), data.S(2, Current), data.S(3, Current)};
        const Matrix2 m = impedance ? SToZ2(s, rg) : SToY2(s, rg);
        for (const Complex& v : m) {
          cell(v.real());
          cell(v.imag());
        }
      } else {
        const Complex s = data.S(0, Current);
        const Complex v = impedance ? SToZ1(s, rg) : SToY1(s, rg);
        cell(v.real());
        cell(v.imag());
      }
      break;
    }
    case 4: {
      // |S11| = 1 has no finite ratio: the cell shows the infinity sign.
      const float ksv = Ksv(data.S(0, Current));
      if (std::isinf(ksv)) {
        row += FormatCaption("∞", measure);
        row += ' ';
      } else {
        cell(ksv);
      }
      break;
    }
  }
  return row;
}

TReportTexts MakeReportHead(const TData& data, unsigned ModePrint, const std::string& fileName) {
  const unsigned kind = ReportKind(ModePrint);
  const unsigned lines = LineCount(data);
  TReportTexts texts;
  const double first = data.Frequence[0].X;
  const double last = data.Frequence[lines - 1].X;
  texts.Caption = Sprintf(LoadString(776 + kind), first, last) + " " + fileName + ".";
  texts.Header = LoadString((data.IsTwoPort() ? 4999 : 7999) + kind);
  texts.Rule = LoadString(6000);
  return texts;
}

TReportTexts MakeReportTexts(const TData& data, unsigned ModePrint, const std::string& fileName,
                             const TTextMeasure& measure) {
  const unsigned kind = ReportKind(ModePrint);
  const unsigned lines = LineCount(data);
  TReportTexts texts = MakeReportHead(data, kind, fileName);
  texts.Rows.reserve(lines);
  for (unsigned i = 0; i < lines; ++i) texts.Rows.push_back(MakePrintData(data, i, kind, measure));
  return texts;
}

unsigned ReportRowsPerPage(int pageHeight) {
  // The closing rule takes the slot after the last row and must end on the page.
  const int room = pageHeight - ReportRowTop - ReportFontHeight;
  return room < 0 ? 1u : static_cast<unsigned>(room / ReportRowStep);
}

std::vector<TReportPage> ReportPages(unsigned lineCount, int pageHeight) {
  const unsigned perPage = std::max(1u, ReportRowsPerPage(pageHeight));
  std::vector<TReportPage> pages;
  for (unsigned first = 0; first < lineCount || pages.empty(); first += perPage) {
    const unsigned count = std::min(perPage, lineCount - first);
    pages.push_back({first, count, ReportRowY(count)});
    if (lineCount == 0) break;
  }
  return pages;
}

QFont ReportFont() {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(ReportFontHeight);
  // Design metrics: the same advances on screen, on paper and in a PDF.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  const double average = QFontMetricsF(font).averageCharWidth();
  if (average > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * ReportFontWidth / average)), 1, 4000));
  return font;
}

namespace {

void SetDocumentTitle(QPrinter& printer, const QString& title) { printer.setDocName(title); }

// PDF reports: A4 upright at 1200 dots per inch, margins of a quarter inch.
void SetUpPdfWriter(QPdfWriter& writer) {
  writer.setResolution(1200);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(QPageLayout::Portrait);
}

template <class Device>
int ReportPageHeight(Device& device) {
  device.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
  return static_cast<int>(device.height() / (device.resolution() / static_cast<double>(ReportUnitsPerInch)));
}
void SetDocumentTitle(QPdfWriter& writer, const QString& title) { writer.setTitle(title); }

// Paints the report of `data` on a printer or a PDF writer: every page in
// units of 1/300 inch, whatever the device's resolution. The rows of a page
// are made as it is painted, so a report of any length holds one page's
// texts; `progress`, when given, counts the pages and stops the report.
template <class Device>
bool PaintReport(Device& device, const TData* data, unsigned ModePrint, const QString& fileName, QString* error,
                 TReportProgress* progress = nullptr, TReportArg arg = TReportArg::Atan2) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!data || LineCount(*data) == 0) return fail(TrQ("Нет данных для печати."));
  const QFont font = ReportFont();
  const TFontMeasure measure(font);
  const unsigned kind = ReportKind(ModePrint);
  const TReportTexts texts = MakeReportHead(*data, kind, fileName.toStdString());
  SetDocumentTitle(device, QString::fromStdString(texts.Caption));
  device.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);

  QPainter painter;
  if (!painter.begin(&device)) return fail(TrQ("Принтер не начинает печать."));
  const double scale = device.resolution() / static_cast<double>(ReportUnitsPerInch);
  painter.scale(scale, scale);
  // (The page height is ReportPageHeight's, computed the same way.)
  painter.setFont(font);
  painter.setPen(Qt::black);
  const double ascent = QFontMetricsF(font).ascent();
  // Positions are the tops of the text lines.
  auto write = [&](int x, int y, const std::string& text) {
    painter.drawText(QPointF(x, y + ascent), QString::fromStdString(text));
  };
  // Each cell of a row at its own column, one reference width and a blank
  // apart: a cell widened with blanks ends anywhere within a blank of that
  // width, and cells of other shapes (a number in exponent form) would shift
  // every column after them.
  const int blank = measure.Width(" ");
  const int column = measure.ReferenceWidth() + blank;
  auto writeRow = [&](int y, const std::string& row) {
    int k = 0;
    for (std::size_t from = row.find_first_not_of(' '); from != std::string::npos;
         from = row.find_first_not_of(' ', from)) {
      const std::size_t to = std::min(row.find(' ', from), row.size());
      write(ReportRowX + blank + k++ * column, y, row.substr(from, to - from));
      from = to;
    }
  };
  const int pageHeight = static_cast<int>(device.height() / scale);
  const auto pages = ReportPages(LineCount(*data), pageHeight);
  const QString header = ReportHeaderText(ReportHeaderOf(*data, fileName, ShownFrequency(TFrequencyUnit::MHz, 0)));
  for (size_t p = 0; p < pages.size(); ++p) {
    if (progress && progress->Cancel.load()) {
      painter.end();
      return fail(QString());
    }
    if (p > 0 && !device.newPage()) {
      painter.end();
      return fail(TrQ("Принтер не начинает новую страницу."));
    }
    // File, Rg, band, date and page number in the top margin, clear of the page's own lines.
    DrawReportHeader(painter, header, int(p) + 1, int(pages.size()), TableReportHeaderY, device.width() / scale);
    write(ReportCaptionX, ReportCaptionY, texts.Caption);
    write(ReportHeaderX, ReportHeaderY, texts.Header);
    write(ReportRuleX, ReportRuleY, texts.Rule);
    for (unsigned i = 0; i < pages[p].RowCount; ++i)
      writeRow(ReportRowY(i), MakePrintData(*data, pages[p].FirstRow + i, kind, measure, arg));
    write(ReportRuleX, pages[p].ClosingRuleY, texts.Rule);
    if (progress) progress->Pages.store(static_cast<int>(p + 1));
  }
  if (!painter.end()) return fail(TrQ("Принтер сообщил об ошибке."));
  return true;
}

}  // namespace

bool PrintReport(QPrinter& printer, const TData* data, unsigned ModePrint, const QString& fileName, QString* error) {
  if (!data) {
    if (error) *error = TrQ("Нет данных для печати.");
    return false;
  }
  return PrintReport(printer, *data, ModePrint, fileName, error, nullptr);
}

namespace {

// After the pages are painted: false with the reason when the printer or the
// CUPS scheduler refused the job.
bool PrinterTookJob(QPrinter& printer, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (printer.printerState() == QPrinter::Error) return fail(TrQ("Принтер сообщил об ошибке."));
  if (printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty()) {
    if (const QString why = CupsSubmitError(); !why.isEmpty())
      return fail(TrQ("Система печати не приняла задание: %1").arg(why));
  }
  return true;
}

}  // namespace

bool PrintPlotReport(QPrinter& printer, const TPlotReportContent& content, QString* error, TReportProgress* progress) {
  printer.setDocName(content.Title + QStringLiteral(" — ") + content.Header.File);
  if (!PaintPlotReport(printer, content, error, progress)) return false;
  return PrinterTookJob(printer, error);
}

bool PrintReport(QPrinter& printer, const TData& data, unsigned ModePrint, const QString& fileName, QString* error,
                 TReportProgress* progress) {
  if (!PaintReport(printer, &data, ModePrint, fileName, error, progress)) return false;
  return PrinterTookJob(printer, error);
}

bool PrintReportToPdf(const QString& pdfPath, const TData* data, unsigned ModePrint, const QString& fileName,
                      QString* error, bool replaceReadOnly, TReportArg arg) {
  if (!data) {
    if (error) *error = TrQ("Файл \"%1\" не записан: Нет данных для печати.").arg(pdfPath);
    return false;
  }
  return PrintReportToPdf(pdfPath, *data, ModePrint, fileName, error, replaceReadOnly, nullptr, arg);
}

bool PrintReportToPdf(const QString& pdfPath, const TData& data, unsigned ModePrint, const QString& fileName,
                      QString* error, bool replaceReadOnly, TReportProgress* progress, TReportArg arg) {
  // The document is made in memory and written like a data file: to a
  // temporary file beside the target, renamed over it only when every byte
  // is on disk. A failure leaves the previous file as it was.
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    SetUpPdfWriter(writer);
    QString why;
    if (!PaintReport(writer, &data, ModePrint, fileName, &why, progress, arg)) {
      if (error) *error = why.isEmpty() ? QString() : TrQ("Файл \"%1\" не записан: %2").arg(pdfPath, why);
      return false;
    }
  }
  return WritePdfFile(pdf.data(), pdfPath, replaceReadOnly, error);
}

bool WritePdfFile(const QByteArray& pdf, const QString& pdfPath, bool replaceReadOnly, QString* error) {
  const TSaveResult saved = WriteFileAtomically(pdf.toStdString(), FileNameBytes(pdfPath).toStdString(), replaceReadOnly);
  if (!saved) {
    if (error) *error = FileNameFromBytes(QByteArray::fromStdString(saved.Message));
    return false;
  }
  return true;
}

int ReportPageCount(const TData& data, int pageHeight) {
  return static_cast<int>(ReportPages(LineCount(data), pageHeight).size());
}

int PdfReportPageHeight() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  SetUpPdfWriter(writer);
  return ReportPageHeight(writer);
}

int PrinterReportPageHeight(QPrinter& printer) { return ReportPageHeight(printer); }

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
