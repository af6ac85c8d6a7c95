// Program entry: koldran [FILE]
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <clocale>

#include "shell/App.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // printf and number reading use the decimal point
  QApplication::setOrganizationName(QStringLiteral("koldran"));
  QApplication::setApplicationName(QStringLiteral("koldran"));
  // The program speaks Russian: the standard dialogs and buttons too, when
  // Qt's own translations are installed.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  const QStringList args = QApplication::arguments();
  TTestApp koldran;
  koldran.InitMainWindow(args.size() > 1 ? args.at(1) : QString());
  return app.exec();
}
