/*
 * Asks for a new reference resistance and renormalises the data set to it. The constructor lays
 * out the field in dialog units and fills it with the current Rg. accept goes through CanClose: it
 * parses the text and refuses a value that is not positive and finite with a warning, leaving the
 * dialog open. Otherwise it stores the new Rg and calls FullRecalc with the old one.
 */
#include "dialogs/ChangeBase.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

#include "calc/Conversions.h"
#include "calc/Renorm.h"
#include "data/Data.h"
#include "text/Format.h"
#include "ui/DialogUnits.h"
#include "ui/Translated.h"

TChangeBase::TChangeBase(QWidget* AParent, TData* data, const char* name) : QDialog(AParent), Data(data) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(TrQ("Перенормировка"));
  setAccessibleName(windowTitle());
  setFont(HelvDialogFont());
  const TDialogUnits du = DialogUnitsOf(QFontMetrics(font()));
  setFixedSize(du.Size(171, 77));

  auto* frame = new QFrame(this);  // 103: shaded frame around the field
  frame->setObjectName(QStringLiteral("id103"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(du.Rect(8, 16, 155, 24));
  auto* rule = new QFrame(this);  // 104: line above the buttons
  rule->setObjectName(QStringLiteral("id104"));
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  rule->setGeometry(du.Rect(1, 46, 168, 2));

  auto* prompt = new QLabel(TrQ("Введите нормировочное сопротивление"), this);
  prompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  prompt->setGeometry(du.Rect(8, 8, 155, 8));
  auto* label = new QLabel(QStringLiteral("Rg = "), this);
  label->setGeometry(du.Rect(40, 23, 23, 8));
  PInputBase = new QLineEdit(this);
  PInputBase->setObjectName(QStringLiteral("id6823"));
  PInputBase->setAccessibleName(TrQ("Rg, Ом"));
  // At most 9 characters can be typed, so " 75.000" fits.
  PInputBase->setMaxLength(9);
  PInputBase->setGeometry(du.Rect(64, 21, 34, 12));
  label->setBuddy(PInputBase);
  auto* unit = new QLabel(TrQ("Ом"), this);
  unit->setGeometry(du.Rect(101, 24, 16, 8));

  auto* ok = new QPushButton(TrQ("&Перенормировка"), this);
  ok->setObjectName(QStringLiteral("id1"));
  ok->setGeometry(du.Rect(8, 57, 72, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(TrQ("&Отказ"), this);
  cancel->setObjectName(QStringLiteral("id2"));
  cancel->setGeometry(du.Rect(98, 57, 42, 14));
  connect(ok, &QPushButton::clicked, this, &TChangeBase::accept);
  connect(cancel, &QPushButton::clicked, this, &TChangeBase::reject);

  // The field shows the reference resistance in force, "%7.3f" (75 → " 75.000").
  if (Data) PInputBase->setText(QString::fromStdString(Sprintf("%7.3f", double(Data->Rg))));
  // Focus and selection on the field let a typed value replace the old text at once.
  PInputBase->setFocus();
  PInputBase->selectAll();
}

bool TChangeBase::CanClose() {
  if (!Data) return false;
  // Only the first 14 characters are taken; the field's limit of 9 keeps the text shorter anyway.
  const QByteArray EditField = PInputBase->text().left(14).toUtf8();
  const float OldRg = Data->Rg;
  // Narrowed to float, the type of Rg.
  const float Rg = static_cast<float>(ReadNumber(EditField.constData()));
  // A value too large for a float becomes infinite and is refused like 0.
  if (!(Rg > 0.0f) || !std::isfinite(Rg)) {
    QMessageBox box(QMessageBox::Warning, TrQ("Перенормировка"), TrQ("Сопротивление генератора \n должно быть > 0"), QMessageBox::Ok, this);
    box.exec();
    return false;
  }
  // FullRecalc reads the new value from the data set and takes the old one.
  Data->Rg = Rg;
  FullRecalc(*Data, OldRg);
  return true;
}

// While CanClose refuses, the dialog stays open; without a data set it always refuses, so only
// "Отказ" closes the dialog.
void TChangeBase::accept() {
  if (CanClose()) QDialog::accept();
}
