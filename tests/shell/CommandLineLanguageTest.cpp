// The language of the command line: chosen by --lang, the remembered setting
// or the environment, in that order; --help and the messages in it. The
// program is run itself with the locale variables set for each case (CTest
// sets LANGUAGE=ru for the test programs, so every run sets its own).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "shell/CommandLine.h"
#include "shell/RunProgram.h"
#include "text/Translate.h"

namespace {

const QString Samples = QStringLiteral(KOLDRAN_SOURCE_DIR "/resources/samples/");

// The locale variables the program reads, all unset: each case sets its own.
const QStringList NoLocale = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

QStringList Locale(const QStringList& settings) { return NoLocale + settings; }

bool HasCyrillic(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

// The options a help text names, in order of their first appearance.
QStringList OptionsOf(const QString& help) {
  QStringList options;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("--[a-z][a-z-]+")).globalMatch(help))
    if (!options.contains(m.captured())) options << m.captured();
  return options;
}

// Parsing in English: the test puts Russian back whatever happens.
class CommandLineEnglish : public ::testing::Test {
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override { SetLanguage(TLanguage::Russian); }
};

}  // namespace

// --lang first, then the setting "Язык интерфейса", then LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG (the first one set); English when nothing says Russian.
TEST(CommandLineLanguage, OptionSettingAndEnvironmentChooseTheLanguageOfHelp) {
  QTemporaryDir dir;
  QTemporaryDir remembered;  // a settings folder that remembers English
  ASSERT_TRUE(QDir().mkpath(remembered.filePath(QStringLiteral("config/koldran"))));
  QFile conf(remembered.filePath(QStringLiteral("config/koldran/koldran.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("[interface]\nlanguage=en\n");
  conf.close();

  struct TCase {
    QStringList Args;
    QStringList Environment;
    bool Remembered;  // the setting says English
    bool English;
  };
  const TCase cases[] = {
      {{"--lang", "en", "--help"}, Locale({"LANGUAGE=ru"}), false, true},
      {{"--lang=en", "--help"}, Locale({"LANG=ru_RU.UTF-8"}), false, true},
      {{"--lang", "ru", "--help"}, Locale({"LANGUAGE=en"}), false, false},
      {{"--help", "--lang", "ru"}, Locale({}), true, false},
      {{"--help"}, Locale({"LANGUAGE=en"}), false, true},
      {{"--help"}, Locale({"LANG=ru_RU.UTF-8"}), false, false},
      {{"--help"}, Locale({"LANGUAGE=ru_RU:en"}), false, false},
      {{"--help"}, Locale({"LC_ALL=C.UTF-8", "LANG=ru_RU.UTF-8"}), false, true},
      {{"--help"}, Locale({"LC_MESSAGES=ru_RU.UTF-8", "LANG=en_GB.UTF-8"}), false, false},
      {{"--help"}, Locale({}), false, true},
      {{"--help"}, Locale({"LANGUAGE=ru"}), true, true},
  };
  for (const TCase& c : cases) {
    const TRun run = RunKoldran(c.Args, c.Remembered ? remembered.path() : dir.path(), c.Environment);
    const std::string what = (c.Args + c.Environment).join(' ').toStdString() + (c.Remembered ? " (setting en)" : "");
    EXPECT_EQ(run.Status, 0) << what << "\n" << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << what << "\n" << run.Err.toStdString();
    EXPECT_TRUE(run.Out.startsWith(c.English ? QStringLiteral("Usage:\n") : QStringLiteral("Использование:\n")))
        << what << "\n" << run.Out.left(80).toStdString();
    EXPECT_EQ(HasCyrillic(run.Out), !c.English) << what;
  }
}

// The English help is the Russian one line for line: the same options at the
// same lines, in the same columns, and not a Russian letter left.
TEST(CommandLineLanguage, EnglishHelpHasTheRussianStructure) {
  QTemporaryDir dir;
  const TRun ru = RunKoldran({"--lang", "ru", "--help"}, dir.path(), NoLocale);
  const TRun en = RunKoldran({"--lang", "en", "--help"}, dir.path(), NoLocale);
  ASSERT_EQ(ru.Status, 0);
  ASSERT_EQ(en.Status, 0);
  EXPECT_FALSE(HasCyrillic(en.Out)) << en.Out.toStdString();
  EXPECT_EQ(OptionsOf(en.Out), OptionsOf(ru.Out));
  const QStringList ruLines = ru.Out.split(QLatin1Char('\n'));
  const QStringList enLines = en.Out.split(QLatin1Char('\n'));
  ASSERT_EQ(enLines.size(), ruLines.size());
  // An option line starts with its option in both and its description in the
  // same column (28, or 36 for the two-port operations and --check); every
  // line is indented as far as its Russian.
  const QRegularExpression optionLine(QStringLiteral("^  (-h, --help|-v, --version|--[a-z-]+)"));
  const QStringList wide = {"--cascade", "--deembed-in", "--deembed-out", "--flip",     "--resample",
                            "--check",   "--log",        "--stats",      "--quantity", "--strict"};
  const auto indent = [](const QString& line) {
    qsizetype n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' ')) ++n;
    return n;
  };
  const auto describedAt = [](const QString& line, qsizetype column) {
    return line.size() > column && line[column - 1] == QLatin1Char(' ') && line[column] != QLatin1Char(' ');
  };
  for (qsizetype i = 0; i < ruLines.size(); ++i) {
    const QString& r = ruLines[i];
    const QString& e = enLines[i];
    const std::string both = "line " + std::to_string(i + 1) + ":\n" + r.toStdString() + "\n" + e.toStdString();
    const QString option = optionLine.match(r).captured(1);
    EXPECT_EQ(optionLine.match(e).captured(1), option) << both;
    EXPECT_EQ(indent(e), indent(r)) << both;
    EXPECT_EQ(e.isEmpty(), r.isEmpty()) << both;
    if (option.isEmpty()) continue;
    const qsizetype column = wide.contains(option) ? 36 : 27;
    EXPECT_TRUE(describedAt(r, column)) << both;
    EXPECT_TRUE(describedAt(e, column)) << both;
  }
  // The language option itself is documented in both.
  EXPECT_TRUE(ru.Out.contains(QStringLiteral("\n  --lang ru|en             язык ")));
  EXPECT_TRUE(en.Out.contains(QStringLiteral("\n  --lang ru|en             the language ")));
}

// A --lang of no known language is refused, in the language the run would
// otherwise have; nothing else is done.
TEST(CommandLineLanguage, UnknownLanguageIsRefused) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.s2p"));
  struct TCase {
    QStringList Args;
    QStringList Environment;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--lang", "de", "--convert", Samples + "twoport.s2p", out}, Locale({"LANGUAGE=ru"}),
       "koldran: --lang ждёт ru или en, а не «de»\n"},
      {{"--lang=de", "--convert", Samples + "twoport.s2p", out}, Locale({"LANGUAGE=en"}),
       "koldran: --lang expects ru or en, not “de”\n"},
      {{"--convert", Samples + "twoport.s2p", out, "--lang"}, Locale({"LANG=en_US.UTF-8"}),
       "koldran: --lang expects ru or en, not “”\n"},
      {{"--lang", "en", "--lang", "RU", "--help"}, Locale({}), "koldran: --lang expects ru or en, not “RU”\n"},
  };
  for (const TCase& c : cases) {
    const TRun run = RunKoldran(c.Args, dir.path(), c.Environment);
    EXPECT_EQ(run.Status, 1) << c.Args.join(' ').toStdString();
    EXPECT_EQ(run.Err, QString::fromUtf8(c.Message));
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

// The messages of the command line in English, from the program itself: a
// refused argument, a refused output and the verdict of --check.
TEST(CommandLineLanguage, MessagesOfARunInEnglish) {
  QTemporaryDir dir;
  const QStringList english = Locale({"LANGUAGE=en_GB:en"});
  const TRun kind = RunKoldran({"--report", "q", "--pdf", dir.filePath("r.pdf"), Samples + "twoport.s2p"}, dir.path(), english);
  EXPECT_EQ(kind.Status, 1);
  EXPECT_EQ(kind.Err, QStringLiteral("koldran: unknown report kind “q”: s, z, y, vswr or plot\n"));
  const TRun unknown = RunKoldran({"--lang", "en", "--frobnicate"}, dir.path(), Locale({"LANGUAGE=ru"}));
  EXPECT_EQ(unknown.Status, 1);
  EXPECT_EQ(unknown.Err, QStringLiteral("koldran: unknown option “--frobnicate”; for the list of options: koldran --help\n"));
  const TRun format = RunKoldran({"--convert", Samples + "twoport.s2p", dir.filePath("out.txt")}, dir.path(), english);
  EXPECT_EQ(format.Status, 1);
  EXPECT_EQ(format.Err, QStringLiteral("koldran: File \"%1\" was not written: its extension names no format "
                                       "(.dev, .s1p, .s2p or .ts is needed).\n")
                            .arg(dir.filePath("out.txt")));
  // The verdict line of --check: PASS against a limit the sample keeps.
  const QString limits = dir.filePath(QStringLiteral("wide.lim"));
  QFile file(limits);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("koldran-limits 1\nS21 upper db 700 10 1300 10\n");
  file.close();
  const TRun pass = RunKoldran({"--check", limits, Samples + "twoport.s2p"}, dir.path(), english);
  EXPECT_EQ(pass.Status, 0) << pass.Err.toStdString();
  EXPECT_TRUE(pass.Out.startsWith(QStringLiteral("PASS\n"))) << pass.Out.toStdString();
  const TRun ru = RunKoldran({"--lang", "ru", "--check", limits, Samples + "twoport.s2p"}, dir.path(), english);
  EXPECT_TRUE(ru.Out.startsWith(QStringLiteral("ГОДЕН\n"))) << ru.Out.toStdString();
}

// Every refusal of the argument reader has its English: no Russian letter
// left in the message of any of them.
TEST_F(CommandLineEnglish, EveryRefusalIsInEnglish) {
  const QList<QStringList> refused = {
      {"koldran", "a.dev", "b.dev"},
      {"koldran", "--frobnicate"},
      {"koldran", "-q"},
      {"koldran", "--pdf"},
      {"koldran", "--check", "l.lim"},
      {"koldran", "--check", "l.lim", "a.dev", "--csv", "x.csv"},
      {"koldran", "--cascade", "a.s2p", "b.s2p", "--flip", "c.s2p"},
      {"koldran", "--cascade", "a.s2p", "out.s2p"},
      {"koldran", "--flip", "a.s2p"},
      {"koldran", "--deembed-in", "f.s2p", "a.s2p", "--convert", "x", "y"},
      {"koldran", "--convert", "a.dev"},
      {"koldran", "--convert", "a.dev", "b.dev", "--renormalize", "0"},
      {"koldran", "--renormalize", "50", "a.dev"},
      {"koldran", "--report", "q", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--report", "s", "a.dev"},
      {"koldran", "--report", "s", "--pdf", "r.pdf"},
      {"koldran", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--report", "s", "--convert", "a.dev", "b.dev"},
      {"koldran", "--report", "plot", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--report", "plot", "--plot", "bode", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--report", "plot", "--plot", "sdb", "--marker", "1 furlong", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--report", "plot", "--plot", "sdb", "--marker", "1", "--marker", "2", "--marker", "3", "--marker", "4",
       "--marker", "5", "--marker", "6", "--marker", "7", "--marker", "8", "--marker", "9", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--plot", "sdb", "a.dev"},
      {"koldran", "--csv", "x.csv"},
      {"koldran", "--csv", "x.csv", "--report", "s", "--pdf", "r.pdf", "a.dev"},
      {"koldran", "--csv", "x.csv", "--view", "vswr", "a.s2p"},
      {"koldran", "--view", "z", "a.s2p"},
      {"koldran", "--window", "hann", "a.s1p"},
      {"koldran", "--csv", "x.csv", "--view", "s", "--pad", "2", "a.s1p"},
      {"koldran", "--csv", "x.csv", "--view", "tdr-step", "--window", "gauss", "a.s1p"},
      {"koldran", "--csv", "x.csv", "--view", "tdr-step", "--pad", "0", "a.s1p"},
  };
  for (const QStringList& args : refused) {
    const TCommandLine line = ParseCommandLine(args);
    EXPECT_EQ(line.Mode, TRunMode::Error) << args.join(' ').toStdString();
    EXPECT_FALSE(line.Message.isEmpty()) << args.join(' ').toStdString();
    EXPECT_FALSE(HasCyrillic(line.Message)) << line.Message.toStdString();
  }
  EXPECT_EQ(ParseCommandLine({"koldran", "--flip", "a.s2p"}).Message,
            QStringLiteral("--flip expects two file names: koldran --flip IN OUT"));
  EXPECT_EQ(ParseCommandLine({"koldran", "--cascade", "a.s2p", "out.s2p"}).Message,
            QStringLiteral("--cascade expects three file names: koldran --cascade IN1 IN2 OUT"));
  EXPECT_FALSE(HasCyrillic(HelpText()));
}
