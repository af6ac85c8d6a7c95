// The printed report: row texts, page layout, and the report written to PDF
// and read back with pdftotext.
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <functional>


#include "data/Data.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/Printing.h"
#include "table/FontMeasure.h"
#include "support/FileSizeLimit.h"
#include "support/NoDacOverride.h"

namespace {

// Adds line f with the given samples to `data` (element lists 0 .. CountPlots-1).
void AddLine(TData& data, float f, std::initializer_list<std::complex<double>> s) {
  data.Frequencies.push_back(double(f) * 1e6);
  unsigned k = 0;
  for (const auto& v : s) data.Matrix[k++].push_back({static_cast<float>(v.real()), static_cast<float>(v.imag())});
  ++data.CountFrequency;
}

// Rg = 50 Ω two-port: all zero; a matched line with S12 = S21 = 0.5; and a
// line with a nearly imaginary S12 (Re 0.0005), S21 = −1 and S22 = 0.3 + j0.4.
std::unique_ptr<TData> TwoPort() {
  auto data = std::make_unique<TData>(4, 50.0f);
  AddLine(*data, 1, {0, 0, 0, 0});
  AddLine(*data, 2, {0, 0.5, 0.5, 0});
  AddLine(*data, 3, {0.5, {0.0005, 0.5}, -1, {0.3, 0.4}});
  return data;
}

// Rg = 50 Ω one-port: matched, 0.5, open (|S| = 1), nearly imaginary, |S| = 2.
std::unique_ptr<TData> OnePort(std::uint16_t countPlots = 1) {
  auto data = std::make_unique<TData>(countPlots, 50.0f);
  for (auto [f, s] : {std::pair<float, std::complex<double>>{10, 0}, {20, 0.5}, {30, 1}, {40, {0.0005, 0.9}}, {50, -2}}) {
    if (countPlots == 2) AddLine(*data, f, {s, 0});
    else AddLine(*data, f, {s});
  }
  return data;
}

// Expected row with one character per measure unit: every cell widened to ten characters.
std::string Row(std::initializer_list<const char*> cells) {
  std::string row = " ";
  for (const char* c : cells) {
    std::string cell = c;
    unsigned chars = 0;
    for (unsigned char ch : cell) chars += (ch & 0xC0) != 0x80;
    row += cell + std::string(chars < 10 ? 10 - chars : 0, ' ') + " ";
  }
  return row;
}

struct RowCase {
  const char* name;
  bool twoPort;
  unsigned line, mode;
  std::string expected;
};

}  // namespace

TEST(MakePrintData, RowsOfEveryReportKind) {
  TDocument Doc;
  const RowCase cases[] = {
      {"S of zeros", true, 0, 1, Row({"1.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"})},
      {"kind 0 prints S", true, 0, 0, Row({"1.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"})},
      {"S, arg rule and signs", true, 2, 1,
       Row({"3.000", "0.500", "0.000", "0.500", "0.000", "1.000", "180.000", "0.500", "53.130"})},
      {"Z of zeros", true, 0, 2, Row({"1.000", "50.000", "0.000", "0.000", "0.000", "0.000", "0.000", "50.000", "0.000"})},
      {"Z matched line", true, 1, 2,
       Row({"2.000", "83.333", "0.000", "66.667", "0.000", "66.667", "0.000", "83.333", "0.000"})},
      {"Y of zeros", true, 0, 3, Row({"1.000", "0.020", "0.000", "0.000", "0.000", "0.000", "0.000", "0.020", "0.000"})},
      {"Y matched line", true, 1, 3,
       Row({"2.000", "0.033", "0.000", "--0.027", "0.000", "--0.027", "0.000", "0.033", "0.000"})},
      {"KSV of S11 = 0", true, 0, 4, Row({"1.000", "1.000"})},
      {"KSV of S11 = 0.5", true, 2, 4, Row({"3.000", "3.000"})},
      {"one-port S", false, 1, 1, Row({"20.000", "0.500", "0.000"})},
      {"one-port arg rule", false, 3, 1, Row({"40.000", "0.900", "0.000"})},
      {"one-port S = -2", false, 4, 1, Row({"50.000", "2.000", "180.000"})},
      {"one-port Z", false, 1, 2, Row({"20.000", "150.000", "0.000"})},
      {"one-port Z open", false, 2, 2, Row({"30.000", "0.000", "0.000"})},
      {"one-port Y", false, 1, 3, Row({"20.000", "0.007", "0.000"})},
      {"one-port KSV 1", false, 0, 4, Row({"10.000", "1.000"})},
      {"one-port KSV at |S| = 1", false, 2, 4, Row({"30.000", "∞"})},
      {"one-port KSV above 1", false, 4, 4, Row({"50.000", "--3.000"})},
  };
  const TFixedMeasure measure;
  for (const RowCase& c : cases) {
    Doc.SetData(c.twoPort ? TwoPort() : OnePort());
    EXPECT_EQ(MakePrintData(*Doc.Data(), c.line, c.mode, measure, TReportArg::Classic), c.expected) << c.name;
  }
  // A one-port kept in two element lists prints element 0 alone.
  Doc.SetData(OnePort(2));
  EXPECT_EQ(MakePrintData(*Doc.Data(), 1, 2, measure), Row({"20.000", "150.000", "0.000"}));
  Doc.SetData(nullptr);
}

