// `koldran --check LIMITS FILE`: run as the program, without a display; the
// verdict per segment on standard output and the exit status 0, 2 or 1.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "data/Data.h"
#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "shell/RunProgram.h"

namespace {

// A two-port on 900, 950 … 1100 MHz whose |S21| has the given dB values
// (S11 = S22 = 0.1, S12 = S21), written as a Touchstone file.
void WriteFilter(const QString& path, const std::vector<double>& s21Db) {
  // Four elements with reference 50; CountFrequency is set by hand after the loop to the number of
  // points written, so five dB values give 5 points spanning 900…1100 MHz.
  TData data(4, 50.0f);
  for (std::size_t i = 0; i < s21Db.size(); ++i) {
    // The dB value is turned into a linear magnitude as 10^(dB/20), e.g. -0.5 dB gives 0.944 and
    // -2 dB gives 0.794; the same real value goes into both S21 and S12.
    const double m = std::pow(10.0, s21Db[i] / 20.0);
    // The frequency steps 50 MHz from 900, so the fifth point (i = 4) lands on 1100, the upper end
    // of the S21 limit line.
    data.AddFrequency(float(900 + 50 * i), 0.1, m, m, 0.1);
  }
  data.CountFrequency = std::int32_t(s21Db.size());
  // ASSERT_TRUE in a void helper ends only this helper on failure; the calling test goes on
  // running.
  ASSERT_TRUE(SaveDataFile(data, path.toStdString()));
}

void WriteText(const QString& path, const char* text) {
  // The text is written as given, with no newline added, and the file is closed when QFile goes
  // out of scope.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A header line, a comment line and two limit lines of seven fields each: element, upper/lower,
// quantity, then f1 y1 f2 y2. S21 must stay at or above -1 dB over 900…1100 MHz, and S11 at or
// below VSWR 1.5 over 950…1050 MHz.
constexpr const char* kMask =
    "koldran-limits 1\n"
    "# pass band, and the reflection in it\n"
    "S21 lower db 900 -1 1100 -1\n"
    "S11 upper vswr 950 1.5 1050 1.5\n";

}  // namespace

TEST(CheckCommandLine, ArgumentsNameTheLimitsAndTheDataFile) {
  const TCommandLine ok = ParseCommandLine({"koldran", "--check", "mask.lim", "unit.s2p"});
  EXPECT_EQ(ok.Mode, TRunMode::Check);
  EXPECT_EQ(ok.Limits, "mask.lim");
  EXPECT_EQ(ok.File, "unit.s2p");
  // One data file fills File and leaves Lot false, while two data files fill Files and set Lot.
  EXPECT_FALSE(ok.Lot);  // one file: the verdict per segment, as always
  const TCommandLine lot = ParseCommandLine({"koldran", "--check", "mask.lim", "a.s2p", "b.s2p"});
  EXPECT_EQ(lot.Mode, TRunMode::Check);
  EXPECT_TRUE(lot.Lot);
  EXPECT_EQ(lot.Files, QStringList({"a.s2p", "b.s2p"}));
  struct TCase {
    QStringList Args;
    const char* Message;
  } const cases[] = {
      {{"koldran", "--check", "mask.lim"}, "--check ждёт файл допусков и файлы данных: koldran --check ДОПУСКИ ФАЙЛ …"},
      {{"koldran", "--log", "log.csv", "a.s2p"}, "--log применяется только вместе с --check"},
      {{"koldran", "--check", "mask.lim", "--stats", "s.csv", "a.s2p"}, "--check не применяется вместе с --stats"},
      {{"koldran", "--check", "mask.lim", "--csv", "x.csv", "a.s2p"}, "--check не применяется вместе с --csv"},
      {{"koldran", "--check", "mask.lim", "--flip", "a.s2p", "b.s2p"}, "--check не применяется вместе с --flip"},
      {{"koldran", "--check"}, "после параметра «--check» нужно значение"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Mode, TRunMode::Error);
    // The message is matched with contains rather than equality, so text before or after the
    // expected reason does not fail the case.
    EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.Message))) << line.Message.toStdString();
  }
  EXPECT_TRUE(HelpText().contains("koldran --check ДОПУСКИ ФАЙЛ"));
}

