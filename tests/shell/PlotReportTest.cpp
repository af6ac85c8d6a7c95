// The report "График": its header and page arithmetic without a window, the
// PDF of a plot with markers read back with pdftotext (header on every page,
// page numbers, the plot's caption, marker rows, the column header repeated
// on a further page), the table reports' header line in their top margin, the
// print dialog's fifth choice, and the command line's plot report and its errors.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "CommandTable.h"
#include "RunProgram.h"
#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "dialogs/PrintDialog.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "plots/PlotFactory.h"
#include "plots/References.h"
#include "shell/PlotReport.h"
#include "shell/Printing.h"
#include "plots/PlotSettings.h"

namespace {

const QString Samples = QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/");

QString RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}
QString Squeeze(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }
QString PageText(const QString& pdf, int page) {
  const QString p = QString::number(page);
  return Squeeze(RunTool(QStringLiteral("pdftotext"), {"-layout", "-f", p, "-l", p, pdf, "-"}));
}
int Pages(const QString& pdf) {
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(RunTool("pdfinfo", {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A one-port of 600 lines, 100 … 699 MHz (too close for the point squares),
// with S11 = s11 on each.
void MakeFlat(TDocument& Doc, double s11) {
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i < 600; ++i) data->AddFrequency(100.0f + float(i), s11, 0.0, 0.0, 0.0);
  data->CountFrequency = 600;
  Doc.SetData(std::move(data));
}

void Load(TDocument& Doc, const QString& path) {
  TLoadResult loaded = LoadDataFile(path.toStdString());
  ASSERT_TRUE(loaded) << loaded.Message;
  Doc.SetData(std::move(loaded.Data));
}

TEST(PlotReportTexts, HeaderAndPageNumber) {
  TReportHeader header;
  header.File = QStringLiteral("filter.s2p");
  header.Rg = 75;
  header.FirstMHz = 500;
  header.LastMHz = 1500;
  header.Unit = ShownFrequency(TFrequencyUnit::GHz, 1500);
  header.When = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
  EXPECT_EQ(ReportHeaderText(header),
            QStringLiteral("Файл: filter.s2p   Rg = 75 Ом   f = 0.5 … 1.5 ГГц   07.03.2026 09:05"));
  header.File.clear();
  header.Rg = 50.5;
  header.Unit = ShownFrequency(TFrequencyUnit::MHz, 1500);
  header.When = {};
  EXPECT_EQ(ReportHeaderText(header), QStringLiteral("Rg = 50.5 Ом   f = 500 … 1500 МГц"));
  EXPECT_EQ(ReportPageText(1, 2), QStringLiteral("стр. 1 из 2"));
}

TEST(PlotReportLayout, PlotOnTheFirstPageAndRowsAfterIt) {
  const int height = 2330;  // A4 landscape less the margins, 1/300 inch
  const TUnitRect plot = PlotReportPlotRect(3358, height);
  EXPECT_EQ(plot.y, PlotReportBodyY);
  EXPECT_EQ(plot.w, 3358);
  EXPECT_EQ(plot.h, int((height - PlotReportBodyY) * PlotReportPlotShare));
  const int first = (height - (plot.y + plot.h + PlotReportGap)) / PlotReportRowStep - 1;
  const int further = (height - PlotReportBodyY) / PlotReportRowStep - 1;
  ASSERT_GT(further, first);
  struct Case {
    int Rows;
    std::vector<std::pair<int, int>> Pages;  // first row, count
  };
  const Case cases[] = {
      {0, {{0, 0}}},
      {3, {{0, 3}}},
      {first, {{0, first}}},
      {first + 1, {{0, first}, {first, 1}}},
      {first + further + 2, {{0, first}, {first, further}, {first + further, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const TPlotReportPage& p : PlotReportPages(c.Rows, height)) got.emplace_back(p.FirstRow, p.RowCount);
    EXPECT_EQ(got, c.Pages) << c.Rows << " rows";
  }
}

class PlotReportPdf : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void TearDown() override {
    Doc.References().clear();
    plot.reset();
    Doc.SetData(nullptr);
  }
  // A plot of `command` of the sample two-port with markers at `mhz`.
  void Open(int command, std::initializer_list<double> mhz) {
    SetFrequencyUnitSetting(TFrequencyUnit::MHz);
    Load(Doc, Samples + "twoport.s2p");
    plot.reset(qobject_cast<TBasePlot*>(CreatePlotWindow(command, Doc, PlotKindTitle(*PlotKindOf(command)))));
    ASSERT_NE(plot, nullptr);
    plot->resize(800, 500);
    plot->SetLabelMode();
    plot->ActivePlot = 2;
    bool firstMarker = true;
    for (double f : mhz) {
      if (!firstMarker) {
        ASSERT_TRUE(plot->AddMarker());
      }
      firstMarker = false;
      ASSERT_TRUE(plot->MarkerAtFrequency(f));
    }
  }
  TReportHeader Header() {
    TReportHeader header = CurrentReportHeader(Doc.Data(), QStringLiteral("twoport.s2p"), ShownFrequency(TFrequencyUnit::MHz, 1));
    header.When = QDateTime(QDate(2026, 12, 13), QTime(16, 55));
    return header;
  }
  QTemporaryDir dir;
  std::unique_ptr<TBasePlot> plot;
};

TEST_F(PlotReportPdf, PlotHeaderAndMarkerRowsReadBack) {
  Open(CM_SDECIBEL, {900, 1000, 1100});
  const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
  QString why;
  ASSERT_TRUE(PlotReportToPdf(pdf, *plot, Header(), &why)) << why.toStdString();
  ASSERT_EQ(Pages(pdf), 1);
  const QString text = PageText(pdf, 1);
  for (const char* want : {"Файл: twoport.s2p Rg = 50 Ом f = 500 … 1500 МГц 13.12.2026 16:55", "стр. 1 из 1",
                           "Модуль S, дБ", "№ f, МГц", "|S[2.1]|, дБ", "1 900.000 -3.3048", "2 1000.000 -66.626",
                           "3 1100.000 -4.7462"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
  // Landscape A4.
  EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains(QStringLiteral("842 x 595"))) << RunTool("pdfinfo", {pdf}).toStdString();
  // The plot is drawn as vectors, not as a picture of pixels.
  EXPECT_TRUE(RunTool("pdfimages", {"-list", pdf}).count('\n') <= 2) << RunTool("pdfimages", {"-list", pdf}).toStdString();
  // The page as a picture: the plot's black area fills its place under the caption.
  RunTool("pdftoppm", {"-png", "-r", "30", "-singlefile", pdf, dir.filePath("page")});
  const QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 4), QColor(Qt::black));
  EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 5), QColor(Qt::white));
}

TEST_F(PlotReportPdf, RowsBeyondTheFirstPageContinueUnderTheRepeatedHeader) {
  Open(CM_POLARPLOT, {600, 700, 800, 900, 1000, 1100, 1200, 1300});
  // Each marker gets a row per compared file too: 8 × 3 rows, more than the first page holds.
  for (int k = 0; k < 2; ++k) {
    TLoadResult reference = LoadDataFile((Samples + "twoport.dev").toStdString());
    ASSERT_TRUE(reference);
    Doc.References().emplace_back(QStringLiteral("ref%1.dev").arg(k).toStdString(), std::move(reference.Data));
  }
  plot->ReferencesChanged();
  const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
  QString why;
  ASSERT_TRUE(PlotReportToPdf(pdf, *plot, Header(), &why)) << why.toStdString();
  ASSERT_EQ(Pages(pdf), 2);
  const QString one = PageText(pdf, 1), two = PageText(pdf, 2);
  EXPECT_TRUE(one.contains(QStringLiteral("стр. 1 из 2"))) << one.toStdString();
  EXPECT_TRUE(one.contains(QStringLiteral("Полярная диаграмма S")));
  EXPECT_TRUE(two.contains(QStringLiteral("стр. 2 из 2"))) << two.toStdString();
  EXPECT_TRUE(two.contains(QStringLiteral("Файл: twoport.s2p Rg = 50 Ом")));
  EXPECT_TRUE(two.contains(QStringLiteral("№ f, МГц |S[1.1]|"))) << two.toStdString();
  EXPECT_FALSE(two.contains(QStringLiteral("Полярная диаграмма S")));
  EXPECT_TRUE(two.contains(QStringLiteral("8 1300.000"))) << two.toStdString();
  EXPECT_TRUE(one.contains(QStringLiteral("1 600.000"))) << one.toStdString();
  EXPECT_FALSE(two.contains(QStringLiteral("1 600.000")));
}

// Gaps of the black background, two pixels or more, between strokes along
// row y, x in [x0, x1).
int DashGaps(const QImage& page, int y, int x0, int x1) {
  int gaps = 0, blank = 0;
  bool inked = false;
  for (int x = x0; x < x1; ++x) {
    if (page.pixelColor(x, y).lightness() < 50) {
      ++blank;
      continue;
    }
    if (inked && blank >= 2) ++gaps;
    inked = true;
    blank = 0;
  }
  return gaps;
}

// A compared data set prints dashed: its curve and its legend sample show
// gaps on the page at print resolution (300 dpi here), as on the screen,
// where the data's own curve is solid. Its dashes were drawn at the printer's
// hairline, a few thousandths of an inch, and the curve printed solid.
TEST_F(PlotReportPdf, ReferenceCurvesAndTheirLegendPrintDashed) {
  MakeFlat(Doc, 0.75);
  auto reference = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i < 50; ++i) reference->AddFrequency(100.0f + 10.0f * i, 0.35, 0.0, 0.0, 0.0);
  reference->CountFrequency = 50;
  Doc.References().emplace_back("ref.dev", std::move(reference));
  plot.reset(qobject_cast<TBasePlot*>(CreatePlotWindow(CM_SMODULUS, Doc, QStringLiteral("Модуль S"))));
  ASSERT_NE(plot, nullptr);
  plot->AxesPen = RGB(0, 0, 255);  // the frame apart from the red curves
  plot->fSmin = 0.0f;
  plot->fSmax = 1.0f;
  plot->ReferencesChanged();
  const QString pdf = dir.filePath(QStringLiteral("reference.pdf"));
  QString why;
  ASSERT_TRUE(PlotReportToPdf(pdf, *plot, Header(), &why)) << why.toStdString();
  RunTool("pdftoppm", {"-png", "-r", "300", "-singlefile", pdf, dir.filePath("page")});
  const QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  const auto red = [](QColor c) { return c.red() > 120 && c.green() < 100 && c.blue() < 100; };
  // The rows most covered in red: the data at |S| = 0.75 above, the reference at 0.35 below
  // (between grid lines).
  std::vector<int> count(page.height(), 0);
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) count[y] += red(page.pixelColor(x, y)) ? 1 : 0;
  const int half = page.height() / 2;
  const auto busiest = [&](int from, int to) { return int(std::max_element(count.begin() + from, count.begin() + to) - count.begin()); };
  const int data = busiest(0, half / 2 + 200), ref = busiest(data + 20, half + 200);
  ASSERT_GT(count[data], page.width() / 3);
  ASSERT_GT(count[ref], page.width() / 10);
  // Along each curve, from its first red pixel to its last.
  const auto along = [&](int y) {
    int first = page.width(), last = 0;
    for (int x = 0; x < page.width(); ++x)
      if (red(page.pixelColor(x, y))) {
        first = std::min(first, x);
        last = x;
      }
    return DashGaps(page, y, first, last + 1);
  };
  EXPECT_EQ(along(data), 0);
  EXPECT_GT(along(ref), 50);
  // The legend's sample, left of the reference's name in the legend box: a
  // plot pixel is 2 units of 1/300 inch, the page's margin a quarter inch.
  const TUnitRect place = PlotReportPlotRect(3358, 2330);
  const QRect box = ReferenceLegendBox(Doc.References(), place.w / 2, place.h / 2);
  const auto onPage = [&](QPoint p) { return QPoint(75 + place.x + 2 * p.x(), 75 + place.y + 2 * p.y()); };
  const QPoint from = onPage(box.topLeft() + QPoint(2, 2)), to = onPage(QPoint(box.left() + box.width() / 3, box.bottom() - 2));
  int sample = from.y();
  std::vector<int> lit(to.y() + 1, 0);
  for (int y = from.y(); y <= to.y(); ++y) {
    for (int x = from.x(); x < to.x(); ++x) lit[y] += page.pixelColor(x, y).lightness() >= 50 ? 1 : 0;
    if (lit[y] > lit[sample]) sample = y;
  }
  ASSERT_GT(lit[sample], (to.x() - from.x()) / 3);
  EXPECT_GE(DashGaps(page, sample, from.x(), to.x()), 2);
}

