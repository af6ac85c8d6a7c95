/*
 * Builds the fixed-size about box. It has two sunken panels, the program icon, name and purpose,
 * three translated lines of features, the version and an OK button that accepts the dialog.
 */
#include "dialogs/AboutDialog.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/DialogUnits.h"
#include "ui/Translated.h"
#include "ui/Version.h"

TAboutDialog::TAboutDialog(QWidget* AParent, const char* name) : QDialog(AParent) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(TrQ("Информация"));
  setAccessibleName(windowTitle());
  setFont(HelvDialogFont());
  // Sizes and positions are in dialog units, converted with the metrics of the font set just
  // before, so the layout scales with that font.
  const TDialogUnits du = DialogUnitsOf(QFontMetrics(font()));
  setFixedSize(du.Size(200, 122));

  // 101 groups the name and the purpose, 102 the further lines.
  auto* top = new QFrame(this);
  top->setObjectName(QStringLiteral("id101"));
  top->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  top->setGeometry(du.Rect(6, 6, 188, 44));
  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("id102"));
  bottom->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bottom->setGeometry(du.Rect(6, 54, 188, 40));

  auto* icon = new QLabel(this);
  // The icon is rendered at 32×32 pixels from the resources; its position is in dialog units, but
  // its 34×34 size is in plain pixels.
  icon->setPixmap(QIcon(QStringLiteral(":/koldran.svg")).pixmap(32, 32));
  icon->setAccessibleName(QStringLiteral("Koldran"));
  icon->setGeometry(du.X(12), du.Y(10), 34, 34);

  QFont nameFont = font();
  nameFont.setPointSize(12);
  nameFont.setBold(true);
  // The spaced program name is shown as written, untranslated, in a 12-point bold copy of the
  // dialog font.
  auto* title = new QLabel(QStringLiteral("K o l d r a n"), this);
  title->setFont(nameFont);
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(du.Rect(40, 10, 148, 16));

  auto* purpose = new QLabel(TrQ("Программа просмотра коэффициентов  матриц цепи."), this);
  purpose->setAlignment(Qt::AlignCenter);
  purpose->setGeometry(du.Rect(8, 34, 184, 10));

  // N_ only marks the texts; TrQ translates each one when its label is made.
  const char* lines[] = {
      N_("Таблицы S, Z и Y, графики и годограф S,"),
      N_("перенормировка, файлы .dev и Touchstone,"),
      N_("данные от сервера расчёта по D-Bus."),
  };
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(TrQ(lines[i]), this);
    label->setAlignment(Qt::AlignCenter);
    // The rows start at 58 and step by 11 units (58, 69, 80), so the last one ends at 90, inside
    // the lower panel that spans 54 to 94.
    label->setGeometry(du.Rect(8, 58 + 11 * i, 184, 10));
  }

  auto* version = new QLabel(TrQ("Версия %1").arg(ProgramVersion()), this);
  version->setObjectName(QStringLiteral("version"));
  version->setGeometry(du.Rect(8, 103, 64, 10));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("id1"));
  // As the default button, OK is pressed by Enter.
  ok->setDefault(true);
  ok->setGeometry(du.Rect(75, 101, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
