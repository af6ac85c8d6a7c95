// Dialog geometry shared by every dialog: templates are measured in dialog
// units of the dialogs' own font.
#pragma once

#include <QRect>
#include <QSize>

// A dialog template measured in dialog units: 1/4 of the average character
// width horizontally, 1/8 of the character height vertically, of the dialog font.
struct TDialogUnits {
  int AveCharWidth = 6;  // pixels
  int CharHeight = 13;   // pixels
  int X(int du) const { return du * AveCharWidth / 4; }
  int Y(int du) const { return du * CharHeight / 8; }
  QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
  QSize Size(int w, int h) const { return QSize(X(w), Y(h)); }
};

class QFont;
class QFontMetrics;
// Dialog units of a dialog font: the average width of the 52 Latin letters
// (rounded to whole pixels) and the character height.
TDialogUnits DialogUnitsOf(const QFontMetrics& metrics);
// The dialogs' font: the nearest sans face to "Helv", 8 points.
QFont HelvDialogFont();
