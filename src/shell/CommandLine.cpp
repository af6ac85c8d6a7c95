/*
 * Turns the program's argument list into a TCommandLine, which holds a run mode with its files and
 * settings, and builds the texts of --help and --version. WantsNoWindow looks at the raw arguments
 * first to decide whether a window is needed. ParseCommandLine removes the toolkit's own options
 * and refuses option-looking values. It then runs QCommandLineParser and settles the mode in a
 * fixed order: data set number, help, version, quality, check, stats, network operation, then
 * convert, report and csv, and finally a windowed start. Every refusal returns through Fail with a
 * translated message.
 */
#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "calc/LimitLines.h"
#include "plots/PlotKinds.h"
#include "text/FrequencyEntry.h"
#include "ui/Translated.h"

// The arguments read into a TCommandLine, and the text of --help.

#ifndef KOLDRAN_VERSION
#define KOLDRAN_VERSION "1.0"
#endif

namespace {

// Options of the toolkit that a windowed start takes out of the arguments
// itself, with whether a value follows them.
struct TToolkitOption {
  // Compared after ToolkitOption has stripped the leading dashes and anything from the first "=",
  // so one entry covers "-style", "--style" and "--style=x".
  const char* Name;
  // Whether the next argument is this option's value when it is written without "=" (for example
  // "-style fusion" but not "-style=fusion").
  bool TakesValue;
};
// Both scans below skip these options together with their values. A name missing here counts as
// one of the program's options in WantsNoWindow, and is passed on to the parser in
// ParseCommandLine.
constexpr TToolkitOption ToolkitOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},  {"qwindowtitle", true},  {"style", true},
    {"stylesheet", true}, {"session", true},            {"geometry", true},      {"display", true},
    {"name", true},       {"title", true},              {"reverse", false},      {"widgetcount", false},
    {"nograb", false},    {"dograb", false},            {"sync", false},
};

// Returns a pointer into the static table, or null. For example, "--platform=xcb" becomes
// "platform" and matches; "-nograb" matches with no value; "--pdf" gives null.
const TToolkitOption* ToolkitOption(const QString& arg) {
  QString name = arg;
  while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
  // section(…, 0, 0) keeps the text before the first "=", or the whole name when there is none.
  name = name.section(QLatin1Char('='), 0, 0);
  for (const TToolkitOption& option : ToolkitOptions)
    if (name == QLatin1String(option.Name)) return &option;
  return nullptr;
}

// The network operations: option, operation, and the names it waits for.
struct TNetworkOption {
  // The option's name without dashes, as registered with the parser.
  const char* Name;
  // Copied into TCommandLine::Operation when this option is the one set.
  TNetworkOperation Operation;
  // Used only in the message about a wrong number of file names.
  const char* Usage;  // the names after the option, translated where shown
};
// ParseCommandLine builds its list of network options in this order and looks entries up here by
// their position in that list. The order of the two has to stay the same.
constexpr TNetworkOption NetworkOptions[] = {
    {"cascade", TNetworkOperation::Cascade, N_("ВХОД1 ВХОД2 ВЫХОД")},
    {"deembed-in", TNetworkOperation::DeembedIn, N_("ОСНАСТКА ВХОД ВЫХОД")},
    {"deembed-out", TNetworkOperation::DeembedOut, N_("ОСНАСТКА ВХОД ВЫХОД")},
    {"flip", TNetworkOperation::Flip, N_("ВХОД ВЫХОД")},
    {"resample", TNetworkOperation::Resample, N_("ВХОД СЕТКА ВЫХОД")},
};

// A fresh TCommandLine, so nothing parsed before the refusal reaches the caller: only the Error
// mode and the message are set.
TCommandLine Fail(const QString& why) {
  TCommandLine line;
  line.Mode = TRunMode::Error;
  line.Message = why;
  return line;
}

// The option named in a parser message such as "Missing value after '--pdf'.".
QString QuotedName(const QString& text) {
  // The first and last apostrophes bound the name. For "Missing value after '--pdf'." a points at
  // the quote before "--pdf" and b at the one after it, which gives "--pdf".
  const qsizetype a = text.indexOf(QLatin1Char('\''));
  const qsizetype b = text.lastIndexOf(QLatin1Char('\''));
  // With fewer than two apostrophes, the whole parser message is returned unchanged.
  return a >= 0 && b > a ? text.mid(a + 1, b - a - 1) : text;
}

}  // namespace

// Index 0 is the program's own name and is never looked at. The result is true at the first
// argument of at least two characters starting with "-" that is neither --dataset nor a toolkit
// option. ["koldran", "-style", "fusion", "a.s2p"] gives false, and ["koldran", "--csv", "t.csv",
// "a.s2p"] gives true.
bool WantsNoWindow(const QStringList& args) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    // Everything after "--" is a file name, even a name that starts with "-".
    if (arg == QStringLiteral("--")) return false;  // only names follow
    // Plain names and a lone "-" do not decide anything.
    if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) continue;
    // The data set of a window's file: the window opens it.
    if (arg == QStringLiteral("--dataset") || arg == QStringLiteral("-dataset")) {
      // Steps over the separate value of --dataset, so that a value such as "-1" is not taken for
      // an option of ours.
      ++i;
      continue;
    }
    if (arg.startsWith(QStringLiteral("--dataset=")) || arg.startsWith(QStringLiteral("-dataset="))) continue;
    if (const TToolkitOption* option = ToolkitOption(arg)) {
      // The value is a separate argument only when the option has no "="; it is stepped over so
      // that "-title --x" does not count "--x".
      if (option->TakesValue && !arg.contains(QLatin1Char('='))) ++i;
      continue;
    }
    // An unknown option also gives true, so that the windowless path can refuse it with a message
    // on the console.
    return true;  // one of ours, or unknown: either way answered without a window
  }
  return false;
}

