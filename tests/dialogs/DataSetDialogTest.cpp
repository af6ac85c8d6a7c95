// "Выбор набора данных": the sets of a parameter sweep listed by their outer
// values; the one chosen (from 1), or none when the user cancels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "dialogs/DataSetDialog.h"

namespace {

const std::vector<std::string> kSets{"C=1e-12", "C=2e-12", "C=4.7e-12"};

// Runs ChooseDataSet and lets `act` work on the dialog once it is shown.
int Choose(const std::function<void(QDialog&)>& act) {
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      timer.stop();
      act(*dialog);
    }
  });
  timer.start();
  return ChooseDataSet(nullptr, QStringLiteral("swept.mdf"), kSets);
}

}  // namespace

TEST(DataSetDialog, ListsTheSetsAndReturnsTheOneChosen) {
  TDataSetDialog dialog(nullptr, QStringLiteral("swept.mdf"), kSets);
  auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Sets"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "1) C=1e-12");
  EXPECT_EQ(list->item(2)->text(), "3) C=4.7e-12");
  EXPECT_EQ(dialog.Chosen(), 1);  // the first until another is picked

  EXPECT_EQ(Choose([](QDialog& d) {
              d.findChild<QListWidget*>(QStringLiteral("Sets"))->setCurrentRow(2);
              d.findChild<QPushButton*>(QStringLiteral("id1"))->click();
            }),
            3);
  EXPECT_EQ(Choose([](QDialog& d) {
              d.findChild<QListWidget*>(QStringLiteral("Sets"))->setCurrentRow(1);
              d.findChild<QPushButton*>(QStringLiteral("id2"))->click();
            }),
            0);
  EXPECT_EQ(ChooseDataSet(nullptr, QStringLiteral("x"), {}), 0);
}
