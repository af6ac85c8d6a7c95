// The command line: arguments read into a run mode, and the program itself run
// without a display (no DISPLAY, no QT_QPA_PLATFORM) for conversions and
// reports: each case's exit status, message and output file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "calc/Renorm.h"
#include "data/Data.h"
#include "files/CsvExport.h"
#include "files/Loader.h"
#include "shell/CommandLine.h"
#include "shell/RunProgram.h"

namespace {

// Sample files are joined straight onto this prefix, so it has to end in a slash;
// KOLDRAN_SOURCE_DIR comes from the build as a string literal.
const QString Samples = QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/");

// The failure is recorded as non-fatal with the loader's message, so the test goes on and the
// caller gets whatever Data the result holds.
std::unique_ptr<TData> Load(const QString& path) {
  TLoadResult r = LoadDataFile(path.toStdString());
  EXPECT_TRUE(r) << r.Message;
  return std::move(r.Data);
}

// Same lines, same Rg and the same bits in every number as a ".dev" file
// holds it (float MHz, float S): what a conversion through ".dev" keeps.
void ExpectSameBits(const TData& a, const TData& b) {
  // The line counts are asserted first because both loops below index a and b by the same count n;
  // an ASSERT in a void helper only returns from the helper.
  ASSERT_EQ(a.CountFrequency, b.CountFrequency);
  ASSERT_EQ(a.IsTwoPort(), b.IsTwoPort());
  // Rg is compared byte for byte, not with ==, so even a difference in the last bit of the stored
  // float fails.
  EXPECT_EQ(0, std::memcmp(&a.Rg, &b.Rg, sizeof a.Rg));
  const unsigned n = static_cast<unsigned>(a.CountFrequency);
  // Each double is rounded to float before its bits are taken, so values that differ only beyond
  // float precision count as equal. For example, 100.0 and 100.0000000001 give the same pattern.
  // This is the precision a ".dev" file keeps, so a round trip through one can still pass.
  const auto bits = [](double v) {
    const float f = static_cast<float>(v);
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  for (unsigned i = 0; i < n; ++i) EXPECT_EQ(bits(a.Mhz(i)), bits(b.Mhz(i))) << "line " << i;
  // Only the element lists both sides have are compared. Whether the data is a two-port was
  // asserted equal above, so the two counts are expected to agree.
  for (unsigned k = 0; k < a.ElementLists() && k < b.ElementLists(); ++k)
    for (unsigned i = 0; i < n; ++i) {
      EXPECT_EQ(bits(a.Matrix[k][i].real()), bits(b.Matrix[k][i].real())) << "element " << k << " line " << i;
      EXPECT_EQ(bits(a.Matrix[k][i].imag()), bits(b.Matrix[k][i].imag())) << "element " << k << " line " << i;
    }
}

}  // namespace

TEST(CommandLine, ArgumentsGiveTheRunMode) {
  struct TCase {
    QStringList Args;
    TRunMode Mode;
    // An empty Message is contained in any QString, so for the cases that are not Error the
    // contains check below always passes and only the mode is tested.
    const char* Message;  // part of the fault, for Error
  };
  // The cases cover several rules. A "--" makes the next word a file even if it starts with "-".
  // The toolkit's own options ("-platform xcb", "-style=fusion") may sit between the --convert
  // arguments. "--convert=a.dev" works like the spaced form. A resistance written with a comma
  // ("50,5"), or given as "0" or "inf", is refused with the same "> 0" message.
  const TCase cases[] = {
      {{"koldran"}, TRunMode::Window, ""},
      {{"koldran", "a.dev"}, TRunMode::Window, ""},
      {{"koldran", "--", "-odd.dev"}, TRunMode::Window, ""},
      {{"koldran", "a.dev", "b.dev"}, TRunMode::Error, "один файл"},
      {{"koldran", "--help"}, TRunMode::Help, ""},
      {{"koldran", "-h"}, TRunMode::Help, ""},
      {{"koldran", "--version"}, TRunMode::Version, ""},
      {{"koldran", "--convert", "a.dev", "b.s2p"}, TRunMode::Convert, ""},
      {{"koldran", "-platform", "xcb", "--convert", "a.dev", "-style=fusion", "b.s2p"}, TRunMode::Convert, ""},
      {{"koldran", "--convert=a.dev", "b.s2p", "--renormalize", "75"}, TRunMode::Convert, ""},
      {{"koldran", "--convert", "a.dev"}, TRunMode::Error, "два имени"},
      {{"koldran", "--convert", "a.dev", "b.dev", "--renormalize", "0"}, TRunMode::Error, "> 0"},
      {{"koldran", "--convert", "a.dev", "b.dev", "--renormalize", "50,5"}, TRunMode::Error, "> 0"},
      {{"koldran", "--convert", "a.dev", "b.dev", "--renormalize", "inf"}, TRunMode::Error, "> 0"},
      {{"koldran", "--renormalize", "50", "a.dev"}, TRunMode::Error, "только вместе с --convert"},
      {{"koldran", "--report", "vswr", "--pdf", "r.pdf", "a.dev"}, TRunMode::Report, ""},
      {{"koldran", "--report", "q", "--pdf", "r.pdf", "a.dev"}, TRunMode::Error, "вид отчёта «q»"},
      {{"koldran", "--report", "s", "a.dev"}, TRunMode::Error, "нужен --pdf"},
      {{"koldran", "--pdf", "r.pdf", "a.dev"}, TRunMode::Error, "только вместе с --report"},
      {{"koldran", "--report", "s", "--convert", "a.dev", "b.dev"}, TRunMode::Error, "не применяются вместе"},
      {{"koldran", "--pdf"}, TRunMode::Error, "после параметра «--pdf» нужно значение"},
      {{"koldran", "--csv", "x.csv", "a.s2p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv", "--view", "Y", "a.s2p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv", "--view", "vswr", "a.s2p"}, TRunMode::Error, "вид таблицы «vswr»"},
      {{"koldran", "--csv", "x.csv", "--view", "gain", "a.s2p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv"}, TRunMode::Error, "--csv ждёт одно имя"},
      {{"koldran", "--view", "z", "a.s2p"}, TRunMode::Error, "только вместе с --csv"},
      {{"koldran", "--csv", "x.csv", "--report", "s", "--pdf", "r.pdf", "a.dev"}, TRunMode::Error, "не применяется вместе"},
      {{"koldran", "--csv", "x.csv", "--view", "TDR-step", "--window", "hann", "--pad", "4", "a.s1p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-bandpass", "--window", "kaiser:9", "a.s1p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--vf", "1", "a.s1p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--vf", "0", "a.s1p"}, TRunMode::Error, "скорости «0» должен"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--vf", "1.01", "a.s1p"}, TRunMode::Error, "«1.01» должен"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--vf", "-0.5", "a.s1p"}, TRunMode::Error, "«-0.5» должен"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--vf", "nan", "a.s1p"}, TRunMode::Error, "«nan» должен"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--vf", "0,66", "a.s1p"}, TRunMode::Error, "«0,66» должен"},
      {{"koldran", "--csv", "x.csv", "--view", "z", "--vf", "0.66", "a.s1p"}, TRunMode::Error, "--vf применяется"},
      {{"koldran", "--vf", "0.66", "a.s1p"}, TRunMode::Error, "--vf применяется"},
      {{"koldran", "--check", "l.lim", "--vf", "0.66", "a.s1p"}, TRunMode::Error, "не применяется вместе с --vf"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-fast", "a.s1p"}, TRunMode::Error, "вид таблицы «tdr-fast»"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--window", "gauss", "a.s1p"}, TRunMode::Error, "окно «gauss»"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--pad", "0", "a.s1p"}, TRunMode::Error, "«0» должен быть"},
      {{"koldran", "--csv", "x.csv", "--view", "tdr-step", "--pad", "2.5", "a.s1p"}, TRunMode::Error, "«2.5» должен быть"},
      {{"koldran", "--csv", "x.csv", "--view", "s", "--pad", "2", "a.s1p"}, TRunMode::Error, "только вместе с --view tdr"},
      {{"koldran", "--window", "hann", "a.s1p"}, TRunMode::Error, "только вместе с --csv"},
  };
  // Each case parses its own argument list; the joined arguments go into the failure output so a
  // failing row can be found.
  for (const TCase& c : cases) {
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Mode, c.Mode) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.Message))) << line.Message.toStdString();
  }
  // The value "1e3" is accepted in exponent form and stored as the float 1000 in Ohms, with
  // Renormalize set.
  const TCommandLine convert = ParseCommandLine({"koldran", "--convert", "a.dev", "b.s2p", "--renormalize", "1e3"});
  EXPECT_EQ(convert.In, "a.dev");
  EXPECT_EQ(convert.Out, "b.s2p");
  EXPECT_TRUE(convert.Renormalize);
  EXPECT_EQ(convert.Ohms, 1000.0f);
  // "VSWR" in capitals gives report number 4, the same kind that "vswr" named in the table above,
  // so report kinds are matched without regard to case.
  const TCommandLine report = ParseCommandLine({"koldran", "--report", "VSWR", "--pdf", "r.pdf", "a.dev"});
  EXPECT_EQ(report.Report, 4u);
  EXPECT_EQ(report.Pdf, "r.pdf");
  EXPECT_EQ(report.File, "a.dev");
  // View "z" is table view 2. The next check shows that leaving out --view gives view 1, the same
  // number "s" has in the CSV test further down.
  const TCommandLine csv = ParseCommandLine({"koldran", "--csv", "x.csv", "--view", "z", "a.s2p"});
  EXPECT_EQ(csv.Csv, "x.csv");
  EXPECT_EQ(csv.View, 2u);
  EXPECT_EQ(csv.File, "a.s2p");
  EXPECT_EQ(ParseCommandLine({"koldran", "--csv", "x.csv", "a.s2p"}).View, 1u);
  EXPECT_FALSE(csv.TimeDomain);
  // "Kaiser:9" is matched without regard to case, and the number after the colon becomes the
  // window's Beta.
  const TCommandLine tdr =
      ParseCommandLine({"koldran", "--csv", "t.csv", "--view", "tdr-bandpass", "--window", "Kaiser:9", "--pad", "4", "a.s1p"});
  EXPECT_TRUE(tdr.TimeDomain);
  EXPECT_EQ(tdr.Time.Mode, TTimeMode::BandPassImpulse);
  EXPECT_EQ(tdr.Time.Window.Kind, TWindowKind::Kaiser);
  EXPECT_EQ(tdr.Time.Window.Beta, 9.0);
  EXPECT_EQ(tdr.Time.Pad, 4);
  // The defaults: Kaiser β = 6, no padding.
  const TCommandLine plain = ParseCommandLine({"koldran", "--csv", "t.csv", "--view", "tdr-impulse", "a.s1p"});
  EXPECT_EQ(plain.Time.Mode, TTimeMode::LowPassImpulse);
  EXPECT_EQ(plain.Time.Window.Beta, 6.0);
  EXPECT_EQ(plain.Time.Pad, 1);
  EXPECT_FALSE(plain.Distance);
  // Giving --vf turns on the Distance column and stores the factor as given.
  const TCommandLine vf = ParseCommandLine({"koldran", "--csv", "t.csv", "--view", "tdr-step", "--vf", "0.5", "a.s1p"});
  EXPECT_TRUE(vf.Distance);
  EXPECT_EQ(vf.Time.VelocityFactor, 0.5);
}