// Returns at the first rule broken. Each mode block checks its own combinations and returns, so
// the blocks' order decides which message appears when several options clash.
TCommandLine ParseCommandLine(const QStringList& given) {
  // The toolkit's own options (with their values) mean nothing to a run
  // without a window; a windowed start has had them taken out already.
  QStringList args;
  // Index 0, the program name, is always kept: the parser expects it and skips it.
  for (qsizetype i = 0; i < given.size(); ++i) {
    const QString& arg = given.at(i);
    if (arg == QStringLiteral("--")) {
      // "--" and everything after it are copied unchanged, so that toolkit-like names after it
      // stay file names.
      args << given.mid(i);
      break;
    }
    // Only arguments after the first that start with "-" are looked up; a toolkit option is
    // dropped and, when it takes a separate value, that value is dropped too.
    const TToolkitOption* option = i > 0 && arg.startsWith(QLatin1Char('-')) ? ToolkitOption(arg) : nullptr;
    if (!option) args << arg;
    else if (option->TakesValue && !arg.contains(QLatin1Char('='))) ++i;
  }
  QCommandLineParser parser;
  // With this mode, "-pdf" is read as "--pdf", and "-h" and "-v" still work as the short names
  // below.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // The descriptions are left empty: the text of --help comes from HelpParts, not from the parser.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
  const QCommandLineOption convert(QStringLiteral("convert"), QString(), QStringLiteral("IN"));
  const QCommandLineOption renormalize(QStringLiteral("renormalize"), QString(), QStringLiteral("OHMS"));
  const QCommandLineOption report(QStringLiteral("report"), QString(), QStringLiteral("KIND"));
  const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("OUT"));
  const QCommandLineOption csv(QStringLiteral("csv"), QString(), QStringLiteral("OUT"));
  const QCommandLineOption view(QStringLiteral("view"), QString(), QStringLiteral("VIEW"));
  const QCommandLineOption window(QStringLiteral("window"), QString(), QStringLiteral("NAME"));
  const QCommandLineOption pad(QStringLiteral("pad"), QString(), QStringLiteral("N"));
  const QCommandLineOption plot(QStringLiteral("plot"), QString(), QStringLiteral("KIND"));
  const QCommandLineOption marker(QStringLiteral("marker"), QString(), QStringLiteral("F"));
  const QCommandLineOption extrapolateDc(QStringLiteral("extrapolate-dc"), QString());
  const QCommandLineOption vf(QStringLiteral("vf"), QString(), QStringLiteral("VF"));
  parser.addOptions({help, version, convert, renormalize, report, pdf, csv, view, window, pad, plot, marker,
                     extrapolateDc, vf});
  const QCommandLineOption makePassive(QStringLiteral("make-passive"), QString());
  const QCommandLineOption makeReciprocal(QStringLiteral("make-reciprocal"), QString());
  parser.addOptions({makePassive, makeReciprocal});
  const QCommandLineOption check(QStringLiteral("check"), QString(), QStringLiteral("LIMITS"));
  parser.addOption(check);
  const QCommandLineOption quality(QStringLiteral("quality"), QString(), QStringLiteral("FILE"));
  parser.addOption(quality);
  // Read for every mode, and checked before --help, so a bad number is refused even together with
  // --help.
  const QCommandLineOption dataset(QStringLiteral("dataset"), QString(), QStringLiteral("N"));
  parser.addOption(dataset);
  const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("OUT"));
  const QCommandLineOption stats(QStringLiteral("stats"), QString(), QStringLiteral("OUT"));
  const QCommandLineOption quantity(QStringLiteral("quantity"), QString(), QStringLiteral("Q"));
  const QCommandLineOption strict(QStringLiteral("strict"), QString());
  parser.addOptions({log, stats, quantity, strict});
  // One option per NetworkOptions entry in table order, so network[n] belongs to
  // NetworkOptions[n]. Its value, IN, is the first file of the operation.
  QList<QCommandLineOption> network;
  for (const TNetworkOption& option : NetworkOptions)
    network << QCommandLineOption(QString::fromLatin1(option.Name), QString(), QStringLiteral("IN"));
  parser.addOptions(network);

  // A value that looks like an option ("--csv --pdf r.pdf") is a mistake, not
  // a file named "--pdf": refused before anything is written. "--csv=--x"
  // and "./--x" still name such a file, and "-5" stays a number.
  QList<QCommandLineOption> valued{convert, renormalize, report, pdf, csv, view, window, pad, plot, marker, check, vf,
                                   quality, log, stats, quantity};
  // The network options take a value too, so a value that looks like an option is refused after
  // them as well.
  valued << network;
  // Matches against every name of an option, so both "h" and "help" are found. The name is given
  // without its dashes.
  const auto takesValue = [&](const QString& name) {
    return std::any_of(valued.begin(), valued.end(), [&](const QCommandLineOption& o) { return o.names().contains(name); });
  };
  // Stops one short of the end because a value has to follow. It starts at 1 to skip the program
  // name.
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (arg == QStringLiteral("--")) break;
    // An option written as "--name=value" carries its value itself, which is why "--csv=--x" is
    // let through.
    if (!arg.startsWith(QLatin1Char('-')) || arg.contains(QLatin1Char('='))) continue;
    // Removes two dashes, or one for the single-dash form that ParseAsLongOptions allows.
    if (!takesValue(arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1))) continue;
    const QString& value = args.at(i + 1);
    // A second character that is a digit or "." makes the value a number, so "-5" and "-.5" pass
    // while "-x" does not. A lone "-" is not checked, since its size is 1.
    const bool number = value.size() > 1 && (value.at(1).isDigit() || value.at(1) == QLatin1Char('.'));
    // For "--csv --pdf r.pdf", arg is "--csv" and value is "--pdf": its second character is "-",
    // so the line is refused before anything is written.
    if (value.size() > 1 && value.startsWith(QLatin1Char('-')) && !number)
      return Fail(TrQ("после параметра «%1» нужно значение, а «%2» похоже на параметр; имя файла, которое "
                      "начинается с «-», пишется как «./%2»")
                      .arg(arg, value));
    // Skips the value so that it is not tested as an option itself. Given "--pad -2 --pdf r", "-2"
    // is never taken as an option name.
    ++i;  // the value itself is not looked at again
  }
  // parse() fails on an unknown option or on an option whose value is missing.
  if (!parser.parse(args)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return Fail(TrQ("неизвестный параметр «%1»; список параметров: koldran --help")
                      .arg(unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first()
                                                       : QStringLiteral("--") + unknown.first()));
    // Any other parse failure is taken as a missing value; the option's name is taken from the
    // parser's own message.
    return Fail(TrQ("после параметра «%1» нужно значение").arg(QuotedName(parser.errorText())));
  }
  const QStringList names = parser.positionalArguments();
  TCommandLine line;
  // The data set of a file of several (CITI, MDIF), for every form.
  if (parser.isSet(dataset)) {
    bool ok = false;
    const int n = parser.value(dataset).toInt(&ok);
    // toInt fails on "2.5" or "abc", so ok stays false. The number must lie from 1 to
    // kMaxDataSetNumber inclusive.
    if (!ok || n < 1 || n > kMaxDataSetNumber)
      return Fail(TrQ("номер набора данных «%1» должен быть целым от 1 до %2")
                      .arg(parser.value(dataset))
                      .arg(kMaxDataSetNumber));
    line.DataSet = n;
  }
  // Help and version return at once and ignore the other options, although a given data set number
  // is still carried.
  if (parser.isSet(help)) {
    line.Mode = TRunMode::Help;
    return line;
  }
  if (parser.isSet(version)) {
    line.Mode = TRunMode::Version;
    return line;
  }
  // A data file's quality metrics: alone, the data file its value.
  if (parser.isSet(quality)) {
    QList<QCommandLineOption> others{convert, renormalize, report, pdf, csv, view, window, pad, plot, marker,
                                     extrapolateDc, vf, check, stats, log, makePassive, makeReciprocal};
    others << network;
    for (const QCommandLineOption& other : others)
      if (parser.isSet(other))
        return Fail(TrQ("--quality не применяется вместе с --%1").arg(other.names().first()));
    // Exactly one --quality value, which is the data file, and no positional names.
    if (!names.isEmpty() || parser.values(quality).size() != 1)
      return Fail(TrQ("--quality ждёт одно имя файла данных: koldran --quality ФАЙЛ"));
    line.Mode = TRunMode::Quality;
    line.File = parser.value(quality);
    return line;
  }
  // These two checks come after the quality block, whose own list of conflicts already refuses
  // --log and --stats.
  if (parser.isSet(log) && !parser.isSet(check)) return Fail(TrQ("--log применяется только вместе с --check"));
  if ((parser.isSet(quantity) || parser.isSet(strict)) && !parser.isSet(stats))
    return Fail(TrQ("--quantity и --strict применяются только вместе с --stats"));
  // Data files judged against limit lines: alone, the data files after it.
  if (parser.isSet(check)) {
    QList<QCommandLineOption> others{convert, renormalize, report, pdf, csv, view, window, pad, plot, marker,
                                     extrapolateDc, vf, stats, makePassive, makeReciprocal};
    others << network;
    for (const QCommandLineOption& other : others)
      if (parser.isSet(other))
        return Fail(TrQ("--check не применяется вместе с --%1").arg(other.names().first()));
    // At least one data name, exactly one --check value and at most one --log.
    if (names.isEmpty() || parser.values(check).size() != 1 || parser.values(log).size() > 1)
      return Fail(TrQ("--check ждёт файл допусков и файлы данных: koldran --check ДОПУСКИ ФАЙЛ …"));
    line.Mode = TRunMode::Check;
    line.Limits = parser.value(check);
    line.File = names.first();
    line.Files = names;
    line.Log = parser.value(log);
    // Batch output is used for several names, for a log, or when the first name is a directory.
    // "--check L a.s2p" gives a single report, and "--check L a.s2p b.s2p" gives a batch.
    line.Lot = names.size() > 1 || parser.isSet(log) || QFileInfo(names.first()).isDir();
    return line;
  }
  // The statistics of a lot: alone, the data files after it.
  if (parser.isSet(stats)) {
    QList<QCommandLineOption> others{convert, renormalize, report, pdf, csv, view, window, pad, plot, marker,
                                     extrapolateDc, vf, makePassive, makeReciprocal};
    others << network;
    for (const QCommandLineOption& other : others)
      if (parser.isSet(other))
        return Fail(TrQ("--stats не применяется вместе с --%1").arg(other.names().first()));
    if (names.isEmpty() || parser.values(stats).size() != 1)
      return Fail(TrQ("--stats ждёт файл результата и файлы данных: koldran --stats ИТОГ.csv ФАЙЛ …"));
    if (parser.isSet(quantity)) {
      // Lowercased both for the check and for what is stored; the message shows the text as given.
      const QString name = parser.value(quantity).toLower();
      if (!LimitQuantityFromName(name.toStdString()))
        return Fail(TrQ("величина «%1» не известна: db, mag, vswr, phase, uphase или delay")
                        .arg(parser.value(quantity)));
      line.Quantity = name;
    }
    line.Mode = TRunMode::Stats;
    line.Stats = parser.value(stats);
    line.Strict = parser.isSet(strict);
    line.Files = names;
    return line;
  }
  // Network arithmetic: one operation alone, its files after it.
  for (qsizetype n = 0; n < network.size(); ++n) {
    if (!parser.isSet(network[n])) continue;
    const TNetworkOption& option = NetworkOptions[n];
    const QString name = QStringLiteral("--") + QString::fromLatin1(option.Name);
    for (const QCommandLineOption& other :
         {convert, renormalize, report, pdf, csv, view, plot, marker, extrapolateDc, vf, makePassive, makeReciprocal})
      if (parser.isSet(other))
        return Fail(TrQ("%1 не применяется вместе с --%2").arg(name, other.names().first()));
    for (qsizetype m = 0; m < network.size(); ++m)
      if (m != n && parser.isSet(network[m]))
        return Fail(TrQ("%1 не применяется вместе с --%2").arg(name, network[m].names().first()));
    const bool flip = option.Operation == TNetworkOperation::Flip;
    // Flip takes one positional name (the output) and the others take two. For "--cascade a b c"
    // the option value is a and the names are [b, c]. Each network option has to be given exactly
    // once.
    if (names.size() != (flip ? 1 : 2) || parser.values(network[n]).size() != 1)
      return Fail((flip ? TrQ("%1 ждёт два имени файла: koldran %1 %2") : TrQ("%1 ждёт три имени файла: koldran %1 %2"))
                      .arg(name, TrQ(option.Usage)));
    line.Mode = TRunMode::Network;
    line.Operation = option.Operation;
    // The output is always the last positional name.
    line.Out = names.last();
    switch (option.Operation) {
      case TNetworkOperation::Cascade:
      case TNetworkOperation::Resample:
        // For cascade and resample, the option's value is the main input and the first name is the
        // second operand, such as the grid file of resample.
        line.In = parser.value(network[n]);
        line.Operand = names.first();
        break;
      case TNetworkOperation::DeembedIn:
      case TNetworkOperation::DeembedOut:
        // For de-embedding, the option's value is the fixture, so it becomes the operand, and the
        // first name is the input.
        line.Operand = parser.value(network[n]);
        line.In = names.first();
        break;
      case TNetworkOperation::Flip:
        line.In = parser.value(network[n]);
        break;
    }
    return line;
  }
  // Only convert, report, csv or a windowed start are left. Their combination rules are all
  // checked before any of the modes is built.
  if (parser.isSet(convert) && parser.isSet(report))
    return Fail(TrQ("--convert и --report не применяются вместе"));
  if (parser.isSet(renormalize) && !parser.isSet(convert))
    return Fail(TrQ("--renormalize применяется только вместе с --convert"));
  for (const QCommandLineOption& mend : {makePassive, makeReciprocal})
    if (parser.isSet(mend) && !parser.isSet(convert))
      return Fail(TrQ("--%1 применяется только вместе с --convert").arg(mend.names().first()));
  if (parser.isSet(pdf) && !parser.isSet(report))
    return Fail(TrQ("--pdf применяется только вместе с --report"));
  if (parser.isSet(csv) && (parser.isSet(convert) || parser.isSet(report)))
    return Fail(TrQ("--csv не применяется вместе с --convert и --report"));
  if (parser.isSet(view) && !parser.isSet(csv))
    return Fail(TrQ("--view применяется только вместе с --csv"));
  if ((parser.isSet(window) || parser.isSet(pad)) && !parser.isSet(csv))
    return Fail(TrQ("--window и --pad применяются только вместе с --csv и --view tdr-…"));
  if (parser.isSet(vf) && !parser.isSet(csv))
    return Fail(TrQ("--vf применяется только вместе с --csv и --view tdr-…"));
  if (parser.isSet(extrapolateDc) && !parser.isSet(csv))
    return Fail(TrQ("--extrapolate-dc применяется только вместе с --view tdr-step или tdr-impulse"));
  // Without --report the value is empty and so differs from "plot", so --plot or --marker alone
  // are refused here.
  if ((parser.isSet(plot) || parser.isSet(marker)) && parser.value(report).toLower() != QStringLiteral("plot"))
    return Fail(TrQ("--plot и --marker применяются только вместе с --report plot"));

  // Convert has exactly one positional name, the output; the input is the option's value.
  if (parser.isSet(convert)) {
    if (names.size() != 1)
      return Fail(TrQ("--convert ждёт два имени файла: koldran --convert ВХОД ВЫХОД"));
    line.Mode = TRunMode::Convert;
    line.In = parser.value(convert);
    line.Out = names.first();
    if (parser.isSet(renormalize)) {
      bool ok = false;
      const double ohms = parser.value(renormalize).toDouble(&ok);
      // Checked as it is stored, a float: 1e-50 would be a zero resistance
      // and 1e39 an infinite one, as the renormalisation dialog refuses them.
      const float stored = static_cast<float>(ohms);
      if (!ok || !std::isfinite(stored) || !(stored > 0.0f))
        return Fail(TrQ("сопротивление генератора «%1» должно быть числом > 0 (Ом)")
                        .arg(parser.value(renormalize)));
      line.Renormalize = true;
      line.Ohms = stored;
    }
    // The two repairs are flags only; they apply to the converted data when the file is written.
    line.MakePassive = parser.isSet(makePassive);
    line.MakeReciprocal = parser.isSet(makeReciprocal);
    return line;
  }
  if (parser.isSet(report)) {
    // The kind is lowercased, so "S" and "PLOT" are accepted; messages show the text as given.
    const QString kind = parser.value(report).toLower();
    const QStringList kinds = {QStringLiteral("s"), QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("vswr"),
                               QStringLiteral("plot")};
    if (!kinds.contains(kind))
      return Fail(TrQ("вид отчёта «%1» не известен: s, z, y, vswr или plot").arg(parser.value(report)));
    if (kind == QStringLiteral("plot")) {
      if (!parser.isSet(plot))
        return Fail(TrQ("--report plot ждёт вид графика: --plot %1").arg(PlotKindShortNames()));
      // A null pointer means the name matches no plot kind.
      const TPlotKind* plotKind = PlotKindNamed(parser.value(plot).toLower());
      if (!plotKind)
        return Fail(TrQ("вид графика «%1» не известен: %2").arg(parser.value(plot), PlotKindShortNames()));
      line.PlotCommand = plotKind->Command;
      const QStringList markers = parser.values(marker);
      // Counted before any value is parsed, so too many markers are refused even when some of them
      // are bad.
      if (markers.size() > kMaxReportMarkers)
        return Fail(TrQ("меток на графике не больше %1, а названо %2").arg(kMaxReportMarkers).arg(markers.size()));
      for (const QString& text : markers) {
        // The values are kept in MHz as ParseFrequencyMHz returns them, and in the order given,
        // since the first one is marker 1.
        const std::optional<double> f = ParseFrequencyMHz(text.toStdString());
        if (!f)
          return Fail(TrQ("частота метки «%1» не понятна: число в МГц или с единицей Гц, кГц, МГц, ГГц "
                                     "(например 1500 или 1.5GHz)")
                          .arg(text));
        line.Markers << *f;
      }
    }
    // The PDF file is checked after the kind, so a bad kind is named first.
    if (!parser.isSet(pdf)) return Fail(TrQ("--report пишет отчёт только в PDF: нужен --pdf ФАЙЛ.pdf"));
    if (names.size() != 1) return Fail(TrQ("--report ждёт одно имя файла данных"));
    line.Mode = TRunMode::Report;
    // A 1-based position in kinds: s is 1, z is 2, y is 3, vswr is 4 and plot is 5.
    line.Report = static_cast<unsigned>(kinds.indexOf(kind)) + 1;
    line.Pdf = parser.value(pdf);
    line.File = names.first();
    return line;
  }
  if (parser.isSet(csv)) {
    // The table's four views, then the amplifier figures (kCsvViewGain) and the noise parameters (kCsvViewNoise).
    const QStringList views = {QStringLiteral("s"), QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("a"),
                               QStringLiteral("gain"), QStringLiteral("noise")};
    const QStringList times = {QStringLiteral("tdr-impulse"), QStringLiteral("tdr-step"),
                               QStringLiteral("tdr-bandpass")};
    // Without --view the ordinary S table is written.
    const QString kind = parser.isSet(view) ? parser.value(view).toLower() : QStringLiteral("s");
    if (!views.contains(kind) && !times.contains(kind))
      return Fail(TrQ("вид таблицы «%1» не известен: s, z, y, a, gain, noise, tdr-step, tdr-impulse или tdr-bandpass")
                      .arg(parser.value(view)));
    line.TimeDomain = times.contains(kind);
    line.ExtrapolateDc = parser.isSet(extrapolateDc);
    // Checked again here against the kind, because the general check above only asked for --csv.
    if (line.ExtrapolateDc && kind != QStringLiteral("tdr-step") && kind != QStringLiteral("tdr-impulse"))
      return Fail(TrQ("--extrapolate-dc применяется только вместе с --view tdr-step или tdr-impulse"));
    if ((parser.isSet(window) || parser.isSet(pad)) && !line.TimeDomain)
      return Fail(TrQ("--window и --pad применяются только вместе с --view tdr-…"));
    if (parser.isSet(vf) && !line.TimeDomain)
      return Fail(TrQ("--vf применяется только вместе с --csv и --view tdr-…"));
    if (line.TimeDomain) {
      // The position in times is used as the TTimeMode value, so tdr-impulse is 0, tdr-step is 1
      // and tdr-bandpass is 2; the list's order has to follow that enum's.
      line.Time.Mode = static_cast<TTimeMode>(times.indexOf(kind));
      if (parser.isSet(window)) {
        // ParseWindow returns nothing for an unknown name or a β outside its range, such as
        // "kaiser:60".
        const std::optional<TWindow> w = ParseWindow(parser.value(window).toStdString());
        if (!w)
          return Fail(TrQ("окно «%1» не известно: rect, hann, hamming, blackman или kaiser[:β], "
                                     "β от 0 до 50")
                          .arg(parser.value(window)));
        line.Time.Window = *w;
      }
      if (parser.isSet(pad)) {
        bool ok = false;
        const int factor = parser.value(pad).toInt(&ok);
        // The factor must be an integer from 1 to kMaxPad; "2.5" fails toInt.
        if (!ok || factor < 1 || factor > kMaxPad)
          return Fail(TrQ("множитель дополнения нулями «%1» должен быть целым от 1 до %2")
                          .arg(parser.value(pad))
                          .arg(kMaxPad));
        line.Time.Pad = factor;
      }
      if (parser.isSet(vf)) {
        bool ok = false;
        const double factor = parser.value(vf).toDouble(&ok);
        // Written as a negation so that NaN, for which every comparison is false, is refused too.
        if (!ok || !(factor > 0.0 && factor <= 1.0))
          return Fail(TrQ("коэффициент скорости «%1» должен быть числом больше 0 и не больше 1")
                          .arg(parser.value(vf)));
        line.Time.VelocityFactor = factor;
        // Only --vf switches on the distance columns; without it the time is written alone.
        line.Distance = true;
      }
    }
    // Checked after all the settings, so a bad option value is reported before a wrong number of
    // files.
    if (names.size() != 1) return Fail(TrQ("--csv ждёт одно имя файла данных"));
    line.Mode = TRunMode::Csv;
    line.Csv = parser.value(csv);
    // For the time views this is 1. Otherwise it is the 1-based position in views: s is 1, z is 2,
    // y is 3, a is 4, gain is 5 and noise is 6.
    line.View = line.TimeDomain ? 1u : static_cast<unsigned>(views.indexOf(kind)) + 1;
    line.File = names.first();
    return line;
  }
  // A windowed start opens at most one file. With no name, Mode stays the TCommandLine default and
  // File stays empty.
  if (names.size() > 1) return Fail(TrQ("программа открывает один файл, а названо %1").arg(names.size()));
  if (!names.isEmpty()) line.File = names.first();
  return line;
}

