/*
 * Builds the report of a plot window and paints it page by page. PlotReportContent captures the
 * title, the plot as SVG sized for A4 landscape, and the marker cells, so painting needs no
 * window. PaintPlotReport splits the rows into pages with PlotReportPages and sizes the table with
 * LayoutTable. On each page it draws the header line, on the first also the title and plot, then
 * the table rows, checking for a cancel before each page. PlotReportToPdf paints into memory and
 * writes the file only after every page succeeded.
 */
#include "shell/PlotReport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

#include "data/Data.h"
#include "files/DataFile.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "plots/PictureExport.h"
#include "shell/Printing.h"
#include "text/Format.h"
#include "ui/FileNames.h"
#include "ui/Translated.h"

namespace {

// The device scale is logicalDpiX / 300: the PDF writer at 1200 dpi gives 4 device pixels per
// unit.
constexpr int kUnitsPerInch = 300;
// A4 landscape less margins of 6.35 mm, units of 1/300 inch.
constexpr int kA4Width = 3358, kA4Height = 2330;

QFont ReportTextFont(int height, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);  // (which sets the style strategy too)
  font = PrintedFont(font);
  font.setPixelSize(height);
  font.setBold(bold);
  // Design metrics: the same advances on screen, on paper and in a PDF.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Rows of the marker table that fit between y = top and the page's foot.
int RowsBetween(int top, int pageHeight) {
  // The column header takes the first row slot.
  return std::max(1, (pageHeight - top) / PlotReportRowStep - 1);
}

}  // namespace

// ---- texts ----

QString ReportHeaderText(const TReportHeader& header) {
  QStringList parts;
  if (!header.File.isEmpty()) parts << TrQ("Файл: ") + header.File;
  parts << TrQ("Rg = %1 Ом").arg(QString::fromStdString(Gcvt(header.Rg, 6)));
  const auto number = [&](double mhz) { return QString::fromStdString(Gcvt(header.Unit.Of(mhz), 9)); };
  parts << QStringLiteral("f = %1 … %2 %3")
               .arg(number(header.FirstMHz), number(header.LastMHz), TrQ(header.Unit.Russian));
  if (header.When.isValid()) parts << header.When.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
  // File and date are left out when empty or invalid; Rg and the band always appear, joined by
  // three spaces.
  return parts.join(QStringLiteral("   "));
}

QString ReportPageText(int page, int pages) { return TrQ("стр. %1 из %2").arg(page).arg(pages); }

TReportHeader ReportHeaderOf(const TData& data, const QString& file, const TShownFrequency& unit) {
  TReportHeader header;
  header.File = file;
  header.Unit = unit;
  header.When = QDateTime::currentDateTime();
  header.Rg = data.Rg;
  // Only points present in both Frequencies and CountFrequency count, and a negative count counts
  // as 0. With CountFrequency 0 the band stays 0 … 0.
  const size_t lines = std::min<size_t>(data.Frequencies.size(), size_t(std::max(0, int(data.CountFrequency))));
  if (lines > 0) {
    header.FirstMHz = data.Mhz(0);
    header.LastMHz = data.Mhz(lines - 1);
  }
  return header;
}

TReportHeader CurrentReportHeader(const TData* data, const QString& file, const TShownFrequency& unit) {
  if (data) return ReportHeaderOf(*data, file, unit);
  // Without data the header keeps the default Rg of 50 and a band of 0 … 0.
  TReportHeader header;
  header.File = file;
  header.Unit = unit;
  header.When = QDateTime::currentDateTime();
  return header;
}

// ---- layout ----

TUnitRect PlotReportPlotRect(int pageWidth, int pageHeight) {
  // Example for A4, 2330 units high: (2330 − 110) × 0.62 = 1376.4, so 1376 units high, across the
  // full width.
  const int h = std::max(1, int((pageHeight - PlotReportBodyY) * PlotReportPlotShare));
  return {0, PlotReportBodyY, std::max(1, pageWidth), h};
}

std::vector<TPlotReportPage> PlotReportPages(int rows, int pageHeight) {
  // Only heights matter here, so a width of 1 is passed.
  const TUnitRect plot = PlotReportPlotRect(1, pageHeight);
  const int first = RowsBetween(plot.y + plot.h + PlotReportGap, pageHeight);
  const int further = RowsBetween(PlotReportBodyY, pageHeight);
  // Example for A4: the table starts at 110 + 1376 + 40 = 1526, so the first page holds 804 / 40 −
  // 1 = 19 rows and each further page 2220 / 40 − 1 = 54. 100 rows give pages {0,19}, {19,54},
  // {73,27}; 0 rows give the single page {0,0}.
  std::vector<TPlotReportPage> pages{{0, std::min(std::max(rows, 0), first)}};
  // RowsBetween is at least 1, so every new page advances `next` and the loop ends.
  for (int next = pages.back().RowCount; next < rows; next += pages.back().RowCount)
    pages.push_back({next, std::min(rows - next, further)});
  return pages;
}