TEST(MakePrintData, ArgIsAtan2AndZeroOnlyForZero) {
  const TFixedMeasure measure;
  const std::unique_ptr<TData> twoPort = TwoPort();
  EXPECT_EQ(MakePrintData(*twoPort, 2, 1, measure),
            Row({"3.000", "0.500", "0.000", "0.500", "89.943", "1.000", "180.000", "0.500", "53.130"}));
  EXPECT_EQ(MakePrintData(*twoPort, 0, 1, measure), Row({"1.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}));
  const std::unique_ptr<TData> onePort = OnePort();
  EXPECT_EQ(MakePrintData(*onePort, 3, 1, measure), Row({"40.000", "0.900", "89.968"}));
  // S12 of the sample two-port at 500 MHz: Re S12 = −0.00067, arg −106.481°.
  TLoadResult sample = LoadDataFile(KOLDRAN_SOURCE_DIR "/resources/samples/twoport.s2p");
  ASSERT_TRUE(sample) << sample.Message;
  const QStringList cells = QString::fromStdString(MakePrintData(*sample.Data, 0, 1, measure)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(cells.size(), 9);
  EXPECT_EQ(cells[0], QStringLiteral("500.000"));
  EXPECT_EQ(cells[3], QStringLiteral("0.002"));
  EXPECT_EQ(cells[4], QStringLiteral("--106.481"));
}

TEST(MakePrintData, FrequencyColumnTellsEveryLineApart) {
  TDocument Doc;
  // 75 … 110 GHz lines 100 MHz apart (three significant digits read
  // "+1.02e+05" on eleven lines running), and two lines 1 kHz apart.
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i <= 350; ++i) data->AddFrequency(75000.0f + 100.0f * i, 0.5, 0.0, 0.0, 0.5);
  data->AddFrequency(110000.5f, 0.5, 0.0, 0.0, 0.5);
  data->CountFrequency = 352;
  Doc.SetData(std::move(data));
  const TFixedMeasure measure;
  const auto frequency = [&](unsigned i) {
    const std::string row = MakePrintData(*Doc.Data(), i, 1, measure);
    return Alltrim(row.substr(0, row.find(' ', 1)));
  };
  std::set<std::string> seen;
  for (unsigned i = 0; i < 352; ++i) EXPECT_TRUE(seen.insert(frequency(i)).second) << frequency(i);
  EXPECT_EQ(frequency(0), "75000.00");
  EXPECT_EQ(frequency(270), "102000.00");
  EXPECT_EQ(frequency(351), "110000.50");
  // The other cells keep their format.
  EXPECT_EQ(MakePrintData(*Doc.Data(), 0, 1, measure), Row({"75000.00", "0.500", "0.000", "0.000", "0.000", "0.000", "0.000",
                                                "0.500", "0.000"}));
  Doc.SetData(nullptr);
}

TEST(MakeReportTexts, CaptionEndsWithTheFileNameAndHeaderFollowsTheCircuit) {
  TDocument Doc;
  const TFixedMeasure measure;
  Doc.SetData(TwoPort());
  TReportTexts s = MakeReportTexts(*Doc.Data(), 1, "a2.dev", measure);
  EXPECT_EQ(s.Caption, "S - матрица цепи в полосе частот от 1.000 до 3.000 МГц. Файл a2.dev.");
  EXPECT_EQ(s.Header.rfind("  f,Mhz        |S11|             arg(S11)", 0), 0u);
  EXPECT_NE(s.Header.find("arg(S22)"), std::string::npos);
  EXPECT_EQ(s.Rule, std::string(193, '-'));
  ASSERT_EQ(s.Rows.size(), 3u);
  EXPECT_EQ(s.Rows[2], MakePrintData(*Doc.Data(), 2, 1, measure));

  Doc.SetData(OnePort(2));  // two element lists, still a one-port
  TReportTexts z = MakeReportTexts(*Doc.Data(), 2, "/home/u/probe.dev", measure);
  EXPECT_EQ(z.Caption, "Z - матрица цепи в полосе частот от 10.000 до 50.000 МГц. Файл /home/u/probe.dev.");
  EXPECT_EQ(z.Header, "  f,Mhz        Re Z11         Im Z11      ");
  EXPECT_EQ(MakeReportTexts(*Doc.Data(), 4, "x.dev", measure).Caption, "КСВ в полосе частот от 10.000 до 50.000 МГц. Файл x.dev.");
  EXPECT_EQ(MakeReportTexts(*Doc.Data(), 0, "x.dev", measure).Header, "  f,Mhz        |S11|             arg(S11)      ");
  Doc.SetData(nullptr);
}

TEST(ReportLayout, RowsAndPageBreaks) {
  EXPECT_EQ(ReportRowY(0), 130);
  EXPECT_EQ(ReportRowY(1), 169);
  EXPECT_EQ(ReportRowY(2), 208);

  // Three lines on an A4 page (3508 units high less 1/4 inch margins): one
  // page, the closing rule in the slot after the last row.
  auto pages = ReportPages(3, 3358);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].FirstRow, 0u);
  EXPECT_EQ(pages[0].RowCount, 3u);
  EXPECT_EQ(pages[0].ClosingRuleY, 247);
  EXPECT_EQ(ReportRowsPerPage(3358), 81u);

  // A page just tall enough for five rows and the 40-unit closing rule.
  const int height = 130 + 39 * 5 + 40;
  EXPECT_EQ(ReportRowsPerPage(height), 5u);
  EXPECT_EQ(ReportRowsPerPage(height - 1), 4u);
  pages = ReportPages(12, height);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].FirstRow, 5u);
  EXPECT_EQ(pages[1].RowCount, 5u);
  EXPECT_EQ(pages[1].ClosingRuleY, 130 + 39 * 5);
  EXPECT_EQ(pages[2].FirstRow, 10u);
  EXPECT_EQ(pages[2].RowCount, 2u);
  EXPECT_EQ(pages[2].ClosingRuleY, 208);
  // A page too small for any row still carries one row per page.
  EXPECT_EQ(ReportPages(2, 100).size(), 2u);
}