TEST(CommandLine, TimeDomainCsvOfA75OhmLoadBehindALine) {
  // A 75 Ω load behind 1 ns of lossless 50 Ω line, DC–10 GHz in 1001 lines:
  // S11 = 0.2·e^(−j2πf·2 ns).
  QTemporaryDir dir;
  // The magnitude is (75 − 50) / (75 + 50) = 25/125 = 0.2. The phase delay is 2 ns, the round trip
  // through the 1 ns line.
  const QString s1p = dir.filePath(QStringLiteral("line.s1p"));
  {
    QFile file(s1p);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Hz S RI R 50\n");
    for (int i = 0; i <= 1000; ++i) {
      // i runs from 0 to 1000 in steps of 10 MHz, so the last line is at 10 GHz and the first is
      // at DC.
      const double f = 10e6 * i, phase = -2 * M_PI * f * 2e-9;
      // Writing "%.0f" puts the frequency in whole hertz. The real and imaginary parts get 12
      // decimals, so the file adds little rounding to the expected 0.2.
      file.write(QString::asprintf("%.0f %.12f %.12f\n", f, 0.2 * std::cos(phase), 0.2 * std::sin(phase)).toLatin1());
    }
  }
  const QString csv = dir.filePath(QStringLiteral("step.csv"));
  // The program runs as a separate process in the temporary folder, so this checks the real exit
  // status and standard error.
  const TRun run = RunKoldran({"--csv", csv, "--view", "tdr-step", s1p}, dir.path());
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The samples are 50 ps apart and the whole window is 100 ns, the inverse of the 10 MHz line
  // step; 100 ns / 50 ps = 2000 rows, plus one header.
  ASSERT_EQ(lines.size(), 2001);  // header and 2000 samples of 50 ps
  EXPECT_EQ(lines.front(), QStringLiteral("t [ns],S11 step,Z11 [Ohm]"));
  // Index i + 1 skips the header, so row(i) is sample i.
  const auto row = [&](int i) { return lines[i + 1].split(QLatin1Char(',')); };
  // Row 0 is at −50 ns and row 1000 at 0, because 1000 samples × 50 ps = 50 ns. Row 1200 is
  // therefore 200 × 50 ps = 10 ns after zero.
  EXPECT_EQ(row(0)[0], QStringLiteral("-50"));
  EXPECT_EQ(row(1000)[0], QStringLiteral("0"));
  // At 10 ns: ρ = 0.2, Z = 75.000 Ω.
  EXPECT_EQ(row(1200)[0], QStringLiteral("10"));
  EXPECT_NEAR(row(1200)[1].toDouble(), 0.2, 1e-6);
  // Z = 50 · (1 + 0.2) / (1 − 0.2) = 50 · 1.5 = 75 Ω.
  EXPECT_NEAR(row(1200)[2].toDouble(), 75.0, 5e-4);

  // --vf adds the distance after the time (there and back: 10 ns at vf 0.5 is 0.75 m), the rest as before.
  const QString far = dir.filePath(QStringLiteral("distance.csv"));
  // The same input with --vf 0.5 must give as many lines as the run without it.
  ASSERT_EQ(RunKoldran({"--csv", far, "--view", "tdr-step", "--vf", "0.5", s1p}, dir.path()).Status, 0);
  QFile withDistance(far);
  ASSERT_TRUE(withDistance.open(QIODevice::ReadOnly));
  const QStringList distanceLines = QString::fromUtf8(withDistance.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(distanceLines.size(), lines.size());
  EXPECT_EQ(distanceLines.front(), QStringLiteral("t [ns],d reflection [m],S11 step,Z11 [Ohm]"));
  QStringList at10ns = distanceLines[1201].split(QLatin1Char(','));
  ASSERT_EQ(at10ns.size(), 4);
  // The distance is half the round trip: 0.5 · 0.5 · 299792458 m/s · 10 ns ≈ 0.7495 m.
  EXPECT_NEAR(at10ns[1].toDouble(), 0.5 * 0.5 * 299792458.0 * 10e-9, 1e-9);
  // With the distance column removed, the line must match the run without --vf character for
  // character, so --vf changes nothing else.
  at10ns.removeAt(1);
  EXPECT_EQ(at10ns.join(QLatin1Char(',')), lines[1201]);

  // The impulse peaks at the round trip, 2 ns; no impedance column.
  const QString impulse = dir.filePath(QStringLiteral("impulse.csv"));
  ASSERT_EQ(RunKoldran({"--csv", impulse, "--view", "tdr-impulse", "--window", "hann", s1p}, dir.path()).Status, 0);
  QFile in(impulse);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QStringList rows = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(rows.front(), QStringLiteral("t [ns],S11 impulse"));
  // best starts at −1, below any magnitude, so the first data row always sets it. The strict >
  // keeps the earliest row when two values are equal.
  double best = -1, at = 0;
  for (qsizetype i = 1; i < rows.size(); ++i) {
    const QStringList fields = rows[i].split(QLatin1Char(','));
    if (fields[1].toDouble() > best) best = fields[1].toDouble(), at = fields[0].toDouble();
  }
  // The impulse peak lies at 2 ns, the round trip of the 1 ns line. The test expects an exact
  // double here because the time column is printed as the number "2".
  EXPECT_DOUBLE_EQ(at, 2.0);
  EXPECT_NEAR(best, 0.2, 1e-6);

  // Too few lines for a transform: status 1, the reason, no file.
  const QString one = dir.filePath(QStringLiteral("one.s1p"));
  QFile single(one);
  ASSERT_TRUE(single.open(QIODevice::WriteOnly));
  // The file has a single frequency line, which is fewer than the two a transform needs.
  single.write("# Hz S RI R 50\n1e9 0.1 0\n");
  single.close();
  const TRun failed = RunKoldran({"--csv", dir.filePath("none.csv"), "--view", "tdr-step", one}, dir.path());
  EXPECT_EQ(failed.Status, 1);
  EXPECT_TRUE(failed.Err.contains(QStringLiteral("не меньше двух частот"))) << failed.Err.toStdString();
  // The refusal must come before any output file is created.
  EXPECT_FALSE(QFile::exists(dir.filePath("none.csv")));
}

TEST(CommandLine, ATransformBeyondTheBoundEndsWithItsReason) {
  // Two lines one float step apart: the low-pass grid from DC would need
  // 8.4 million lines, at padding 64 a billion samples.
  QTemporaryDir dir;
  const QString s1p = dir.filePath(QStringLiteral("close.s1p"));
  QFile file(s1p);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The two frequencies are one float step apart. The test's own note says a low-pass grid from DC
  // at that spacing needs millions of lines.
  file.write("# MHz S RI R 50\n15.9999981 0.1 0.2\n15.999999 0.1 0.21\n");
  file.close();
  const QString csv = dir.filePath(QStringLiteral("out.csv"));
  // Both padding 64 and padding 1 are refused, so the refusal comes from the grid itself and not
  // only from the padding factor.
  for (const char* pad : {"64", "1"}) {
    const TRun run = RunKoldran({"--csv", csv, "--view", "tdr-step", "--pad", pad, s1p}, dir.path());
    EXPECT_EQ(run.Status, 1) << pad;
    // The message has to give the figure it refuses and point to the band-pass mode.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("4194304")) && run.Err.contains(QStringLiteral("полосовой режим")))
        << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(csv));
  }
  // Band-pass of the same lines is written.
  EXPECT_EQ(RunKoldran({"--csv", csv, "--view", "tdr-bandpass", "--pad", "64", s1p}, dir.path()).Status, 0);
  EXPECT_TRUE(QFile::exists(csv));
}

