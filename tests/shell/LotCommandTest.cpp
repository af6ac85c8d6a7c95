// A lot of units on the command line: `--check LIMITS FILE…` with a line per
// unit, the yield and `--log`; `--stats` with the lot's spread line by line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "data/Data.h"
#include "files/Loader.h"
#include "shell/RunProgram.h"

namespace {

constexpr double kBase[] = {-0.5, -0.3, -0.2, -0.3, -0.5};  // |S21| dB of the nominal unit, 900 … 1100 MHz
// The units' offsets from it; unit 6 is a file that cannot be read. Unit 4
// fails by 0.25 dB at both band edges, unit 9 by 0.6 dB everywhere.
constexpr double kOffset[] = {0, -0.1, 0.05, -0.75, 0.02, NAN, -0.2, 0.1, -1.1, -0.05, 0, 0.15};
constexpr int kUnits = 12;

// A two-port on `frequencies` MHz with S21 = S12 = `s21` there and S11 = S22 = 0.1.
void WriteUnit(const QString& path, const std::vector<float>& frequencies, const std::vector<double>& s21) {
  TData data(4, 50.0f);
  for (std::size_t i = 0; i < frequencies.size(); ++i) data.AddFrequency(frequencies[i], 0.1, s21[i], s21[i], 0.1);
  data.CountFrequency = std::int32_t(frequencies.size());
  ASSERT_TRUE(SaveDataFile(data, path.toStdString()));
}

void WriteText(const QString& path, const char* text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

QString UnitName(int k) { return QStringLiteral("lot/unit%1.s2p").arg(k, 2, 10, QLatin1Char('0')); }

// The lot in `dir`/lot and the mask in `dir`/mask.lim.
void WriteLot(const QTemporaryDir& dir) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lot")));
  WriteText(dir.filePath(QStringLiteral("mask.lim")),
            "koldran-limits 1\nS21 lower db 900 -1 1100 -1\nS11 upper vswr 950 1.5 1050 1.5\n");
  for (int k = 1; k <= kUnits; ++k) {
    if (std::isnan(kOffset[k - 1])) {
      WriteText(dir.filePath(UnitName(k)), "# MHz S RI R 50\n900 0.1 0 1 0 1 0\nnot a line\n");
      continue;
    }
    std::vector<double> s21;
    for (double db : kBase) s21.push_back(std::pow(10.0, (db + kOffset[k - 1]) / 20.0));
    WriteUnit(dir.filePath(UnitName(k)), {900, 950, 1000, 1050, 1100}, s21);
  }
}

std::vector<QStringList> CsvRows(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<QStringList> rows;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) rows.push_back(QString::fromUtf8(line).split(QLatin1Char(',')));
  return rows;
}

}  // namespace

TEST(LotCommandLine, AFolderIsJudgedUnitByUnitWithTheYieldAndALog) {
  QTemporaryDir dir;
  WriteLot(dir);
  const TRun run = RunKoldran({"--check", "mask.lim", "lot", "--log", "log.csv"}, dir.path());
  // A unit that cannot be read makes the status 1; the others are still judged.
  EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
  const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), kUnits + 1) << run.Out.toStdString();
  for (int k = 1; k <= kUnits; ++k) {
    SCOPED_TRACE(k);
    const QString& line = lines[k - 1];
    EXPECT_TRUE(line.startsWith(UnitName(k) + QStringLiteral(": "))) << line.toStdString();
    const bool fails = k == 4 || k == 9, unread = k == 6;
    EXPECT_EQ(line.contains(QStringLiteral(": НЕ ГОДЕН; S21 lower db")), fails) << line.toStdString();
    EXPECT_EQ(line.contains(QStringLiteral(": не проверен: ")), unread) << line.toStdString();
  }
  EXPECT_TRUE(lines[3].contains(QStringLiteral("запас -0.25 дБ на 900 МГц"))) << lines[3].toStdString();
  EXPECT_TRUE(lines[8].contains(QStringLiteral("запас -0.6 дБ на 900 МГц"))) << lines[8].toStdString();
  // A passing unit names its least margin: unit 12 has the reflection's 0.28, not the pass band's 0.65 dB.
  EXPECT_TRUE(lines[11].contains(QStringLiteral("ГОДЕН; S11 upper vswr"))) << lines[11].toStdString();
  EXPECT_EQ(lines.last(), QStringLiteral("ГОДЕН 9 из 11 (81.8 %), не проверено 1"));
  EXPECT_TRUE(run.Err.contains(QStringLiteral("не проверено файлов: 1 из 12"))) << run.Err.toStdString();

  const std::vector<QStringList> rows = CsvRows(dir.filePath(QStringLiteral("log.csv")));
  ASSERT_EQ(rows.size(), std::size_t(1 + 11 * 2 + 1));  // header, two segments per judged unit, one error row
  EXPECT_EQ(rows[0].join(','), QStringLiteral("file,segment,verdict,worst margin,at [MHz],first failure [MHz],"
                                              "failing lines"));
  // Unit 4's pass-band segment: four lines below −1 dB in two stretches, the worst 0.25 dB below at 900 MHz.
  const QStringList& unit4 = rows[1 + 3 * 2];
  EXPECT_EQ(unit4[0], UnitName(4));
  EXPECT_EQ(unit4[1], QStringLiteral("S21 lower db 900..1100"));
  EXPECT_EQ(unit4[2], QStringLiteral("fail"));
  EXPECT_NEAR(unit4[3].toDouble(), -0.25, 1e-6);
  EXPECT_EQ(unit4[4], QStringLiteral("900"));
  EXPECT_EQ(unit4[5], QStringLiteral("900"));
  EXPECT_EQ(unit4[6], QStringLiteral("4"));
  const QStringList& unread = rows[1 + 5 * 2];
  EXPECT_EQ(unread.mid(0, 3).join(','), UnitName(6) + QStringLiteral(",,error"));

  // Without the unreadable unit: 2 for the failing ones; only good units: 0.
  QFile::remove(dir.filePath(UnitName(6)));
  EXPECT_EQ(RunKoldran({"--check", "mask.lim", "lot"}, dir.path()).Status, 2);
  const TRun good = RunKoldran({"--check", "mask.lim", UnitName(1), UnitName(2)}, dir.path());
  EXPECT_EQ(good.Status, 0) << good.Err.toStdString();
  EXPECT_TRUE(good.Out.endsWith(QStringLiteral("ГОДЕН 2 из 2 (100.0 %)\n"))) << good.Out.toStdString();
}

