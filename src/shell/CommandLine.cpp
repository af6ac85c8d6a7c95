#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <cfloat>
#include <cmath>

#include "calc/Renorm.h"
#include "data/Data.h"
#include "files/CsvExport.h"
#include "files/Loader.h"
#include "files/Touchstone.h"
#include "shell/Printing.h"

#ifndef KOLDRAN_VERSION
#define KOLDRAN_VERSION "1.0"
#endif

namespace {

// Options of the toolkit that a windowed start takes out of the arguments
// itself, with whether a value follows them.
struct TToolkitOption {
  const char* Name;
  bool TakesValue;
};
constexpr TToolkitOption ToolkitOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},  {"qwindowtitle", true},  {"style", true},
    {"stylesheet", true}, {"session", true},            {"geometry", true},      {"display", true},
    {"name", true},       {"title", true},              {"reverse", false},      {"widgetcount", false},
    {"nograb", false},    {"dograb", false},            {"sync", false},
};

const TToolkitOption* ToolkitOption(const QString& arg) {
  QString name = arg;
  while (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
  name = name.section(QLatin1Char('='), 0, 0);
  for (const TToolkitOption& option : ToolkitOptions)
    if (name == QLatin1String(option.Name)) return &option;
  return nullptr;
}

std::string LocalName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromCore(const std::string& text) { return QString::fromStdString(text); }

// The reader's message, or the program's own text when the reader gave none.
QString LoadFailure(const TLoadResult& result, const QString& path) {
  if (!result.Message.empty()) return FromCore(result.Message);
  return QStringLiteral("Файл \"%1\" не прочитан.").arg(path);
}

// The data set of `path`, or null with the reader's message in `error`.
std::unique_ptr<TData> Load(const QString& path, QString& error) {
  TLoadResult loaded = LoadDataFile(LocalName(path));
  if (!loaded) error = LoadFailure(loaded, path);
  return std::move(loaded.Data);
}

// Exit status of a write: 0, or 1 with the writer's message in `error`.
int Written(const TSaveResult& saved, const QString& path, QString& error) {
  if (saved) return 0;
  error = saved.Message.empty() ? QStringLiteral("Файл \"%1\" не записан.").arg(path) : FromCore(saved.Message);
  return 1;
}

TCommandLine Fail(const QString& why) {
  TCommandLine line;
  line.Mode = TRunMode::Error;
  line.Message = why;
  return line;
}

// The option named in a parser message such as "Missing value after '--pdf'.".
QString QuotedName(const QString& text) {
  const qsizetype a = text.indexOf(QLatin1Char('\''));
  const qsizetype b = text.lastIndexOf(QLatin1Char('\''));
  return a >= 0 && b > a ? text.mid(a + 1, b - a - 1) : text;
}

}  // namespace

bool WantsNoWindow(const QStringList& args) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args.at(i);
    if (arg == QStringLiteral("--")) return false;  // only names follow
    if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) continue;
    if (const TToolkitOption* option = ToolkitOption(arg)) {
      if (option->TakesValue && !arg.contains(QLatin1Char('='))) ++i;
      continue;
    }
    return true;  // one of ours, or unknown: either way answered without a window
  }
  return false;
}

