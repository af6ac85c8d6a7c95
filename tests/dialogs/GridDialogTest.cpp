// "Привести к сетке": the typed linear grid is read whole or refused with a
// message (the dialog staying open); the file choice needs a name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include "dialogs/GridDialog.h"

namespace {

// Runs CanClose and answers the message box it may show; the box's text, or
// an empty text when none appeared.
QString CanCloseMessage(TGridDialog& dialog, bool& result) {
  QString text;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      box->accept();
    }
  });
  timer.start();
  result = dialog.CanClose();
  return text;
}

}  // namespace

TEST(GridDialog, TypedGridIsReadOrRefusedWithTheReason) {
  TGridDialog dialog(nullptr, 500.0, 1500.0, 101);
  EXPECT_TRUE(dialog.PFromFile->isChecked());
  EXPECT_FALSE(dialog.PStart->isEnabled());
  EXPECT_EQ(dialog.PStart->text(), "500");
  EXPECT_EQ(dialog.PPoints->text(), "101");
  bool ok = true;
  // The file choice without a name.
  EXPECT_EQ(CanCloseMessage(dialog, ok), "Файл сетки не выбран.");
  EXPECT_FALSE(ok);

  dialog.PLinear->setChecked(true);
  EXPECT_TRUE(dialog.PStart->isEnabled());
  EXPECT_FALSE(dialog.PFile->isEnabled());
  struct TCase {
    const char *Start, *Stop, *Points, *Message;
  };
  const TCase refused[] = {
      {"500", "1500", "2.5", "\"2.5\" не число."},
      {"5OO", "1500", "3", "\"5OO\" не число."},
      {"1500", "500", "3", "Конец сетки (500 МГц) должен быть больше начала (1500 МГц)."},
      {"500", "1500", "0", "Число точек сетки должно быть от 1 до 10000000."},
  };
  for (const TCase& c : refused) {
    dialog.PStart->setText(c.Start);
    dialog.PStop->setText(c.Stop);
    dialog.PPoints->setText(c.Points);
    EXPECT_EQ(CanCloseMessage(dialog, ok), QString::fromUtf8(c.Message)) << c.Start << " " << c.Points;
    EXPECT_FALSE(ok);
  }
  // A decimal comma reads as a point.
  dialog.PStart->setText("0,5");
  dialog.PStop->setText("1.5");
  dialog.PPoints->setText("3");
  EXPECT_EQ(CanCloseMessage(dialog, ok), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(dialog.Grid(), (std::vector<double>{0.5e6, 1.0e6, 1.5e6}));
  EXPECT_EQ(dialog.GridText(), "Приведение к сетке 0,5…1.5 МГц (точек: 3)");
}