// ---- painting ----

namespace {

// The marker table in the columns it needs, shrunk to the page width when too wide.
struct TTableLayout {
  QFont Font, HeaderFont;
  std::vector<double> Columns;  // left edges, units
  double Width = 0;
};
TTableLayout LayoutTable(const std::vector<QStringList>& cells, int pageWidth) {
  TTableLayout t;
  int height = PlotReportRowFont;
  // Font heights 28, 26, … are tried until the table fits the page width; at 12 the table is kept
  // even when still too wide.
  for (;; height -= 2) {
    t.Font = ReportTextFont(height);
    t.HeaderFont = ReportTextFont(height, true);
    const QFontMetricsF fm(t.Font), hm(t.HeaderFont);
    const double pad = fm.averageCharWidth();
    std::vector<double> widths;
    for (size_t r = 0; r < cells.size(); ++r)
      for (qsizetype c = 0; c < cells[r].size(); ++c) {
        // Rows may differ in length; the column count grows to the longest row.
        if (size_t(c) >= widths.size()) widths.resize(size_t(c) + 1, 0.0);
        // Each column is as wide as its widest cell plus one average character of padding on each
        // side, with the header measured in bold.
        const double w = (r == 0 ? hm : fm).horizontalAdvance(cells[r][c]) + 2 * pad;
        widths[size_t(c)] = std::max(widths[size_t(c)], w);
      }
    t.Columns.clear();
    t.Width = 0;
    for (double w : widths) {
      t.Columns.push_back(t.Width);
      t.Width += w;
    }
    if (t.Width <= pageWidth || height <= 12) break;
  }
  return t;
}

void DrawTableRow(QPainter& p, const TTableLayout& t, const QStringList& row, double y, bool header) {
  p.setFont(header ? t.HeaderFont : t.Font);
  const QFontMetricsF fm(p.font());
  // The padding comes from the body font even for the header, so header and body texts start at
  // the same x.
  const double pad = QFontMetricsF(t.Font).averageCharWidth();
  if (header) p.fillRect(QRectF(0, y, t.Width, PlotReportRowStep), QColor(225, 225, 225));
  for (qsizetype c = 0; c < row.size() && size_t(c) < t.Columns.size(); ++c)
    p.drawText(QPointF(t.Columns[size_t(c)] + pad, y + (PlotReportRowStep - fm.height()) / 2 + fm.ascent()), row[c]);
  p.setPen(QPen(QColor(160, 160, 160), 1));
  p.drawLine(QPointF(0, y + PlotReportRowStep), QPointF(t.Width, y + PlotReportRowStep));
  p.setPen(Qt::black);
}

}  // namespace

void DrawReportHeader(QPainter& p, const QString& text, int page, int pages, double top, double width) {
  // Saved and restored so the caller's font and pen survive.
  p.save();
  const QFont font = ReportTextFont(PlotReportHeaderFont);
  p.setFont(font);
  p.setPen(Qt::black);
  const QFontMetricsF fm(font);
  p.drawText(QPointF(0, top + fm.ascent()), text);
  const QString number = ReportPageText(page, pages);
  // The page number is right-aligned by subtracting its advance from `width`.
  p.drawText(QPointF(width - fm.horizontalAdvance(number), top + fm.ascent()), number);
  p.restore();
}

TPlotReportContent PlotReportContent(TBasePlot& plot, const TReportHeader& header) {
  TPlotReportContent content;
  content.Title = plot.windowTitle();
  content.Header = header;
  // A4 landscape less 6.35 mm margins, units of 1/300 inch.
  const TUnitRect place = PlotReportPlotRect(kA4Width, kA4Height);
  content.PlotSvg = PictureBytes(plot, TPictureFormat::Svg,
                                 QSize(int(place.w / PlotReportUnitsPerPixel), int(place.h / PlotReportUnitsPerPixel)));
  // Without data Cells stays empty and the report shows no table.
  if (const TData* data = plot.Data()) content.Cells = MarkerTableCells(plot, *data);
  return content;
}

bool PaintPlotReport(QPagedPaintDevice& device, TBasePlot& plot, const TReportHeader& header, QString* error) {
  if (!plot.Data() || plot.Data()->Frequencies.empty()) {
    if (error) *error = TrQ("Нет данных для печати.");
    return false;
  }
  return PaintPlotReport(device, PlotReportContent(plot, header), error);
}

int PlotReportPageCount(const TPlotReportContent& content) {
  // The column header row is not counted; the count is for an A4 landscape page height, whatever
  // the device.
  return int(PlotReportPages(std::max(0, int(content.Cells.size()) - 1), kA4Height).size());
}