TCommandLine ParseCommandLine(const QStringList& given) {
  // The toolkit's own options (with their values) mean nothing to a run
  // without a window; a windowed start has had them taken out already.
  QStringList args;
  for (qsizetype i = 0; i < given.size(); ++i) {
    const QString& arg = given.at(i);
    if (arg == QStringLiteral("--")) {
      args << given.mid(i);
      break;
    }
    const TToolkitOption* option = i > 0 && arg.startsWith(QLatin1Char('-')) ? ToolkitOption(arg) : nullptr;
    if (!option) args << arg;
    else if (option->TakesValue && !arg.contains(QLatin1Char('='))) ++i;
  }
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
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
  parser.addOptions({help, version, convert, renormalize, report, pdf, csv, view, window, pad});

  if (!parser.parse(args)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return Fail(QStringLiteral("неизвестный параметр «%1»; список параметров: koldran --help")
                      .arg(unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first()
                                                       : QStringLiteral("--") + unknown.first()));
    return Fail(QStringLiteral("после параметра «%1» нужно значение").arg(QuotedName(parser.errorText())));
  }
  const QStringList names = parser.positionalArguments();
  TCommandLine line;
  if (parser.isSet(help)) {
    line.Mode = TRunMode::Help;
    return line;
  }
  if (parser.isSet(version)) {
    line.Mode = TRunMode::Version;
    return line;
  }
  if (parser.isSet(convert) && parser.isSet(report))
    return Fail(QStringLiteral("--convert и --report не применяются вместе"));
  if (parser.isSet(renormalize) && !parser.isSet(convert))
    return Fail(QStringLiteral("--renormalize применяется только вместе с --convert"));
  if (parser.isSet(pdf) && !parser.isSet(report))
    return Fail(QStringLiteral("--pdf применяется только вместе с --report"));
  if (parser.isSet(csv) && (parser.isSet(convert) || parser.isSet(report)))
    return Fail(QStringLiteral("--csv не применяется вместе с --convert и --report"));
  if (parser.isSet(view) && !parser.isSet(csv))
    return Fail(QStringLiteral("--view применяется только вместе с --csv"));
  if ((parser.isSet(window) || parser.isSet(pad)) && !parser.isSet(csv))
    return Fail(QStringLiteral("--window и --pad применяются только вместе с --csv и --view tdr-…"));

  if (parser.isSet(convert)) {
    if (names.size() != 1)
      return Fail(QStringLiteral("--convert ждёт два имени файла: koldran --convert ВХОД ВЫХОД"));
    line.Mode = TRunMode::Convert;
    line.In = parser.value(convert);
    line.Out = names.first();
    if (parser.isSet(renormalize)) {
      bool ok = false;
      const double ohms = parser.value(renormalize).toDouble(&ok);
      if (!ok || !std::isfinite(ohms) || ohms <= 0 || ohms > FLT_MAX)
        return Fail(QStringLiteral("сопротивление генератора «%1» должно быть числом > 0 (Ом)")
                        .arg(parser.value(renormalize)));
      line.Renormalize = true;
      line.Ohms = static_cast<float>(ohms);
    }
    return line;
  }
  if (parser.isSet(report)) {
    const QString kind = parser.value(report).toLower();
    const QStringList kinds = {QStringLiteral("s"), QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("vswr")};
    if (!kinds.contains(kind))
      return Fail(QStringLiteral("вид отчёта «%1» не известен: s, z, y или vswr").arg(parser.value(report)));
    if (!parser.isSet(pdf)) return Fail(QStringLiteral("--report пишет отчёт только в PDF: нужен --pdf ФАЙЛ.pdf"));
    if (names.size() != 1) return Fail(QStringLiteral("--report ждёт одно имя файла данных"));
    line.Mode = TRunMode::Report;
    line.Report = static_cast<unsigned>(kinds.indexOf(kind)) + 1;
    line.Pdf = parser.value(pdf);
    line.File = names.first();
    return line;
  }
  if (parser.isSet(csv)) {
    const QStringList views = {QStringLiteral("s"), QStringLiteral("z"), QStringLiteral("y")};
    const QStringList times = {QStringLiteral("tdr-impulse"), QStringLiteral("tdr-step"),
                               QStringLiteral("tdr-bandpass")};
    const QString kind = parser.isSet(view) ? parser.value(view).toLower() : QStringLiteral("s");
    if (!views.contains(kind) && !times.contains(kind))
      return Fail(QStringLiteral("вид таблицы «%1» не известен: s, z, y, tdr-step, tdr-impulse или tdr-bandpass")
                      .arg(parser.value(view)));
    line.TimeDomain = times.contains(kind);
    if ((parser.isSet(window) || parser.isSet(pad)) && !line.TimeDomain)
      return Fail(QStringLiteral("--window и --pad применяются только вместе с --view tdr-…"));
    if (line.TimeDomain) {
      line.Time.Mode = static_cast<TTimeMode>(times.indexOf(kind));
      if (parser.isSet(window)) {
        const std::optional<TWindow> w = ParseWindow(parser.value(window).toStdString());
        if (!w)
          return Fail(QStringLiteral("окно «%1» не известно: rect, hann, hamming, blackman или kaiser[:β], "
                                     "β от 0 до 50")
                          .arg(parser.value(window)));
        line.Time.Window = *w;
      }
      if (parser.isSet(pad)) {
        bool ok = false;
        const int factor = parser.value(pad).toInt(&ok);
        if (!ok || factor < 1 || factor > kMaxPad)
          return Fail(QStringLiteral("множитель дополнения нулями «%1» должен быть целым от 1 до %2")
                          .arg(parser.value(pad))
                          .arg(kMaxPad));
        line.Time.Pad = factor;
      }
    }
    if (names.size() != 1) return Fail(QStringLiteral("--csv ждёт одно имя файла данных"));
    line.Mode = TRunMode::Csv;
    line.Csv = parser.value(csv);
    line.View = line.TimeDomain ? 1u : static_cast<unsigned>(views.indexOf(kind)) + 1;
    line.File = names.first();
    return line;
  }
  if (names.size() > 1) return Fail(QStringLiteral("программа открывает один файл, а названо %1").arg(names.size()));
  if (!names.isEmpty()) line.File = names.first();
  return line;
}