TEST(ReportFont, SerifFace40UnitsHighAnd14UnitsWide) {
  const QFont font = ReportFont();
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(font.pixelSize(), 40);
  EXPECT_NEAR(QFontMetricsF(font).averageCharWidth(), 14.0, 0.75);
  // Cells are measured in this font: a cell is at least as wide as the reference.
  const TFontMeasure measure(font);
  EXPECT_GE(measure.Width(FormatNumber(1.5f, measure)), measure.ReferenceWidth());
  EXPECT_GT(measure.Width("0000"), measure.Width("000"));
}

namespace {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString Squeeze(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

// Tops (yMin, points) of the words equal to `word` in pdftotext's bounding-box output.
std::vector<double> WordTops(const QString& bbox, const QString& word) {
  std::vector<double> tops;
  static const QRegularExpression re(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  for (auto it = re.globalMatch(bbox); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(2) == word) tops.push_back(m.captured(1).toDouble());
  }
  return tops;
}

// Left edges (xMin, points) of the words of the line that starts with `first`
// at the page's left (the caption may hold the same word further right).
std::vector<double> LineLefts(const QString& bbox, const QString& first) {
  static const QRegularExpression re(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  std::vector<std::pair<double, double>> words;  // (y, x)
  double y = -1, left = 1e9;
  for (auto it = re.globalMatch(bbox); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(2).toDouble(), m.captured(1).toDouble()});
    if (m.captured(3) == first && m.captured(1).toDouble() < left) {
      left = m.captured(1).toDouble();
      y = m.captured(2).toDouble();
    }
  }
  std::vector<double> lefts;
  for (const auto& [top, x] : words)
    if (std::abs(top - y) < 0.5) lefts.push_back(x);
  std::sort(lefts.begin(), lefts.end());
  return lefts;
}

}  // namespace

