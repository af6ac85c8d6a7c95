// The reports on their devices: the pages painted on a printer or a PDF
// writer, the PDF file written, and the print job's answer from CUPS.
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

namespace {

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

}  // namespace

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

int PdfReportPageHeight() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  SetUpPdfWriter(writer);
  return ReportPageHeight(writer);
}

int PrinterReportPageHeight(QPrinter& printer) { return ReportPageHeight(printer); }