TEST(CheckCommandLine, AUnitThatPassesAndOneThatFails) {
  QTemporaryDir dir;
  WriteText(dir.filePath("mask.lim"), kMask);
  // The lowest point is -0.5 dB at both 900 and 1100, a margin of 0.5 above -1 dB; the expected
  // line names 900, the first of the tie.
  WriteFilter(dir.filePath("good.s2p"), {-0.5, -0.3, -0.2, -0.3, -0.5});
  // Points at 950 (-1.5 dB) and 1000 (-2 dB) fall below -1: the worst margin is -1 at 1000, the
  // first failure is 950, and the two adjacent failing points form one segment.
  WriteFilter(dir.filePath("bad.s2p"), {-0.5, -1.5, -2, -0.3, -0.5});

  // The run's directory is the temporary folder, so the relative names mask.lim and good.s2p
  // resolve there.
  const TRun good = RunKoldran({"--check", "mask.lim", "good.s2p"}, dir.path());
  EXPECT_EQ(good.Status, 0) << good.Err.toStdString();
  // КСВ of |S11| = 0.1 is 1.1/0.9 = 1.22222: margin 0.277778 at every line, the first kept.
  EXPECT_EQ(good.Out.toStdString(),
            "ГОДЕН\n"
            "S21 lower db 900…1100 МГц: годен, запас 0.5 дБ на 900 МГц\n"
            "S11 upper vswr 950…1050 МГц: годен, запас 0.277778 на 950 МГц\n");
  EXPECT_TRUE(good.Err.isEmpty()) << good.Err.toStdString();

  const TRun bad = RunKoldran({"--check", "mask.lim", "bad.s2p"}, dir.path());
  // A failing unit exits with 2, which keeps it apart from 0 (pass) and 1 (error).
  EXPECT_EQ(bad.Status, 2);
  EXPECT_EQ(bad.Out.toStdString(),
            "НЕ ГОДЕН\n"
            "S21 lower db 900…1100 МГц: не годен, запас -1 дБ на 1000 МГц, первый отказ 950 МГц, "
            "2 строки в 1 участке\n"
            "S11 upper vswr 950…1050 МГц: годен, запас 0.277778 на 950 МГц\n");
  EXPECT_TRUE(bad.Err.isEmpty()) << bad.Err.toStdString();
}

TEST(CheckCommandLine, ErrorsExitWithOneAndTheReason) {
  QTemporaryDir dir;
  WriteText(dir.filePath("mask.lim"), kMask);
  // The second line lacks y2, so it has 6 of the 7 fields the message counts.
  WriteText(dir.filePath("broken.lim"), "koldran-limits 1\nS21 lower db 900 -1 1100\n");
  WriteText(dir.filePath("empty.lim"), "koldran-limits 1\n");
  WriteFilter(dir.filePath("good.s2p"), {-0.5, -0.3, -0.2, -0.3, -0.5});
  // A one-element file holds no S21, so the S21 limit line cannot be applied to it.
  TData onePort(1, 50.0f);
  onePort.AddFrequency(900, 0.1, 0, 0, 0);
  onePort.AddFrequency(1100, 0.1, 0, 0, 0);
  onePort.CountFrequency = 2;
  ASSERT_TRUE(SaveDataFile(onePort, dir.filePath("load.s1p").toStdString()));

  struct TCase {
    QStringList Args;
    const char* Err;
  } const cases[] = {
      {{"--check", "broken.lim", "good.s2p"},
       "koldran: Файл \"broken.lim\" не прочитан: строка 2: нужно 7 полей (элемент, upper/lower, величина, f1, y1, "
       "f2, y2), а их 6\n"},
      {{"--check", "empty.lim", "good.s2p"}, "koldran: в файле \"empty.lim\" нет ни одной линии допуска\n"},
      {{"--check", "none.lim", "good.s2p"}, "koldran: Файл \"none.lim\" не прочитан: "},
      {{"--check", "mask.lim", "none.s2p"}, "koldran: Файл \"none.s2p\" не прочитан"},
      {{"--check", "mask.lim", "load.s1p"},
       "koldran: Файл \"load.s1p\" не проверен: элемента S21 нет в данных: это двухполюсник\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun run = RunKoldran(c.Args, dir.path());
    EXPECT_EQ(run.Status, 1);
    // Every error leaves standard output empty, so no partial verdict is ever printed.
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    // The prefix is matched with startsWith, because an unreadable file's message may go on after
    // the colon with further reason text.
    EXPECT_TRUE(run.Err.startsWith(QString::fromUtf8(c.Err))) << run.Err.toStdString();
  }
}