TEST(CommandLine, LowPassFromFarAboveDcIsRefusedUnlessAskedAndTheGridNoteGoesToStandardError) {
  // Reflections 0.2 at 2 ns and 0.1 at 6 ns measured from 1 to 10 GHz: DC lies
  // 100 steps below the first line. A second file starts 3 steps up.
  QTemporaryDir dir;
  // The lambda writes a one-port with reflections 0.2 delayed 2 ns and 0.1 delayed 6 ns, that is S
  // = 0.2·e^(−jω·2ns) + 0.1·e^(−jω·6ns). This is why the imaginary parts carry minus signs.
  const auto write = [&](const char* name, double f0, int lines) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Hz S RI R 50\n");
    for (int i = 0; i < lines; ++i) {
      const double f = f0 + 10e6 * i, w = 2 * M_PI * f;
      const double re = 0.2 * std::cos(w * 2e-9) + 0.1 * std::cos(w * 6e-9);
      const double im = -0.2 * std::sin(w * 2e-9) - 0.1 * std::sin(w * 6e-9);
      file.write(QString::asprintf("%.0f %.12f %.12f\n", f, re, im).toLatin1());
    }
    return path;
  };
  // far starts at 1 GHz, which is 1e9 / 10e6 = 100 steps above DC; its 901 lines reach 1 GHz + 900
  // × 10 MHz = 10 GHz. near starts at 30 MHz, 3 steps up, and its 998 lines also end at 10 GHz.
  const QString far = write("far.s1p", 1e9, 901), near = write("near.s1p", 30e6, 998);
  const QString csv = dir.filePath(QStringLiteral("out.csv"));
  // Both low-pass views must refuse the far file, name the 100 steps, and point to both
  // tdr-bandpass and --extrapolate-dc.
  for (const char* view : {"tdr-step", "tdr-impulse"}) {
    const TRun refused = RunKoldran({"--csv", csv, "--view", view, far}, dir.path());
    EXPECT_EQ(refused.Status, 1) << view;
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("100 шагов")) && refused.Err.contains(QStringLiteral("tdr-bandpass")) &&
                refused.Err.contains(QStringLiteral("--extrapolate-dc")))
        << refused.Err.toStdString();
    EXPECT_FALSE(QFile::exists(csv));
  }
  // The note is compared exactly, trailing newline included, so a run that is accepted prints
  // nothing else on standard error.
  const QString note =
      QStringLiteral("koldran: временная область: пересчитано на сетку; значение при 0 Гц экстраполировано\n");
  const TRun asked = RunKoldran({"--csv", csv, "--view", "tdr-step", "--extrapolate-dc", far}, dir.path());
  EXPECT_EQ(asked.Status, 0) << asked.Err.toStdString();
  EXPECT_EQ(asked.Err, note);
  EXPECT_TRUE(QFile::exists(csv));
  // Band-pass needs no DC value and no grid, so its standard error stays empty.
  const TRun band = RunKoldran({"--csv", csv, "--view", "tdr-bandpass", far}, dir.path());
  EXPECT_EQ(band.Status, 0);
  EXPECT_EQ(band.Err, QString());
  // A few steps up: written, and said.
  const TRun close = RunKoldran({"--csv", csv, "--view", "tdr-impulse", near}, dir.path());
  EXPECT_EQ(close.Status, 0) << close.Err.toStdString();
  EXPECT_EQ(close.Err, note);
  // In English too.
  const TRun english = RunKoldran({"--lang", "en", "--csv", csv, "--view", "tdr-step", far}, dir.path());
  EXPECT_EQ(english.Status, 1);
  EXPECT_TRUE(english.Err.contains(QStringLiteral("use --view tdr-bandpass"))) << english.Err.toStdString();
  // The option goes with the low-pass views of --csv only.
  for (const QStringList& args : {QStringList{"koldran", "--csv", "x.csv", "--view", "tdr-bandpass", "--extrapolate-dc", "a.s1p"},
                                  QStringList{"koldran", "--csv", "x.csv", "--extrapolate-dc", "a.s1p"},
                                  QStringList{"koldran", "--extrapolate-dc", "a.s1p"},
                                  QStringList{"koldran", "--check", "m.lim", "--extrapolate-dc", "a.s1p"}}) {
    const TCommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.Mode, TRunMode::Error) << args.join(' ').toStdString();
    EXPECT_TRUE(line.Message.contains(QStringLiteral("--extrapolate-dc"))) << line.Message.toStdString();
  }
}

