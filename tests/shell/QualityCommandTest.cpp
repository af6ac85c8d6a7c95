// `koldran --quality FILE`: run as the program, without a display; the three
// metrics with their grades and the largest σmax on standard output, the exit
// status 0 when all are at least acceptable, 2 when one is not, 1 on an error.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/Data.h"
#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "shell/RunProgram.h"

namespace {

// A two-port on 900, 950 … 1100 MHz: S11 = S22 = 0.1 and the given S21
// (S12 = `s12`, or S21 itself when 0), written as a Touchstone file.
void WriteTwoPort(const QString& path, double s21, double s12 = 0) {
  TData data(4, 50.0f);
  for (int i = 0; i < 5; ++i) data.AddFrequency(float(900 + 50 * i), 0.1, s12 ? s12 : s21, s21, 0.1);
  data.CountFrequency = 5;
  ASSERT_TRUE(SaveDataFile(data, path.toStdString()));
}

}  // namespace

TEST(QualityCommandLine, ArgumentsNameOneDataFile) {
  const TCommandLine ok = ParseCommandLine({"koldran", "--quality", "unit.s2p"});
  EXPECT_EQ(ok.Mode, TRunMode::Quality);
  EXPECT_EQ(ok.File, "unit.s2p");
  struct TCase {
    QStringList Args;
    const char* Message;
  } const cases[] = {
      {{"koldran", "--quality", "a.s2p", "b.s2p"}, "--quality ждёт одно имя файла данных: koldran --quality ФАЙЛ"},
      {{"koldran", "--quality", "a.s2p", "--check", "m.lim"}, "--quality не применяется вместе с --check"},
      {{"koldran", "--quality", "a.s2p", "--csv", "x.csv"}, "--quality не применяется вместе с --csv"},
      {{"koldran", "--quality"}, "после параметра «--quality» нужно значение"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Mode, TRunMode::Error);
    EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.Message))) << line.Message.toStdString();
  }
  EXPECT_TRUE(HelpText().contains("koldran --quality ФАЙЛ"));
}

// A matched-ish attenuator passes everything; σmax of [0.1 0.5; 0.5 0.1] is
// 0.6. An amplifier fails passivity, a one-way two-port reciprocity (exit 2);
// a one-port has no reciprocity.
TEST(QualityCommandLine, GradesAndExitStatus) {
  QTemporaryDir dir;
  WriteTwoPort(dir.filePath("pad.s2p"), 0.5);
  WriteTwoPort(dir.filePath("amp.s2p"), 10.0, 0.01);
  WriteTwoPort(dir.filePath("oneway.s2p"), 0.5, 0.3);
  TData onePort(1, 50.0f);
  for (int i = 0; i < 3; ++i) onePort.AddFrequency(float(900 + 100 * i), 0.5, 0, 0, 0);
  onePort.CountFrequency = 3;
  ASSERT_TRUE(SaveDataFile(onePort, dir.filePath("load.s1p").toStdString()));

  const TRun pad = RunKoldran({"--quality", "pad.s2p"}, dir.path());
  EXPECT_EQ(pad.Status, 0) << pad.Err.toStdString();
  EXPECT_EQ(pad.Out.toStdString(),
            "Пассивность: 100.000 % (хорошо)\n"
            "Взаимность: 100.000 % (хорошо)\n"
            "Причинность: 100.000 % (хорошо), хуже всего у S11\n"
            "Наибольшее σmax: 0.6 на 900 МГц\n");
  EXPECT_TRUE(pad.Err.isEmpty()) << pad.Err.toStdString();

  const TRun amp = RunKoldran({"--lang", "en", "--quality", "amp.s2p"}, dir.path());
  EXPECT_EQ(amp.Status, 2);
  EXPECT_TRUE(amp.Out.startsWith("Passivity: 0.000 % (poor)\nReciprocity: 0.000 % (poor)\n")) << amp.Out.toStdString();
  EXPECT_TRUE(amp.Out.contains("Largest σmax: 10.0")) << amp.Out.toStdString();

  const TRun oneway = RunKoldran({"--quality", "oneway.s2p"}, dir.path());
  EXPECT_EQ(oneway.Status, 2);
  EXPECT_TRUE(oneway.Out.contains("Взаимность: 0.000 % (плохо)\n")) << oneway.Out.toStdString();

  const TRun load = RunKoldran({"--quality", "load.s1p"}, dir.path());
  EXPECT_EQ(load.Status, 0) << load.Err.toStdString();
  EXPECT_TRUE(load.Out.contains("Взаимность: у двухполюсника не определяется\n")) << load.Out.toStdString();

  const TRun none = RunKoldran({"--quality", "none.s2p"}, dir.path());
  EXPECT_EQ(none.Status, 1);
  EXPECT_TRUE(none.Out.isEmpty());
  EXPECT_TRUE(none.Err.startsWith("koldran: Файл \"none.s2p\" не прочитан")) << none.Err.toStdString();
}

// --make-passive and --make-reciprocal on --convert write the mended network:
// the amplifier then reads passive (σmax 1 within rounding) or reciprocal
// (S12 = S21 = their mean); the options stand with --convert only.
TEST(QualityCommandLine, ConvertWritesTheMendedNetwork) {
  QTemporaryDir dir;
  WriteTwoPort(dir.filePath("amp.s2p"), 10.0, 0.01);

  const TRun passive = RunKoldran({"--convert", "amp.s2p", "passive.s2p", "--make-passive"}, dir.path());
  ASSERT_EQ(passive.Status, 0) << passive.Err.toStdString();
  const TRun judged = RunKoldran({"--quality", "passive.s2p"}, dir.path());
  EXPECT_TRUE(judged.Out.startsWith("Пассивность: 100.000 % (хорошо)\n")) << judged.Out.toStdString();

  const TRun reciprocal = RunKoldran({"--convert", "amp.s2p", "rec.s2p", "--make-reciprocal"}, dir.path());
  ASSERT_EQ(reciprocal.Status, 0) << reciprocal.Err.toStdString();
  const TLoadResult read = LoadDataFile(dir.filePath("rec.s2p").toStdString());
  ASSERT_TRUE(read);
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(read.Data->S(1, i), read.Data->S(2, i));
    EXPECT_NEAR(read.Data->S(1, i).real(), 5.005, 1e-6);
    EXPECT_EQ(read.Data->S(0, i), std::complex<double>(0.1, 0.0));  // kept as written
  }

  const TRun both = RunKoldran({"--convert", "amp.s2p", "both.s2p", "--make-passive", "--make-reciprocal"}, dir.path());
  ASSERT_EQ(both.Status, 0) << both.Err.toStdString();
  const TRun bothJudged = RunKoldran({"--quality", "both.s2p"}, dir.path());
  EXPECT_EQ(bothJudged.Status, 0) << bothJudged.Out.toStdString();

  struct TCase {
    QStringList Args;
    const char* Message;
  } const cases[] = {
      {{"koldran", "--make-passive", "amp.s2p"}, "--make-passive применяется только вместе с --convert"},
      {{"koldran", "--csv", "x.csv", "--make-reciprocal", "amp.s2p"}, "--make-reciprocal применяется только вместе с --convert"},
      {{"koldran", "--quality", "amp.s2p", "--make-passive"}, "--quality не применяется вместе с --make-passive"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Mode, TRunMode::Error);
    EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.Message))) << line.Message.toStdString();
  }
  EXPECT_TRUE(ParseCommandLine({"koldran", "--convert", "a.s2p", "b.s2p", "--make-passive"}).MakePassive);
}