TEST(LotCommandLine, StatisticsOfTheLotLineByLine) {
  QTemporaryDir dir;
  WriteLot(dir);
  // A unit on a finer grid, real S21 falling linearly: interpolated onto the
  // lot's lines it gives its own values at 900, 950 … 1100 MHz.
  std::vector<float> fine;
  std::vector<double> fineS21;
  for (int i = 0; i <= 8; ++i) {
    fine.push_back(900.0f + 25.0f * float(i));
    fineS21.push_back(0.95 - 0.01 * i);
  }
  WriteUnit(dir.filePath(QStringLiteral("lot/zz-fine.s2p")), fine, fineS21);

  const TRun run = RunKoldran({"--stats", "stats.csv", "lot"}, dir.path());
  EXPECT_EQ(run.Status, 1);  // the unreadable unit is left out, and said so
  EXPECT_TRUE(run.Err.contains(UnitName(6))) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(QStringLiteral("zz-fine.s2p\" пересчитан на частоты первого файла")))
      << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(QStringLiteral("учтено файлов: 12 из 13"))) << run.Err.toStdString();

  const std::vector<QStringList> rows = CsvRows(dir.filePath(QStringLiteral("stats.csv")));
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(rows[0].size(), 1 + 4 * 4);
  EXPECT_EQ(rows[0].mid(0, 5).join(','), QStringLiteral("f [MHz],S11 mean [dB],S11 sigma [dB],S11 min [dB],"
                                                        "S11 max [dB]"));
  EXPECT_EQ(rows[0][9], QStringLiteral("S21 mean [dB]"));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The same figures worked out here in two passes from the units' dB values.
    std::vector<double> db;
    for (double offset : kOffset)
      if (!std::isnan(offset)) db.push_back(kBase[i] + offset);
    db.push_back(20.0 * std::log10(0.95 - 0.02 * i));
    double mean = 0;
    for (double v : db) mean += v / double(db.size());
    double squares = 0;
    for (double v : db) squares += (v - mean) * (v - mean);
    const double sigma = std::sqrt(squares / double(db.size() - 1));
    const QStringList& row = rows[std::size_t(i) + 1];
    EXPECT_EQ(row[0].toDouble(), 900.0 + 50.0 * i);
    EXPECT_NEAR(row[9].toDouble(), mean, 2e-6);
    EXPECT_NEAR(row[10].toDouble(), sigma, 2e-6);
    EXPECT_NEAR(row[11].toDouble(), *std::min_element(db.begin(), db.end()), 2e-6);
    EXPECT_NEAR(row[12].toDouble(), *std::max_element(db.begin(), db.end()), 2e-6);
    EXPECT_NEAR(row[2].toDouble(), 0.0, 1e-9);  // every S11 is 0.1: no spread
  }

  // --strict leaves the unit on other frequencies out instead.
  QFile::remove(dir.filePath(UnitName(6)));
  const TRun strict = RunKoldran({"--stats", "strict.csv", "--strict", "lot"}, dir.path());
  EXPECT_EQ(strict.Status, 1);
  EXPECT_TRUE(strict.Err.contains(QStringLiteral("zz-fine.s2p\" не учтён: его частоты не те, что у первого файла")))
      << strict.Err.toStdString();
  EXPECT_EQ(RunKoldran({"--stats", "all.csv", "--quantity", "delay", UnitName(1), UnitName(2)}, dir.path()).Status, 0);
  const TRun unknown = RunKoldran({"--stats", "x.csv", "--quantity", "power", UnitName(1)}, dir.path());
  EXPECT_EQ(unknown.Status, 1);
  EXPECT_TRUE(unknown.Err.contains(QStringLiteral("величина «power» не известна"))) << unknown.Err.toStdString();
}