TEST(CommandLine, AValueThatLooksLikeAnOptionIsRefused) {
  struct TCase {
    QStringList Args;
    TRunMode Mode;
    const char* Message;
  };
  // A value starting with "-" or "--" after an option that takes a value is refused with a quote
  // of that value. For --convert, the message shows the value written behind "./", as «./-x».
  const TCase cases[] = {
      {{"koldran", "--csv", "--pdf", "tp.s2p"}, TRunMode::Error, "«--pdf» похоже на параметр"},
      {{"koldran", "--csv", "--report=s", "tp.s2p"}, TRunMode::Error, "«--report=s» похоже на параметр"},
      {{"koldran", "--report", "s", "--pdf", "--csv", "tp.s2p"}, TRunMode::Error, "«--csv» похоже на параметр"},
      {{"koldran", "--convert", "-x", "out.s2p"}, TRunMode::Error, "«./-x»"},
      {{"koldran", "--cascade", "--flip", "a.s2p", "b.s2p"}, TRunMode::Error, "«--flip» похоже на параметр"},
      {{"koldran", "-csv", "--view", "tp.s2p"}, TRunMode::Error, "«--view» похоже на параметр"},
      // Still names: with "=", behind "./", after "--"; and a negative number stays a number.
      {{"koldran", "--csv=--odd.csv", "tp.s2p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "./--odd.csv", "tp.s2p"}, TRunMode::Csv, ""},
      {{"koldran", "--csv", "x.csv", "--", "-odd.s2p"}, TRunMode::Csv, ""},
      {{"koldran", "--convert", "a.dev", "b.dev", "--renormalize", "-5"}, TRunMode::Error, "> 0"},
  };
  // This runs the same checks as the first test; an empty Message again leaves only the mode
  // checked.
  for (const TCase& c : cases) {
    const TCommandLine line = ParseCommandLine(c.Args);
    EXPECT_EQ(line.Mode, c.Mode) << c.Args.join(' ').toStdString();
    EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.Message))) << line.Message.toStdString();
  }
  // With the "=" form the whole rest of the word is the value, even when it starts with "--".
  EXPECT_EQ(ParseCommandLine({"koldran", "--csv=--odd.csv", "tp.s2p"}).Csv, QStringLiteral("--odd.csv"));
  // After "--", "-odd.s2p" is kept as the file name unchanged.
  EXPECT_EQ(ParseCommandLine({"koldran", "--csv", "x.csv", "--", "-odd.s2p"}).File, QStringLiteral("-odd.s2p"));

  // Run: status 1, the message, and no file named after the option.
  QTemporaryDir dir;
  // The sample is copied into the empty folder so the listing afterwards can show that nothing
  // else was created.
  ASSERT_TRUE(QFile::copy(Samples + QStringLiteral("twoport.s2p"), dir.filePath(QStringLiteral("tp.s2p"))));
  for (const QStringList& args : {QStringList{"--csv", "--pdf", "tp.s2p"}, QStringList{"--csv", "--report=s", "tp.s2p"}}) {
    const TRun run = RunKoldran(args, dir.path());
    EXPECT_EQ(run.Status, 1) << args.join(' ').toStdString();
    // In the running program the rejected value shows up as a missing value for --csv, with the
    // "koldran: " prefix first.
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("koldran: после параметра «--csv» нужно значение"))) << run.Err.toStdString();
    // Only the copied input is left, so no file named after "--pdf" or "--report=s" was written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tp.s2p")});
  }
}

