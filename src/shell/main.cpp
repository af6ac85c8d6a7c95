// Program entry: koldran [FILE], or one of the command-line runs without a
// window (see shell/CommandLine.h).
#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <clocale>
#include <cstdio>
#include <memory>
#include <new>

#include "shell/App.h"
#include "shell/CommandLine.h"
#include "shell/Language.h"
#include "ui/FileNames.h"
#include "ui/Translated.h"

namespace {

// The arguments with names kept as their bytes (see FileNameFromBytes).
QStringList Arguments(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << FileNameFromBytes(QByteArray(argv[i]));
  return args;
}

// Texts are UTF-8; a file name in them goes out as its own bytes.
void Print(std::FILE* to, const QString& text) {
  std::fputs(FileNameBytes(text).constData(), to);
  std::fflush(to);
}

// In Russian the standard dialogs and buttons speak Russian too, when Qt's
// own translations are installed; in English they keep Qt's own texts.
void InstallQtTexts(QTranslator& texts) {
  if (CurrentLanguage() != TLanguage::Russian) return;
  if (texts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&texts);
}

// The runs without a window. Conversion needs no display at all; the report
// needs fonts, which the offscreen platform gives without a display.
int RunWithoutWindow(int argc, char** argv) {
  // Standard error carries the one line of the failure: the toolkit's notes
  // (no runtime folder, painter refusals) are left out.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) Print(stderr, text + QLatin1Char('\n'));
  });
  const TCommandLine line = ParseCommandLine(Arguments(argc, argv));
  std::unique_ptr<QCoreApplication> app;
  if (line.Mode == TRunMode::Report) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The report "График" paints a plot window, which needs the widgets.
    if (line.Report == kReportPlot) app = std::make_unique<QApplication>(argc, argv);
    else app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setApplicationName(QStringLiteral("koldran"));
  QString error;
  int status = 0;
  // Memory that cannot be had ends the run with its reason, never with an abort.
  try {
    switch (line.Mode) {
      case TRunMode::Help: Print(stdout, HelpText()); return 0;
      case TRunMode::Version: Print(stdout, VersionText()); return 0;
      case TRunMode::Convert: status = RunConvert(line, error); break;
      case TRunMode::Report: status = RunReport(line, error); break;
      case TRunMode::Csv: {
        QString notice;
        status = RunCsv(line, error, &notice);
        if (status == 0 && !notice.isEmpty()) Print(stderr, QStringLiteral("koldran: %1\n").arg(notice));
        break;
      }
      case TRunMode::Network: status = RunNetwork(line, error); break;
      case TRunMode::Check: {
        QString report;
        status = RunCheck(line, report, error);
        Print(stdout, report);
        if (status == 2) return 2;  // the verdict said it all
        break;
      }
      case TRunMode::Quality: {
        QString report;
        status = RunQuality(line, report, error);
        Print(stdout, report);
        if (status == 2) return 2;  // the grades said it all
        break;
      }
      case TRunMode::Stats: {
        QString notice;
        status = RunStats(line, error, &notice);
        if (!notice.isEmpty()) Print(stderr, QStringLiteral("koldran: %1\n").arg(notice));
        break;
      }
      case TRunMode::Error: status = 1; error = line.Message; break;
      case TRunMode::Window: break;
    }
  } catch (const std::bad_alloc&) {
    status = 1;
    error = TrQ("не хватает памяти.");
  }
  if (status != 0) Print(stderr, QStringLiteral("koldran: %1\n").arg(error));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The language comes first: every message after this point is in it. A
  // --lang of no known language is refused in the setting's or the desktop's.
  const TLanguageOption language = TakeLanguageOption(argc, argv);
  SetLanguage(ChooseLanguage(language));
  if (language.Unknown) {
    Print(stderr, QStringLiteral("koldran: %1\n").arg(language.Error()));
    return 1;
  }
  if (WantsNoWindow(Arguments(argc, argv))) return RunWithoutWindow(argc, argv);

  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // printf and number reading use the decimal point
  QApplication::setApplicationName(QStringLiteral("koldran"));
  QTranslator qtTexts;
  InstallQtTexts(qtTexts);
  // The toolkit has taken its own options (-platform, -style …) out of argv by now.
  const TCommandLine line = ParseCommandLine(Arguments(argc, argv));
  if (line.Mode != TRunMode::Window) {
    Print(stderr, QStringLiteral("koldran: %1\n").arg(line.Message));
    return 1;
  }
  TTestApp koldran;
  koldran.InitMainWindow(line.File, line.DataSet);
  return app.exec();
}