TEST(PrintReportToPdf, PhasesAreAtan2AndColumnsStayAlignedBesideExponents) {
  // Line 1 in fixed notation; line 2 with two moduli of 5·10⁻⁴ ("+5.00e-04")
  // and phases of 53.130 and −126.870; line 3 with arguments of ±0.00057°.
  auto data = std::make_unique<TData>(4, 50.0f);
  AddLine(*data, 1, {{0.5, 0.5}, 0.5, 0.5, {0.5, 0.5}});
  AddLine(*data, 2, {{0.0003, 0.0004}, {-0.0003, -0.0004}, 0.5, {0.5, 0.5}});
  AddLine(*data, 3, {{0.5, 0.000005}, {0.5, -0.000005}, 0.5, {0.5, 0.5}});
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
  QString why;
  ASSERT_TRUE(PrintReportToPdf(pdf, data.get(), 1, QStringLiteral("a.dev"), &why)) << why.toStdString();
  const QString text = Squeeze(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
  EXPECT_TRUE(text.contains(QStringLiteral("2.000 +5.00e-04 53.130 +5.00e-04 --126.870 0.500 0.000 0.707 45.000")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("3.000 0.500 +5.73e-04 0.500 --5.73e-04"))) << text.toStdString();
  // Every column starts where it does in the line of fixed numbers, within a
  // fifth of a character.
  const QString bbox = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const std::vector<double> fixed = LineLefts(bbox, QStringLiteral("1.000"));
  ASSERT_EQ(fixed.size(), 9u);
  const double character = ReportFontWidth * 72.0 / 300.0;
  for (const char* first : {"2.000", "3.000"}) {
    const std::vector<double> lefts = LineLefts(bbox, QString::fromLatin1(first));
    ASSERT_EQ(lefts.size(), 9u) << first;
    for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(lefts[k], fixed[k], 0.2 * character) << first << " column " << k;
  }
}

TEST(PrintReportToPdf, CaptionHeaderAndRowsReadBack) {
  TDocument Doc;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Doc.SetData(TwoPort());
  const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
  QString why;
  ASSERT_TRUE(PrintReportToPdf(pdf, Doc.Data(), 1, QStringLiteral("a2.dev"), &why, false, TReportArg::Classic)) << why.toStdString();

  const QString text = Squeeze(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
  EXPECT_TRUE(text.contains(QStringLiteral("S - матрица цепи в полосе частот от 1.000 до 3.000 МГц. Файл a2.dev.")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("f,Mhz |S11| arg(S11) |S12| arg(S12) |S21| arg(S21) |S22| arg(S22)")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("3.000 0.500 0.000 0.500 0.000 1.000 180.000 0.500 53.130"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000"))) << text.toStdString();

  // Rows 39/300 inch (9.36 pt) apart, the caption 110/300 inch above the first row.
  const QString bbox = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const auto caption = WordTops(bbox, QStringLiteral("полосе"));
  const auto rows = WordTops(bbox, QStringLiteral("2.000"));
  const auto row3 = WordTops(bbox, QStringLiteral("3.000"));
  ASSERT_EQ(caption.size(), 1u);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_FALSE(row3.empty());
  const double unit = 72.0 / 300.0;
  EXPECT_NEAR(row3.back() - rows[0], 39 * unit, 0.2);       // row 3 (its frequency is the last "3.000" read)
  EXPECT_NEAR(rows[0] - caption[0], (169 - 20) * unit, 0.5);
  Doc.SetData(nullptr);
}

TEST(PrintReportToPdf, LongReportContinuesOnFurtherPages) {
  TDocument Doc;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Doc.SetData(std::make_unique<TData>(1, 50.0f));
  for (int i = 1; i <= 100; ++i) AddLine(*Doc.Data(), static_cast<float>(i), {0.5});
  const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
  ASSERT_TRUE(PrintReportToPdf(pdf, Doc.Data(), 4, QStringLiteral("long.dev"), nullptr));
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
  const QString page2 = Squeeze(RunTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"), pdf, QStringLiteral("-")}));
  EXPECT_TRUE(page2.contains(QStringLiteral("КСВ в полосе частот от 1.000 до 100.000 МГц. Файл long.dev."))) << page2.toStdString();
  EXPECT_TRUE(page2.contains(QStringLiteral("f,Mhz КСВ")));
  EXPECT_TRUE(page2.contains(QStringLiteral("82.000 3.000")));   // first row of page 2
  EXPECT_TRUE(page2.contains(QStringLiteral("100.000 3.000")));
  EXPECT_FALSE(page2.contains(QStringLiteral("81.000 3.000")));  // last row of page 1
  Doc.SetData(nullptr);
}

namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// A report that cannot be written completely leaves the previous file as it
// was, no temporary file behind, and a reason that names the file. Every case
// fails for root too: the file size limit binds everybody, the folder
// permissions bind a thread without its file capabilities.
TEST(PrintReportToPdf, AFailedWriteKeepsThePreviousFileAndSaysWhy) {
  TDocument Doc;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Doc.SetData(OnePort());
  const QString target = dir.filePath(QStringLiteral("report.pdf"));
  const QByteArray previous = "%PDF-1.4 the previous report, kept byte for byte\n";
  auto restore = [&] {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(previous);
  };
  auto expectFailure = [&](const QString& path, const char* what, const std::function<bool(QString*)>& attempt) {
    SCOPED_TRACE(what);
    QString why;
    EXPECT_FALSE(attempt(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("\"%1\" не записан: ").arg(path))) << why.toStdString();
    EXPECT_EQ(why.count(QStringLiteral("не записан")), 1) << why.toStdString();
    EXPECT_EQ(FileBytes(target), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("report.pdf")});
  };
  auto write = [&](const QString& path) { return [path, &Doc](QString* why) { return PrintReportToPdf(path, Doc.Data(), 1, QStringLiteral("a.dev"), why); }; };

  // A report of this size is written at all (and its fonts are loaded).
  const QString good = dir.filePath(QStringLiteral("good.pdf"));
  ASSERT_TRUE(PrintReportToPdf(good, Doc.Data(), 1, QStringLiteral("a.dev"), nullptr));
  ASSERT_GT(QFileInfo(good).size(), 1000);
  ASSERT_TRUE(QFile::remove(good));
  restore();

  // The disk takes only part of it (as when full): the file size limit.
  expectFailure(target, "file size limit", [&](QString* why) {
    TFileSizeLimit limit(500);
    EXPECT_TRUE(limit.Active());
    return write(target)(why);
  });
  // A folder that is a plain file, and one that has vanished.
  const QString belowFile = target + QStringLiteral("/inside.pdf");
  expectFailure(belowFile, "below a plain file", write(belowFile));
  const QString vanished = dir.filePath(QStringLiteral("gone/report.pdf"));
  expectFailure(vanished, "vanished folder", write(vanished));
  // A read-only folder.
  {
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    TNoDacOverride asUser;
    ASSERT_TRUE(asUser.Active());
    expectFailure(target, "read-only folder", write(target));
  }
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The same target is replaced once writing is possible.
  ASSERT_TRUE(PrintReportToPdf(target, Doc.Data(), 1, QStringLiteral("a.dev"), nullptr));
  EXPECT_TRUE(FileBytes(target).startsWith("%PDF-"));
  EXPECT_NE(FileBytes(target), previous);
  Doc.SetData(nullptr);
}