// Names print letter for letter: "fi" of "filter-fit.s2p" is no ligature
// glyph (U+FB01) in the header of the plot report and of a table report, in
// the table report's caption, nor in a compared file's rows of the marker
// table, so the text copied from the PDF is the name.
TEST_F(PlotReportPdf, FileNamesPrintWithoutLigatures) {
  Open(CM_SDECIBEL, {900});
  TLoadResult reference = LoadDataFile((Samples + "twoport.dev").toStdString());
  ASSERT_TRUE(reference);
  Doc.References().emplace_back("fit-first.dev", std::move(reference.Data));
  plot->ReferencesChanged();
  TReportHeader header = Header();
  header.File = QStringLiteral("/tmp/fine/filter-fit.s2p");
  const QString plotPdf = dir.filePath(QStringLiteral("plot.pdf")), tablePdf = dir.filePath(QStringLiteral("s.pdf"));
  QString why;
  ASSERT_TRUE(PlotReportToPdf(plotPdf, *plot, header, &why)) << why.toStdString();
  ASSERT_TRUE(PrintReportToPdf(tablePdf, Doc.Data(), 1, QStringLiteral("filter-fit.s2p"), &why)) << why.toStdString();
  const QString plotText = PageText(plotPdf, 1), tableText = PageText(tablePdf, 1);
  EXPECT_TRUE(plotText.contains(QStringLiteral("Файл: /tmp/fine/filter-fit.s2p"))) << plotText.toStdString();
  EXPECT_TRUE(plotText.contains(QStringLiteral("fit-first.dev"))) << plotText.toStdString();
  EXPECT_EQ(tableText.count(QStringLiteral("filter-fit.s2p")), 2) << tableText.toStdString();  // header and caption
  for (const QString& text : {plotText, tableText}) EXPECT_FALSE(text.contains(QChar(0xFB01))) << text.toStdString();
}