bool PaintPlotReport(QPagedPaintDevice& device, const TPlotReportContent& content, QString* error,
                     TReportProgress* progress) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  device.setPageOrientation(QPageLayout::Landscape);
  // Orientation and margins are set before width() and height() are read, since both depend on
  // them.
  device.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
  const double scale = device.logicalDpiX() / double(kUnitsPerInch);
  const int pageWidth = int(device.width() / scale), pageHeight = int(device.height() / scale);

  // The plot, a vector picture, drawn through the page's transform.
  const TUnitRect place = PlotReportPlotRect(pageWidth, pageHeight);
  QSvgRenderer picture(content.PlotSvg);
  // A picture that does not parse fails before the painter begins, so nothing reaches the device.
  if (!picture.isValid()) return fail(TrQ("график не нарисован."));
  // KeepAspectRatio keeps the plot's proportions when the place differs from A4's.
  picture.setAspectRatioMode(Qt::KeepAspectRatio);
  const std::vector<QStringList>& cells = content.Cells;
  const int rows = std::max(0, int(cells.size()) - 1);
  const std::vector<TPlotReportPage> pages = PlotReportPages(rows, pageHeight);
  const TTableLayout table = LayoutTable(cells, pageWidth);
  const QString headerText = ReportHeaderText(content.Header);

  QPainter p;
  if (!p.begin(&device)) return fail(TrQ("Принтер не начинает печать."));
  p.scale(scale, scale);
  for (size_t k = 0; k < pages.size(); ++k) {
    if (progress && progress->Cancel.load()) {
      p.end();
      // An empty reason is how callers tell a cancel from a failure.
      return fail(QString());
    }
    // newPage is called only between pages; the first page exists once the painter begins.
    if (k > 0 && !device.newPage()) {
      p.end();
      return fail(TrQ("Принтер не начинает новую страницу."));
    }
    DrawReportHeader(p, headerText, int(k) + 1, int(pages.size()), 0, pageWidth);
    p.setPen(Qt::black);
    p.drawLine(QPointF(0, PlotReportRuleY), QPointF(pageWidth, PlotReportRuleY));
    double y = PlotReportBodyY;
    if (k == 0) {
      const QFont titleFont = ReportTextFont(36, true);
      p.setFont(titleFont);
      p.drawText(QPointF(0, PlotReportTitleY + QFontMetricsF(titleFont).ascent()), content.Title);
      p.save();
      p.setClipRect(QRectF(place.x, place.y, place.w, place.h));
      // The picture's texts take the painter's font with their own family and size.
      p.setFont(PrintedFont(p.font()));
      picture.render(&p, QRectF(place.x, place.y, place.w, place.h));
      p.restore();
      p.setPen(Qt::black);
      y = place.y + place.h + PlotReportGap;
      // With no marker rows the first page says so below the plot instead of drawing a table.
      if (rows <= 0) {
        p.setFont(table.Font);
        p.drawText(QPointF(0, y + QFontMetricsF(table.Font).ascent()), TrQ("Меток нет."));
      }
    }
    if (rows > 0) {
      // The column header is drawn at the top of the table on every page.
      DrawTableRow(p, table, cells.front(), y, true);
      for (int r = 0; r < pages[k].RowCount; ++r)
        DrawTableRow(p, table, cells[size_t(pages[k].FirstRow + r + 1)], y + (r + 1) * PlotReportRowStep, false);
    }
    // Progress counts pages already painted, which the progress dialog shows.
    if (progress) progress->Pages.store(int(k) + 1);
  }
  if (!p.end()) return fail(TrQ("Принтер сообщил об ошибке."));
  return true;
}

bool PlotReportToPdf(const QString& pdfPath, TBasePlot& plot, const TReportHeader& header, QString* error,
                     bool replaceReadOnly) {
  // Data is checked before the content is built, so an empty data set writes no file.
  if (!plot.Data() || plot.Data()->Frequencies.empty()) {
    if (error) *error = TrQ("Файл \"%1\" не записан: Нет данных для печати.").arg(pdfPath);
    return false;
  }
  return PlotReportToPdf(pdfPath, PlotReportContent(plot, header), error, replaceReadOnly, nullptr);
}

bool PlotReportToPdf(const QString& pdfPath, const TPlotReportContent& content, QString* error, bool replaceReadOnly,
                     TReportProgress* progress) {
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    // 1200 dpi makes the paint scale 4 device pixels per unit.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(content.Title + QStringLiteral(" — ") + content.Header.File);
    writer.setCreator(QStringLiteral("KOLDRAN"));
    QString why;
    if (!PaintPlotReport(writer, content, &why, progress)) {
      // A cancelled report says nothing.
      if (error) *error = why.isEmpty() ? QString() : TrQ("Файл \"%1\" не записан: %2").arg(pdfPath, why);
      return false;
    }
  }
  // The old file on disk is touched only here, after every page reached the memory buffer.
  return WritePdfFile(pdf.data(), pdfPath, replaceReadOnly, error);
}
