/*
 * Derives a font's dialog units from its metrics and supplies the dialogs' 8-point sans font.
 */
#include "ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

TDialogUnits DialogUnitsOf(const QFontMetrics& metrics) {
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  TDialogUnits units;
  // This rounds the width of all 52 letters divided by 52: 338 px gives 338/26 = 13, then (13+1)/2
  // = 7, since 6.5 rounds up.
  units.AveCharWidth = (letters / 26 + 1) / 2;
  units.CharHeight = metrics.height();
  return units;
}

QFont HelvDialogFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}
