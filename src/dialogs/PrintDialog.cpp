/*
 * Builds the print selection dialog with fixed pixel geometry worked out from dialog units through
 * DialogUnitsToPixels. The radio buttons are not auto-exclusive; each click reaches a handler that
 * calls Choose, which checks only the clicked button and writes Mode straight away. OK and Cancel
 * are tool buttons showing standard icons, and keyPressEvent sends Enter or Return to one of them.
 */
#include "dialogs/PrintDialog.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QRadioButton>
#include <QStyle>

#include "data/Data.h"
#include "ui/Translated.h"

QRect DialogUnitsToPixels(const QFontMetrics& metrics, int x, int y, int w, int h) {
  // Average width of the Latin letters and the full character height, as the
  // dialog base units are taken from the dialog font.
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Dividing the width of the 52 letters by 52 gives the mean letter width: 312 pixels in all
  // gives 6.0.
  const double baseX = metrics.horizontalAdvance(letters) / 52.0;
  const double baseY = metrics.height();
  // x and width count quarters of baseX, y and height eighths of baseY, rounded to nearest: with
  // baseX 6, 10 units become 15 pixels.
  auto px = [&](int v) { return static_cast<int>(v * baseX / 4.0 + 0.5); };
  auto py = [&](int v) { return static_cast<int>(v * baseY / 8.0 + 0.5); };
  return QRect(px(x), py(y), px(w), py(h));
}

TPrint::TPrint(QWidget* parent, bool plotReport, unsigned mode) : QDialog(parent), Mode(mode) {
  setWindowTitle(TrQ("Печать матриц цепи"));
  setAccessibleName(windowTitle());
  setObjectName(QStringLiteral("Print"));
  const QFontMetrics fm(font());
  auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
    w->setGeometry(DialogUnitsToPixels(fm, x, y, cx, cy));
  };
  // "График" takes one more row of 16 units below "КСВ".
  const int extra = plotReport ? 16 : 0;
  // The dialog is 101 by 112 units, or 128 units high when the "График" row is added.
  setFixedSize(DialogUnitsToPixels(fm, 0, 0, 101, 112 + extra).size());

  GroupBox = new QGroupBox(this);
  GroupBox->setAccessibleName(TrQ("Вид отчёта"));
  place(GroupBox, 13, 7, 78, 71 + extra);

  struct Choice {
    QRadioButton** member;
    const char* text;
    int x, y, w, h;
    void (TPrint::*handler)();
  };
  // Each entry gives the member to fill, the text, the geometry in dialog units and the click
  // handler for one report kind.
  const Choice choices[] = {
      {&PTButton1, N_("S - матрица"), 27, 14, 50, 10, &TPrint::HandleOne},
      {&PTButton2, N_("Z - матрица"), 28, 30, 52, 10, &TPrint::HandleTwo},
      {&PTButton3, N_("Y - матрица"), 28, 47, 50, 10, &TPrint::HandleThree},
      {&PTButton4, N_("КСВ"), 28, 63, 51, 10, &TPrint::HandleFour},
  };
  const Choice plotChoice{&PTButton5, N_("График"), 28, 79, 51, 10, &TPrint::HandleFive};
  auto addChoice = [&](const Choice& c) {
    auto* button = new QRadioButton(TrQ(c.text), this);
    button->setAccessibleName(button->text());
    // Exclusivity is kept by the handlers, so no button is marked at open.
    button->setAutoExclusive(false);
    place(button, c.x, c.y, c.w, c.h);
    connect(button, &QRadioButton::clicked, this, c.handler);
    *c.member = button;
  };
  for (const Choice& c : choices) addChoice(c);
  // Without a plot report PTButton5 stays null, and Choose skips it.
  if (plotReport) addChoice(plotChoice);

  auto pictureButton = [&](QStyle::StandardPixmap image, const QString& text, int x) {
    auto* button = new QToolButton(this);
    button->setIcon(style()->standardIcon(image));
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    // The picture buttons sit under the group box, shifted down by the extra row when there is
    // one.
    place(button, x, 83 + extra, 32, 20);
    return button;
  };
  OkButton = pictureButton(QStyle::SP_DialogOkButton, QStringLiteral("OK"), 13);
  connect(OkButton, &QToolButton::clicked, this, &QDialog::accept);
  CancelButton = pictureButton(QStyle::SP_DialogCancelButton, TrQ("Отмена"), 62);
  connect(CancelButton, &QToolButton::clicked, this, &QDialog::reject);
}

void TPrint::Choose(unsigned mode) {
  QRadioButton* buttons[] = {PTButton1, PTButton2, PTButton3, PTButton4, PTButton5};
  // Button i+1 is checked only when it equals mode, so every other existing button is unchecked.
  for (unsigned i = 0; i < 5; ++i)
    if (buttons[i]) buttons[i]->setChecked(i + 1 == mode);
  Mode = mode;
}

void TPrint::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter on the Cancel button cancels; anywhere else it confirms.
    (CancelButton->hasFocus() ? CancelButton : OkButton)->click();
    return;
  }
  // Other keys, Escape among them, keep the standard dialog handling.
  QDialog::keyPressEvent(event);
}