TEST(TableReportHeader, EveryPageCarriesFileRgDateAndPageNumber) {
  TDocument Doc;
  auto data = std::make_unique<TData>(1, 75.0f);
  for (int i = 1; i <= 100; ++i) data->AddFrequency(float(i), {0.5, 0.0}, 0.0, 0.0, 0.0);
  data->CountFrequency = 100;
  Doc.SetData(std::move(data));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("vswr.pdf"));
  ASSERT_TRUE(PrintReportToPdf(pdf, Doc.Data(), 4, QStringLiteral("long.dev"), nullptr));
  ASSERT_EQ(Pages(pdf), 2);
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  for (int page : {1, 2}) {
    const QString text = PageText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Файл: long.dev Rg = 75 Ом f = 1 … 100 МГц ") + today)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("стр. %1 из 2").arg(page))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("f,Mhz КСВ")));
  }
  Doc.SetData(nullptr);
}

TEST(PrintDialogPlot, FifthChoiceOnlyWithAPlot) {
  TPrint plain;
  EXPECT_EQ(plain.PTButton5, nullptr);
  TPrint withPlot(nullptr, true);
  ASSERT_NE(withPlot.PTButton5, nullptr);
  EXPECT_EQ(withPlot.PTButton5->text(), QStringLiteral("График"));
  EXPECT_GT(withPlot.height(), plain.height());
  EXPECT_TRUE(withPlot.GroupBox->geometry().contains(withPlot.PTButton5->geometry()));
  EXPECT_LT(withPlot.PTButton5->geometry().bottom(), withPlot.OkButton->y());
  withPlot.PTButton5->click();
  EXPECT_EQ(withPlot.Mode, 5u);
  EXPECT_FALSE(withPlot.PTButton1->isChecked());
  withPlot.PTButton2->click();
  EXPECT_EQ(withPlot.Mode, 2u);
  EXPECT_FALSE(withPlot.PTButton5->isChecked());
}