TEST(CommandLine, CsvIsTheTablesNumbersWithoutDisplay) {
  QTemporaryDir dir;
  // s, z and y must give table views 1, 2 and 3, the numbers the in-process writer takes.
  for (const auto& [view, number] : {std::pair{"s", 1u}, std::pair{"z", 2u}, std::pair{"y", 3u}}) {
    const QString csv = dir.filePath(QStringLiteral("table-%1.csv").arg(view));
    const TRun run = RunKoldran({"--csv", csv, "--view", view, Samples + "twoport.s2p"}, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file has to match, byte for byte, the text CsvText builds from the same file loaded in
    // this process.
    EXPECT_EQ(file.readAll().toStdString(), CsvText(*Load(Samples + "twoport.s2p"), number)) << view;
  }
}

// --view gain: the two-port's figures of merit through the same writer as the
// window's; a one-port is refused with its reason and no file.
TEST(CommandLine, GainFiguresOfATwoPortWithoutDisplay) {
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("gain.csv"));
  const TRun run = RunKoldran({"--csv", csv, "--view", "gain", Samples + "twoport.s2p"}, dir.path());
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string text = file.readAll().toStdString();
  EXPECT_EQ(text, GainCsvText(*Load(Samples + "twoport.s2p")));
  // The header fixes the column order of the gain CSV.
  EXPECT_EQ(text.substr(0, text.find('\n')), "f [MHz],K,mu,mu',|Delta|,B1,Gmax [dB],U [dB]");
  // "GAIN" in capitals chooses the same view as "gain".
  EXPECT_EQ(ParseCommandLine({"koldran", "--csv", "x.csv", "--view", "GAIN", "a.s2p"}).View, kCsvViewGain);

  const QString refused = dir.filePath(QStringLiteral("one.csv"));
  // A one-port has no gain figures. The run has to fail, name the reason, and leave no file.
  const TRun one = RunKoldran({"--csv", refused, "--view", "gain", Samples + "oneport.s1p"}, dir.path());
  EXPECT_EQ(one.Status, 1);
  EXPECT_TRUE(one.Err.contains(QStringLiteral("двухполюсник"))) << one.Err.toStdString();
  EXPECT_FALSE(QFile::exists(refused));
  // The help text must list gain among the --view choices.
  EXPECT_TRUE(RunKoldran({"--help"}, dir.path()).Out.contains(QStringLiteral("--view s|z|y|a|gain")));
}

