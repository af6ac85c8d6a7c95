// Program entry.
#include <QApplication>
#include <QLabel>
#include <clocale>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // printf and number reading use the decimal point
  QLabel placeholder(QStringLiteral("Просмотр коэффициентов матриц цепи"));
  placeholder.show();
  return app.exec();
}