namespace {

// The parts of --help, each translated as a whole: the usage, the description,
// one part per option and the closing notes. Option descriptions start in
// column 28 (36 for the two-port operations and --check); help2man reads the
// options from these columns for the man page.
constexpr const char* HelpParts[] = {
    N_("Использование:\n"
       "  koldran [ФАЙЛ]\n"
       "  koldran --convert ВХОД ВЫХОД [--renormalize ОМ] [--make-passive] [--make-reciprocal]\n"
       "  koldran --report s|z|y|vswr --pdf ОТЧЁТ.pdf ФАЙЛ\n"
       "  koldran --report plot --plot ВИД [--marker F ...] --pdf ОТЧЁТ.pdf ФАЙЛ\n"
       "  koldran --csv ТАБЛИЦА.csv [--view s|z|y|a|gain|noise] ФАЙЛ\n"
       "  koldran --csv ОТКЛИК.csv --view tdr-step|tdr-impulse|tdr-bandpass [--window ОКНО[:β]] [--pad N]\n"
       "          [--vf КС] [--extrapolate-dc] ФАЙЛ\n"
       "  koldran --cascade ВХОД1 ВХОД2 ВЫХОД\n"
       "  koldran --deembed-in ОСНАСТКА ВХОД ВЫХОД | --deembed-out ОСНАСТКА ВХОД ВЫХОД\n"
       "  koldran --flip ВХОД ВЫХОД\n"
       "  koldran --resample ВХОД СЕТКА ВЫХОД\n"
       "  koldran --check ДОПУСКИ ФАЙЛ\n"
       "  koldran --quality ФАЙЛ\n"
       "  koldran --check ДОПУСКИ ФАЙЛ|КАТАЛОГ ... [--log ЖУРНАЛ.csv]\n"
       "  koldran --stats ИТОГ.csv [--quantity ВЕЛИЧИНА] [--strict] ФАЙЛ|КАТАЛОГ ...\n"
       "\n"),
    N_("Просмотр коэффициентов матриц цепи: таблицы S, Z и Y, графики и годограф S.\n"
       "Без параметров или с именем ФАЙЛА (.dev, .s1p, .s2p, .ts) открывает окно программы;\n"
       "с рабочим видом (.kws) открывает его окна, метки и сравнения.\n"
       "\n"),
    N_("Параметры:\n"),
    N_("  -h, --help               показать эту справку и закончить работу\n"),
    N_("  -v, --version            показать версию программы и закончить работу\n"),
    N_("  --lang ru|en             язык сообщений и окон: ru - русский, en - английский; без\n"
       "                           него - установка «Установки → Язык интерфейса», иначе язык\n"
       "                           системы (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: ru - русский,\n"
       "                           любой другой - английский)\n"),
    N_("  --convert ВХОД ВЫХОД     переписать файл данных в другой формат без окна;\n"
       "                           формат выбирается по расширению: .dev, .s1p/.s2p или .ts\n"),
    N_("  --renormalize ОМ         вместе с --convert: перенормировать данные к сопротивлению\n"
       "                           генератора ОМ перед записью\n"),
    N_("  --make-passive           вместе с --convert: сделать сеть пассивной перед записью\n"
       "                           (сингулярные числа S больше 1 срезаются до 1)\n"),
    N_("  --make-reciprocal        вместе с --convert: сделать сеть взаимной перед записью\n"
       "                           (Sij и Sji заменяются их средним)\n"),
    N_("  --report ВИД             напечатать отчёт без окна: s (S-матрица), z (Z-матрица),\n"
       "                           y (Y-матрица) или vswr (КСВ)\n"
       "                           или plot (график с таблицей меток)\n"),
    N_("  --plot ВИД               вместе с --report plot: s (|S|), sdb (|S|, дБ), phase, unwrapped\n"
       "                           (фаза S, развёрнутая фаза), re, im, vswr (КСВ), gd (групповое\n"
       "                           время), smith (годограф), polar (полярная диаграмма), stability,\n"
       "                           gain (устойчивость и усиление четырёхполюсника)\n"),
    N_("  --marker F               вместе с --report plot: метка на частоте F (до 8 меток, первая -\n"
       "                           метка 1); F в МГц, если не указана единица: 1500, 1.5GHz, 900kHz;\n"
       "                           метки стоят на S21 четырёхполюсника и на S11 двухполюсника\n"),
    N_("  --pdf ОТЧЁТ.pdf          вместе с --report: файл PDF, в который пишется отчёт\n"),
    N_("  --csv ТАБЛИЦА.csv        записать таблицу без окна в файл CSV: частота в МГц и по два\n"
       "                           числа на элемент, 9 значащих цифр, точка как десятичный знак;\n"
       "                           arg S = atan2(Im, Re) в градусах (±90 при Re S = 0); Z\n"
       "                           разомкнутого входа, Y короткозамкнутого и Z или Y вырожденной\n"
       "                           матрицы (в таблице 0) пишутся как inf\n"),
    N_("  --view ВИД               вместе с --csv: s (|S| и arg S, по умолчанию), z (Re и Im Z, Ом)\n"
       "                           или y (Re и Im Y, См), a (A-матрица четырехполюсника: A, B в Ом,\n"
       "                           C в См, D; строка без A-матрицы (S21 = 0) пишется как inf);\n"
       "                           gain - устойчивость и усиление\n"
       "                           четырёхполюсника: K, mu, mu', |Delta|, B1, Gmax и U в дБ\n"
       "                           (inf - бесконечность)\n"
       "                           tdr-step, tdr-impulse, tdr-bandpass: временная область - время\n"
       "                           в нс и переходная или импульсная характеристика каждого элемента\n"
       "                           (полосовая - модуль импульсной), для отражений в переходной и\n"
       "                           сопротивление Z = Rg(1 + ρ)/(1 - ρ), Ом\n"),
    N_("                           noise - шумовые параметры четырёхполюсника: частота в МГц,\n"
       "                           NFmin в дБ, |Γопт|, arg Γопт в градусах и Rn в Ом\n"),
    N_("  --window ОКНО[:β]        окно спектра: rect, hann, hamming, blackman или kaiser[:β]\n"
       "                           (по умолчанию kaiser:6); в режимах нижних частот - его правая половина\n"),
    N_("  --pad N                  дополнение нулями: преобразование не короче N длин данных (1 … 64,\n"
       "                           по умолчанию 1)\n"),
    N_("  --vf КС                  вместе с --view tdr-…: коэффициент скорости линии (больше 0, не\n"
       "                           больше 1); после времени - расстояние в м: для отражений\n"
       "                           «d reflection [m]» (vf·c·t/2), для передачи «d transmission [m]»\n"
       "                           (vf·c·t)\n"),
    N_("  --extrapolate-dc         вместе с --view tdr-step или tdr-impulse: строить и тогда, когда\n"
       "                           первая частота лежит выше 0 Гц больше чем на 5 шагов сетки и\n"
       "                           значение при 0 Гц приходится угадывать (без этого параметра такой\n"
       "                           файл не пишется: возьмите tdr-bandpass); пересчёт на сетку и\n"
       "                           экстраполяцию к 0 Гц программа называет в стандартном потоке ошибок\n"),
    N_("  --dataset N              набор данных N (с 1) файла с несколькими наборами (развёртка по\n"
       "                           параметру в файле CITI .cti или MDIF .mdf); для всех видов запуска,\n"
       "                           файл с одним набором читается как есть\n"),
    N_("\n"
       "Действия над четырехполюсниками (без окна; результат на частотах и при сопротивлении\n"
       "генератора первого файла данных, формат ВЫХОДА по расширению):\n"),
    N_("  --cascade ВХОД1 ВХОД2 ВЫХОД       каскад: ВХОД1, за ним ВХОД2\n"),
    N_("  --deembed-in ОСНАСТКА ВХОД ВЫХОД  исключить ОСНАСТКУ на входе (порт 1) ВХОДА\n"),
    N_("  --deembed-out ОСНАСТКА ВХОД ВЫХОД исключить ОСНАСТКУ на выходе (порт 2) ВХОДА\n"),
    N_("  --flip ВХОД ВЫХОД                 поменять порты местами\n"),
    N_("  --resample ВХОД СЕТКА ВЫХОД       привести ВХОД к частотам файла СЕТКА (линейная\n"
       "                                    интерполяция, без выхода за края данных)\n"),
    N_("Второй файл при другом сопротивлении генератора сначала перенормируется, на других\n"
       "частотах - интерполируется на частоты первого.\n"
       "\n"),
    N_("Проверка по линиям допуска (без окна):\n"
       "  --check ДОПУСКИ ФАЙЛ              сравнить ФАЙЛ данных с линиями допуска из файла\n"
       "                                    ДОПУСКИ (koldran-limits 1); в стандартный вывод -\n"
       "                                    ГОДЕН или НЕ ГОДЕН и по строке на линию: худший запас\n"
       "                                    и первая частота отказа; код завершения 0 - годен,\n"
       "                                    2 - не годен, 1 - ошибка\n"
       "\n"),
    N_("Проверка физичности данных (без окна):\n"
       "  --quality ФАЙЛ           пассивность, взаимность и причинность ФАЙЛА в процентах с\n"
       "                           оценками (хорошо, приемлемо, неопределённо, плохо) и\n"
       "                           наибольшее σmax с его частотой; код завершения 0 - все три\n"
       "                           не хуже «приемлемо», 2 - нет, 1 - ошибка\n"
       "\n"),
    N_("Партия изделий (без окна; КАТАЛОГ - все файлы данных в нём, по имени; файлы читаются\n"
       "на всех ядрах, файл, который не прочитан, не останавливает остальные):\n"
       "  --check ДОПУСКИ ФАЙЛ ...          по строке на файл: ГОДЕН или НЕ ГОДЕН, худший запас,\n"
       "                                    его линия и частота; затем итог «ГОДЕН 39 из 40\n"
       "                                    (97.5 %)»; код 0 - все годны, 2 - есть негодные,\n"
       "                                    1 - есть непрочитанные\n"
       "  --log ЖУРНАЛ.csv                  вместе с --check: по строке на файл и линию допуска\n"
       "                                    (file, segment, verdict, worst margin, at [MHz],\n"
       "                                    first failure [MHz], failing lines)\n"
       "  --stats ИТОГ.csv ФАЙЛ ...         по каждой частоте и элементу: среднее, σ, наименьшее\n"
       "                                    и наибольшее значение по файлам; среднее - значений\n"
       "                                    величины (для дБ - среднее дБ, не дБ среднего |S|),\n"
       "                                    σ - выборочное (делитель n - 1); файлы на других\n"
       "                                    частотах интерполируются на частоты первого\n"
       "  --quantity ВЕЛИЧИНА               вместе с --stats: db (|S| в дБ, по умолчанию), mag,\n"
       "                                    vswr, phase, uphase (развёрнутая фаза) или delay\n"
       "                                    (групповое время, нс)\n"
       "  --strict                          вместе с --stats: файлы на других частотах не\n"
       "                                    учитываются\n"
       "\n"),
    N_("Код завершения: 0 - выполнено, 1 - ошибка (причина в стандартном потоке ошибок).\n"
       "Выходной файл либо записан целиком, либо не тронут.\n"),
};

}  // namespace

// Each part is translated whole and then appended in table order, so a translation can realign the
// columns of its own part.
QString HelpText() {
  QString text;
  for (const char* part : HelpParts) text += TrQ(part);
  return text;
}

// KOLDRAN_VERSION comes from the build when it is defined, and from the "1.0" fallback near the
// top otherwise.
QString VersionText() { return QStringLiteral("koldran %1\n").arg(QStringLiteral(KOLDRAN_VERSION)); }
