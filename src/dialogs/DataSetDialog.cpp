/*
 * Lists the data sets of a sweep file as numbered lines and reports which one was chosen.
 * ChooseDataSet skips the dialog when there are no sets, runs it modally and turns the selected
 * row into a number from 1, or 0 on cancel.
 */
#include "dialogs/DataSetDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogUnits.h"
#include "ui/Translated.h"

TDataSetDialog::TDataSetDialog(QWidget* parent, const QString& file, const std::vector<std::string>& sets)
    : QDialog(parent) {
  setObjectName(QStringLiteral("DataSetDialog"));
  setWindowTitle(TrQ("Выбор набора данных"));
  setAccessibleName(windowTitle());
  setFont(HelvDialogFont());
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(TrQ("Файл «%1» содержит несколько наборов данных (развёртка по параметру). "
                               "Выберите набор:")
                               .arg(file),
                           this);
  label->setWordWrap(true);
  layout->addWidget(label);
  List = new QListWidget(this);
  List->setObjectName(QStringLiteral("Sets"));
  for (std::size_t i = 0; i < sets.size(); ++i)
    List->addItem(QStringLiteral("%1) %2").arg(i + 1).arg(QString::fromStdString(sets[i])));
  // The first row is preselected, so Enter alone picks set 1.
  List->setCurrentRow(0);
  label->setBuddy(List);
  layout->addWidget(List);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(TrQ("&Ввод"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(TrQ("&Отказ"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("id2"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click makes the row current and accepts, so Chosen reports that row.
  connect(List, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  const TDialogUnits du = DialogUnitsOf(QFontMetrics(font()));
  // The start size of 200×150 dialog units is set after the layout; the dialog stays resizable.
  resize(du.Size(200, 150));
}

// currentRow is 0-based and −1 when no row is current, which gives 0, the same value as a cancel.
int TDataSetDialog::Chosen() const { return List->currentRow() + 1; }

int ChooseDataSet(QWidget* parent, const QString& file, const std::vector<std::string>& sets) {
  if (sets.empty()) return 0;
  TDataSetDialog dialog(parent, file, sets);
  // exec blocks until the dialog closes; on rejection the selection is ignored.
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : 0;
}
