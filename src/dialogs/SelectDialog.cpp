/*
 * Builds the fixed-size new-data dialog, where two radio buttons choose a one-port or a two-port
 * and OK and Cancel close it. Clicking a button sets Count to 1 or 4, and the caller reads Count
 * after the dialog closes. Widget places are given in dialog units, which are derived from the
 * font's metrics.
 */
#include "dialogs/SelectDialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "data/Data.h"
#include "ui/DialogUnits.h"
#include "ui/Translated.h"

TSelectDialog::TSelectDialog(QWidget* AParent, const char* name) : QDialog(AParent) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(TrQ("Новые данные"));
  setAccessibleName(windowTitle());
  setFont(HelvDialogFont());
  // Every size and rectangle below is converted through these units, so the layout grows and
  // shrinks with the font set just above.
  const TDialogUnits du = DialogUnitsOf(QFontMetrics(font()));
  setFixedSize(du.Size(142, 69));

  GroupBox = new QGroupBox(this);
  GroupBox->setObjectName(QStringLiteral("id4203"));
  GroupBox->setGeometry(du.Rect(10, 5, 123, 31));
  PTButton1 = new QRadioButton(TrQ("Двуполюсник"), this);
  PTButton1->setObjectName(QStringLiteral("id4200"));
  PTButton1->setGeometry(du.Rect(35, 10, 74, 10));
  PTButton2 = new QRadioButton(TrQ("Четырехполюсник"), this);
  PTButton2->setObjectName(QStringLiteral("id4201"));
  PTButton2->setGeometry(du.Rect(35, 22, 76, 10));

  auto* ok = new QPushButton(TrQ("&Ввод"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setGeometry(du.Rect(7, 45, 58, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(TrQ("&Отказ"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  cancel->setGeometry(du.Rect(80, 45, 54, 14));

  connect(PTButton1, &QRadioButton::clicked, this, &TSelectDialog::HandleOne);
  connect(PTButton2, &QRadioButton::clicked, this, &TSelectDialog::HandleTwo);
  connect(ok, &QPushButton::clicked, this, &TSelectDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &TSelectDialog::reject);
}

void TSelectDialog::HandleOne() {
  // Both buttons are set explicitly, so the checked state always agrees with Count.
  PTButton1->setChecked(true);
  PTButton2->setChecked(false);
  Count = 1;
}

void TSelectDialog::HandleTwo() {
  PTButton2->setChecked(true);
  PTButton1->setChecked(false);
  Count = 4;
}

bool TSelectDialog::CanClose() { return true; }

// Closing with OK goes through CanClose, so a check added there can keep the dialog open.
void TSelectDialog::accept() {
  if (CanClose()) QDialog::accept();
}