TEST(CommandLine, ToolkitOptionsKeepTheWindow) {
  // Toolkit options on their own, or a "--convert" placed after "--" (where it is a file name),
  // keep the windowed start.
  EXPECT_FALSE(WantsNoWindow({"koldran", "-platform", "offscreen", "a.dev"}));
  EXPECT_FALSE(WantsNoWindow({"koldran", "-style=fusion", "--", "--convert"}));
  // Any --convert, --help, or unknown option leads to the start without a window, even when a
  // toolkit option is also given.
  EXPECT_TRUE(WantsNoWindow({"koldran", "-platform", "offscreen", "--convert", "a.dev", "b.dev"}));
  EXPECT_TRUE(WantsNoWindow({"koldran", "--help"}));
  EXPECT_TRUE(WantsNoWindow({"koldran", "--nonsense"}));
}

TEST(CommandLine, ConversionsReadBackBitForBit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString d = dir.path() + '/';
  struct TCase {
    QString In, Out;
  };
  // The second and fourth cases read what the first and third wrote, so the order of the rows
  // matters. The last case checks that an upper-case ".S1P" extension is recognised.
  const TCase cases[] = {
      {Samples + "twoport.dev", d + "two.s2p"},
      {d + "two.s2p", d + "two.dev"},
      {Samples + "oneport.s1p", d + "one.ts"},
      {d + "one.ts", d + "one.dev"},
      {Samples + "oneport.dev", d + "one.S1P"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunKoldran({"--convert", c.In, c.Out}, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // A lossless conversion must print nothing at all on standard error.
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    ExpectSameBits(*Load(c.In), *Load(c.Out));
  }
  // Renormalised on the way: the same values the renormalisation command gives.
  const TRun run = RunKoldran({"--convert", Samples + "twoport.s2p", d + "r75.dev", "--renormalize", "75"}, dir.path());
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  auto expected = Load(Samples + "twoport.s2p");
  // The expected data sets the new Rg first and then recomputes from the old one, the same order
  // the renormalisation command is shown being used in.
  const float oldRg = expected->Rg;
  expected->Rg = 75.0f;
  FullRecalc(*expected, oldRg);
  ExpectSameBits(*expected, *Load(d + "r75.dev"));
}

TEST(CommandLine, ReportIsWrittenAsPdfWithoutDisplay) {
  QTemporaryDir dir;
  for (const char* kind : {"s", "z", "y", "vswr"}) {
    const QString pdf = dir.filePath(QStringLiteral("report-%1.pdf").arg(kind));
    const TRun run = RunKoldran({"--report", kind, "--pdf", pdf, Samples + "oneport.s1p"}, dir.path());
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each of the four kinds must give a file starting with the PDF signature "%PDF-".
    EXPECT_TRUE(file.read(5) == "%PDF-");
  }
  const TRun help = RunKoldran({"--help"}, dir.path());
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.contains("koldran --convert ВХОД ВЫХОД"));
  // What a script finds in the CSV where the table shows 0.
  EXPECT_TRUE(help.Out.contains("arg S = atan2(Im, Re)")) << help.Out.toStdString();
  // The help text must tell scripts how the phase is worked out and how values the table shows as
  // 0 come out in the CSV.
  EXPECT_TRUE(help.Out.contains("пишутся как inf")) << help.Out.toStdString();
  const TRun version = RunKoldran({"--version"}, dir.path());
  EXPECT_EQ(version.Status, 0);
  // The version output starts with the program name and a space.
  EXPECT_TRUE(version.Out.startsWith("koldran "));
}

TEST(CommandLine, FailuresExitWithOneAndLeaveNoOutput) {
  QTemporaryDir dir;
  const QString d = dir.path() + '/';
  QFile garbage(d + "garbage.dev");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a data file");
  garbage.close();
  // A TData with no lines is saved, so "empty.dev" reads back but has nothing to print.
  TData empty(4, 50.0f);
  ASSERT_TRUE(SaveDataFile(empty, (d + "empty.dev").toStdString()));

  struct TCase {
    QStringList Args;
    QString Output;      // must not exist afterwards
    const char* Reason;  // part of the message on standard error
  };
  // Several cases cover output paths that cannot be made. "no/such/dir" does not exist.
  // "garbage.dev/c2.csv" puts a file inside a plain file, so its folder can never be created. A
  // two-port written to ".s1p" and a negative resistance are refused before anything is written.
  const TCase cases[] = {
      {{"--convert", d + "missing.dev", d + "o1.s2p"}, d + "o1.s2p", "missing.dev\" не прочитан"},
      {{"--convert", d + "garbage.dev", d + "o2.s2p"}, d + "o2.s2p", "garbage.dev"},
      {{"--convert", Samples + "twoport.dev", d + "o3.txt"}, d + "o3.txt", "формат не виден по расширению"},
      {{"--convert", Samples + "twoport.dev", d + "o4.s1p"}, d + "o4.s1p", "записывается в файл .s2p"},
      {{"--convert", Samples + "twoport.dev", d + "no/such/dir/o5.dev"}, d + "no/such/dir/o5.dev", "o5.dev"},
      {{"--convert", Samples + "twoport.dev", d + "o6.dev", "--renormalize", "-50"}, d + "o6.dev", "> 0"},
      {{"--report", "z", "--pdf", d + "r1.pdf", d + "missing.dev"}, d + "r1.pdf", "не прочитан"},
      {{"--report", "s", "--pdf", d + "r2.pdf", d + "empty.dev"}, d + "r2.pdf", "Нет данных для печати"},
      {{"--report", "s", "--pdf", d + "no/dir/r3.pdf", Samples + "twoport.dev"}, d + "no/dir/r3.pdf", "r3.pdf"},
      {{"--report", "w", "--pdf", d + "r4.pdf", Samples + "twoport.dev"}, d + "r4.pdf", "вид отчёта"},
      {{"--csv", d + "c1.csv", "--view", "s", d + "missing.dev"}, d + "c1.csv", "не прочитан"},
      {{"--csv", d + "garbage.dev/c2.csv", Samples + "twoport.dev"}, d + "garbage.dev/c2.csv", "c2.csv"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunKoldran(c.Args, dir.path());
    const std::string what = c.Args.join(' ').toStdString();
    EXPECT_EQ(run.Status, 1) << what;
    // Every failure message starts with "koldran: ", whichever mode failed.
    EXPECT_TRUE(run.Err.startsWith("koldran: ")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Reason))) << what << "\n" << run.Err.toStdString();
    // On failure no output may appear, not even a partial or empty file.
    EXPECT_FALSE(QFile::exists(c.Output)) << what;
  }
  // A failed conversion leaves an existing output file as it was, and nothing else in the folder.
  QFile old(d + "keep.s2p");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents");
  old.close();
  EXPECT_EQ(RunKoldran({"--convert", d + "garbage.dev", d + "keep.s2p"}, dir.path()).Status, 1);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old contents");
  const QStringList left = QDir(dir.path()).entryList(QDir::Files);
  // QDir sorts by name by default, so the list is alphabetical. Anything left by the failed write
  // would show up here.
  EXPECT_EQ(left, QStringList({"empty.dev", "garbage.dev", "keep.s2p"}));
}
