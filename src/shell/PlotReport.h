// The report "График": a plot window as it is drawn (vector, through the
// painter of the printer or PDF writer) with its legends, the table of its
// markers below it, and on every page a header line with the data file, the
// reference resistance, the frequency band, the date and time and the page
// number ("стр. 1 из 2"). A landscape page in units of 1/300 inch, measured
// from the top left corner of the printable area; marker rows that do not fit
// the first page continue on further pages under the repeated column header.
// Also the header line that the table reports carry in their top margin.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "text/FrequencyUnits.h"

class QPagedPaintDevice;
class QPainter;
class TBasePlot;
class TData;
struct TReportProgress;

// ---- texts (no window) ----

// What the header line says besides the page number.
struct TReportHeader {
  QString File;                 // the data file as the status line names it
  double Rg = 50.0;             // reference resistance, ohms
  double FirstMHz = 0.0, LastMHz = 0.0;  // the frequency band of the data
  TShownFrequency Unit;         // the unit the band is written in
  QDateTime When;               // date and time of the report
};
// "Файл: a.s2p   Rg = 50 Ом   f = 1 … 3 ГГц   13.12.2026 16:55": empty parts left out.
QString ReportHeaderText(const TReportHeader& header);
// "стр. 1 из 2".
QString ReportPageText(int page, int pages);
// The header of `data` with the file name `file`, now.
TReportHeader ReportHeaderOf(const TData& data, const QString& file, const TShownFrequency& unit);
// The same for `data`, if any.
TReportHeader CurrentReportHeader(const TData* data, const QString& file, const TShownFrequency& unit);

// ---- layout (no window), units of 1/300 inch ----

inline constexpr int PlotReportHeaderFont = 30;  // header line height
inline constexpr int PlotReportRuleY = 42;       // rule under the header line
inline constexpr int PlotReportTitleY = 56;      // the plot's caption
inline constexpr int PlotReportBodyY = 110;      // the plot (first page) or the table (further pages)
inline constexpr int PlotReportRowFont = 28;     // marker table text height
inline constexpr int PlotReportRowStep = 40;     // marker table row pitch
inline constexpr int PlotReportGap = 40;         // between the plot and the table
// The plot takes this part of the first page's height below PlotReportBodyY.
inline constexpr double PlotReportPlotShare = 0.62;
// One plot pixel is this many units: the plot is drawn at (width, height) / this pixels.
inline constexpr double PlotReportUnitsPerPixel = 2.0;

struct TPlotReportPage {
  int FirstRow = 0;  // first marker row (after the column header) on the page
  int RowCount = 0;
};
// The pages for `rows` marker rows of a page `pageHeight` units high: the
// first page holds the plot and as many rows as fit below it, each further
// page as many as fit under the header; at least one page.
std::vector<TPlotReportPage> PlotReportPages(int rows, int pageHeight);
// The plot's rectangle on the first page of a page `pageWidth` × `pageHeight` units.
struct TUnitRect {
  int x = 0, y = 0, w = 0, h = 0;
};
TUnitRect PlotReportPlotRect(int pageWidth, int pageHeight);

// ---- painting ----

// The header line from `top` down (units of the painter): the header text on
// the left, "стр. page из pages" on the right edge at `width`.
void DrawReportHeader(QPainter& painter, const QString& text, int page, int pages, double top, double width);
// Where the table reports put it: in the top margin above their caption.
inline constexpr int TableReportHeaderY = -64;

// What the report shows, taken from the plot window in the windows' thread;
// the pages can then be painted anywhere.
struct TPlotReportContent {
  QString Title;                   // the plot's caption
  QByteArray PlotSvg;              // the plot as its window paints itself, an SVG picture
  std::vector<QStringList> Cells;  // the marker table, its column header first
  TReportHeader Header;
};
// The plot is painted at the size of its place on an A4 landscape page.
TPlotReportContent PlotReportContent(TBasePlot& plot, const TReportHeader& header);
// Paints the report on a printer or PDF writer, landscape, every page in
// units of 1/300 inch; the plot keeps its proportions on other paper sizes.
// Returns false with a reason when the device fails. `progress`, when given,
// counts the pages and stops the report (false with an empty reason).
bool PaintPlotReport(QPagedPaintDevice& device, const TPlotReportContent& content, QString* error = nullptr,
                     TReportProgress* progress = nullptr);
// The pages of the report on A4 landscape.
int PlotReportPageCount(const TPlotReportContent& content);
// Both steps, for the data set `plot` shows.
bool PaintPlotReport(QPagedPaintDevice& device, TBasePlot& plot, const TReportHeader& header, QString* error = nullptr);
// Writes the report to a PDF file the way data files are written (the
// previous file stays as it was unless the whole report reached the disk).
// On failure `error` names the file and the cause.
bool PlotReportToPdf(const QString& pdfPath, TBasePlot& plot, const TReportHeader& header, QString* error = nullptr,
                     bool replaceReadOnly = false);
bool PlotReportToPdf(const QString& pdfPath, const TPlotReportContent& content, QString* error, bool replaceReadOnly,
                     TReportProgress* progress);