TEST(PlotReportCommandLine, WritesThePageWithoutDisplay) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("smith.pdf"));
  const TRun run = RunKoldran({"--report", "plot", "--plot", "smith", "--marker", "900", "--marker", "1.1GHz",
                               "--pdf", pdf, Samples + "twoport.s2p"},
                              dir.path());
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString text = PageText(pdf, 1);
  for (const char* want : {"twoport.s2p Rg = 50 Ом", "стр. 1 из 1", "Годограф S"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
  // The marker rows, in the unit the program shows (MHz at the start).
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("№ f, МГц .* 1 900\\.000 .* 2 1100\\.000 "))))
      << text.toStdString();
  const TRun help = RunKoldran({"--help"}, dir.path());
  EXPECT_TRUE(help.Out.contains("--report plot --plot ВИД [--marker F ...]")) << help.Out.toStdString();
  EXPECT_TRUE(help.Out.contains("F в МГц, если не указана единица"));
}

TEST(PlotReportCommandLine, ErrorsSayWhatIsWrongAndWriteNothing) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  const QString twoPort = Samples + "twoport.s2p", onePort = Samples + "oneport.s1p";
  struct Case {
    QStringList Args;
    const char* Reason;
  };
  const Case cases[] = {
      {{"--report", "plot", "--plot", "bode", "--pdf", pdf, twoPort}, "вид графика «bode» не известен: s|sdb|"},
      {{"--report", "plot", "--pdf", pdf, twoPort}, "--report plot ждёт вид графика"},
      {{"--report", "plot", "--plot", "sdb", "--marker", "abc", "--pdf", pdf, twoPort}, "частота метки «abc» не понятна"},
      {{"--report", "plot", "--plot", "sdb", "--marker", "5 THz", "--pdf", pdf, twoPort}, "частота метки «5 THz»"},
      {{"--report", "plot", "--plot", "sdb", "--marker", "5GHz", "--pdf", pdf, twoPort},
       "частота метки 5000 МГц вне полосы данных 500 … 1500 МГц"},
      {{"--report", "s", "--plot", "sdb", "--pdf", pdf, twoPort}, "только вместе с --report plot"},
      {{"--report", "s", "--marker", "900", "--pdf", pdf, twoPort}, "только вместе с --report plot"},
      {{"--report", "plot", "--plot", "gain", "--pdf", pdf, onePort}, "только для четырёхполюсника"},
      {{"--report", "plot", "--plot", "sdb", "--marker", "1", "--marker", "2", "--marker", "3", "--marker", "4",
        "--marker", "5", "--marker", "6", "--marker", "7", "--marker", "8", "--marker", "9", "--pdf", pdf, twoPort},
       "меток на графике не больше 8"},
  };
  for (const Case& c : cases) {
    const TRun run = RunKoldran(c.Args, dir.path());
    EXPECT_EQ(run.Status, 1) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Reason))) << c.Reason << "\n" << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf)) << c.Args.join(' ').toStdString();
  }
}

}  // namespace