QString HelpText() {
  return QStringLiteral(
      "Использование:\n"
      "  koldran [ФАЙЛ]\n"
      "  koldran --convert ВХОД ВЫХОД [--renormalize ОМ]\n"
      "  koldran --report s|z|y|vswr --pdf ОТЧЁТ.pdf ФАЙЛ\n"
      "  koldran --csv ТАБЛИЦА.csv [--view s|z|y] ФАЙЛ\n"
      "  koldran --csv ОТКЛИК.csv --view tdr-step|tdr-impulse|tdr-bandpass [--window ОКНО[:β]] [--pad N] ФАЙЛ\n"
      "\n"
      "Просмотр коэффициентов матриц цепи: таблицы S, Z и Y, графики и годограф S.\n"
      "Без параметров или с именем ФАЙЛА (.dev, .s1p, .s2p, .ts) открывает окно программы.\n"
      "\n"
      "Параметры:\n"
      "  -h, --help               показать эту справку и закончить работу\n"
      "  -v, --version            показать версию программы и закончить работу\n"
      "  --convert ВХОД ВЫХОД     переписать файл данных в другой формат без окна;\n"
      "                           формат выбирается по расширению: .dev, .s1p/.s2p или .ts\n"
      "  --renormalize ОМ         вместе с --convert: перенормировать данные к сопротивлению\n"
      "                           генератора ОМ перед записью\n"
      "  --report ВИД             напечатать отчёт без окна: s (S-матрица), z (Z-матрица),\n"
      "                           y (Y-матрица) или vswr (КСВ)\n"
      "  --pdf ОТЧЁТ.pdf          вместе с --report: файл PDF, в который пишется отчёт\n"
      "  --csv ТАБЛИЦА.csv        записать таблицу без окна в файл CSV: частота в МГц и по два\n"
      "                           числа на элемент, 9 значащих цифр, точка как десятичный знак;\n"
      "                           arg S = atan2(Im, Re) в градусах (±90 при Re S = 0); Z\n"
      "                           разомкнутого входа, Y короткозамкнутого и Z или Y вырожденной\n"
      "                           матрицы (в таблице 0) пишутся как inf\n"
      "  --view ВИД               вместе с --csv: s (|S| и arg S, по умолчанию), z (Re и Im Z, Ом)\n"
      "                           или y (Re и Im Y, См)\n"
      "                           tdr-step, tdr-impulse, tdr-bandpass: временная область - время\n"
      "                           в нс и переходная или импульсная характеристика каждого элемента\n"
      "                           (полосовая - модуль импульсной), для отражений в переходной и\n"
      "                           сопротивление Z = Rg(1 + ρ)/(1 - ρ), Ом\n"
      "  --window ОКНО[:β]        окно спектра: rect, hann, hamming, blackman или kaiser[:β]\n"
      "                           (по умолчанию kaiser:6); в режимах нижних частот - его правая половина\n"
      "  --pad N                  дополнение нулями: преобразование не короче N длин данных (1 … 64,\n"
      "                           по умолчанию 1)\n"
      "\n"
      "Код завершения: 0 - выполнено, 1 - ошибка (причина в стандартном потоке ошибок).\n"
      "Выходной файл либо записан целиком, либо не тронут.\n");
}

QString VersionText() { return QStringLiteral("koldran %1\n").arg(QStringLiteral(KOLDRAN_VERSION)); }

int RunConvert(const TCommandLine& line, QString& error) {
  const std::string out = LocalName(line.Out);
  if (TouchstonePortsFromName(out) < 0 && !line.Out.endsWith(QStringLiteral(".dev"), Qt::CaseInsensitive)) {
    error = QStringLiteral("Файл \"%1\" не записан: формат не виден по расширению "
                           "(нужно .dev, .s1p, .s2p или .ts).")
                .arg(line.Out);
    return 1;
  }
  const std::unique_ptr<TData> data = Load(line.In, error);
  if (!data) return 1;
  if (line.Renormalize) {
    const float oldRg = data->Rg;
    data->Rg = line.Ohms;
    FullRecalc(*data, oldRg);
  }
  return Written(SaveDataFile(*data, out), line.Out, error);
}

int RunReport(const TCommandLine& line, QString& error) {
  MainData = Load(line.File, error);
  if (!MainData) return 1;
  ModePrint = static_cast<std::uint16_t>(line.Report);
  QString why;
  const bool written = PrintReportToPdf(line.Pdf, line.Report, line.File, &why);
  MainData.reset();
  if (!written) {
    error = why.contains(line.Pdf) ? why : QStringLiteral("Файл \"%1\" не записан: %2").arg(line.Pdf, why);
    return 1;
  }
  return 0;
}

int RunCsv(const TCommandLine& line, QString& error) {
  const std::unique_ptr<TData> data = Load(line.File, error);
  if (!data) return 1;
  if (line.TimeDomain) return Written(WriteTimeDomainCsvFile(*data, line.Time, LocalName(line.Csv)), line.Csv, error);
  return Written(WriteCsvFile(*data, line.View, LocalName(line.Csv)), line.Csv, error);
}
