// Program entry: koldran [FILE]
#include <QApplication>
#include <QStringList>
#include <clocale>

#include "shell/App.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // printf and number reading use the decimal point
  QApplication::setApplicationName(QStringLiteral("koldran"));
  const QStringList args = QApplication::arguments();
  TTestApp koldran;
  koldran.InitMainWindow(args.size() > 1 ? args.at(1) : QString());
  return app.exec();
}
