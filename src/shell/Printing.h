// The print command: report selection dialog and the printed report.
//
// The report is laid out in printer units of 1/300 inch, measured from the
// top left corner of the printable area: caption at (320, 20), column header
// at (40, 60), a rule at (12, 100), rows at (10, 130 + 39·i) and a closing
// rule below the last row. Rows that do not fit one page continue on further
// pages, each with the caption, header and both rules.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QString>

#include "data/Data.h"
#include "text/Format.h"

class QPainter;
class QPrinter;
class QWidget;
class TBasePlot;
struct TPlotReportContent;

// Runs the print dialog and prints the report of `current` on the default
// printer; `fileName` is the current file as the status line shows it.
// A report of more than ReportPagesToAsk pages is printed only when the user
// agrees; the pages are made on a worker thread (from a copy of the data set)
// while a progress dialog counts them, and its "Отмена" prints nothing.
// With a plot window `plot` the dialog also offers the report "График" of it
// (PlotReport.h), taken from the window before the worker paints it.
// `mode` is the report kind chosen last (1 S, 2 Z, 3 Y, 4 КСВ, 5 "График";
// 0 none yet); it takes the one chosen in the dialog, even when cancelled.
void CMFilePrint(QWidget* frame, const TData* current, const QString& fileName, unsigned& mode,
                 TBasePlot* plot = nullptr);

// Shared between a report made on a worker thread and the window waiting for
// it: the pages finished so far, and the request to stop (the report is then
// not printed and no file is written).
struct TReportProgress {
  std::atomic<int> Pages{0};
  std::atomic<bool> Cancel{false};
};
// Reports longer than this many pages ask before they start.
inline constexpr int ReportPagesToAsk = 300;

// ---- Report texts (no Qt) -------------------------------------------------

// How the report gives arg S: Atan2, the argument atan2(Im, Re) in degrees
// as the CSV and the marker table give it (0 only for S = 0); or Classic,
// the first reports' rule, 0 wherever |Re S| ≤ 0.001 (S = 0.0005 + j0.9
// read 0 there, not 89.968).
enum class TReportArg { Atan2, Classic };

// Report row of line `Current` of `data` for report kind ModePrint
// (1 S, 2 Z, 3 Y, 4 КСВ; 0 is taken as S): a blank, then the frequency and
// the values, each formatted by FormatNumber and followed by a blank.
std::string MakePrintData(const TData& data, unsigned Current, unsigned ModePrint, const TTextMeasure& measure,
                          TReportArg arg = TReportArg::Atan2);

// Everything the report writes, for `data` (which must hold lines).
struct TReportTexts {
  std::string Caption;             // band of frequencies and the file name
  std::string Header;              // column titles
  std::string Rule;                // a run of hyphens
  std::vector<std::string> Rows;   // one per frequency line
};
TReportTexts MakeReportTexts(const TData& data, unsigned ModePrint, const std::string& fileName,
                             const TTextMeasure& measure);
// The same without the rows, for a data set of any length.
TReportTexts MakeReportHead(const TData& data, unsigned ModePrint, const std::string& fileName);

// ---- Page layout in printer units (1/300 inch) ----------------------------

inline constexpr int ReportUnitsPerInch = 300;
inline constexpr int ReportFontHeight = 40;  // units
inline constexpr int ReportFontWidth = 14;   // average character width, units
inline constexpr int ReportCaptionX = 320, ReportCaptionY = 20;
inline constexpr int ReportHeaderX = 40, ReportHeaderY = 60;
inline constexpr int ReportRuleX = 12, ReportRuleY = 100;
inline constexpr int ReportRowX = 10, ReportRowTop = 130, ReportRowStep = 39;

// Top of the row at position `index` on its page.
inline constexpr int ReportRowY(unsigned index) { return ReportRowTop + ReportRowStep * static_cast<int>(index); }

struct TReportPage {
  unsigned FirstRow = 0;   // index of the first frequency line on the page
  unsigned RowCount = 0;   // lines on the page
  int ClosingRuleY = 0;    // top of the closing rule: the slot after the last row
};
// Rows that fit a page of `pageHeight` units together with the closing rule
// (whose text is ReportFontHeight tall); at least one.
unsigned ReportRowsPerPage(int pageHeight);
// The pages of a report of `lineCount` rows.
std::vector<TReportPage> ReportPages(unsigned lineCount, int pageHeight);

// ---- Drawing ---------------------------------------------------------------

// The report font: DejaVu Serif (a serif face in place of "Peterburg"),
// 40 units high, stretched so that its average character is 14 units wide.
QFont ReportFont();

// `font` as every printed text takes it: letter for letter, without the
// ligatures a text shaper puts in for Latin script ("fi" as one glyph, which
// a PDF reader copies as U+FB01), so that names, paths and numbers copied
// from a report read as they were written. Scripts that need shaping keep it.
QFont PrintedFont(QFont font);

// Paints the report on `printer` (any resolution, or PDF): every page in
// units of 1/300 inch. Returns false with a reason when the printer fails.
// Without a data set (null) nothing is painted and `error` says so.
bool PrintReport(QPrinter& printer, const TData* data, unsigned ModePrint, const QString& fileName,
                 QString* error = nullptr);
// The same for `data` (any thread may run it): `progress` counts the pages and
// stops the report when asked (false then, with an empty `error`).
bool PrintReport(QPrinter& printer, const TData& data, unsigned ModePrint, const QString& fileName, QString* error,
                 TReportProgress* progress);
// Writes the report to a PDF file the way data files are written: the
// previous file stays as it was unless the whole report reached the disk.
// On failure `error` names the file and the cause.
// A read-only file is replaced only with `replaceReadOnly`; `arg` as MakePrintData.
// Without a data set (null) no file is written and `error` says so.
bool PrintReportToPdf(const QString& pdfPath, const TData* data, unsigned ModePrint, const QString& fileName,
                      QString* error = nullptr, bool replaceReadOnly = false, TReportArg arg = TReportArg::Atan2);
// The same for `data` on any thread; a cancelled report leaves the file as it was.
bool PrintReportToPdf(const QString& pdfPath, const TData& data, unsigned ModePrint, const QString& fileName,
                      QString* error, bool replaceReadOnly, TReportProgress* progress,
                      TReportArg arg = TReportArg::Atan2);
// Writes a PDF document made in memory to `pdfPath` through the atomic write
// (a read-only file only with `replaceReadOnly`); false with the reason in `error`.
bool WritePdfFile(const QByteArray& pdf, const QString& pdfPath, bool replaceReadOnly, QString* error);
// The pages of the report of `data` on a page of `pageHeight` units.
int ReportPageCount(const TData& data, int pageHeight);
// The height of the A4 page the PDF reports are laid out on, in report units.
int PdfReportPageHeight();
// The height of the printer's page in report units.
int PrinterReportPageHeight(QPrinter& printer);

// Runs `render` on a worker thread while a progress dialog over `frame`
// shows "Страница N из M" (`pages` = M) with "Отмена", which sets the
// progress's Cancel. Returns what `render` returned (false when cancelled).
// Any report (a table or a plot) is made this way: `render` paints its pages
// from data of its own and counts them in the progress.
bool RunReportWithProgress(QWidget* frame, int pages, const std::function<bool(TReportProgress&)>& render);

// The report "График" on `printer` (any thread), checked as PrintReport checks.
bool PrintPlotReport(QPrinter& printer, const TPlotReportContent& content, QString* error = nullptr,
                     TReportProgress* progress = nullptr);

// The default printer (the default CUPS destination), or null when none is set.
std::unique_ptr<QPrinter> GetPrinterDC();
