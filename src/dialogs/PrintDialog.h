// The print selection dialog "Печать матриц цепи": four radio buttons choose
// the report kind held in Mode (1 S, 2 Z, 3 Y, 4 КСВ); while a plot
// window is open a fifth, "График" (5), prints that plot with its markers.
#pragma once

#include <QDialog>
#include <QRect>

class QFontMetrics;
class QGroupBox;
class QKeyEvent;
class QToolButton;
class QRadioButton;

// A rectangle given in dialog units (1/4 of the average character width and
// 1/8 of the character height of the dialog font) converted to pixels.
QRect DialogUnitsToPixels(const QFontMetrics& metrics, int x, int y, int w, int h);

class TPrint : public QDialog {
  Q_OBJECT
 public:
  // With `plotReport` the dialog is a row taller and offers "График" too.
  // `mode`: the report kind chosen before (no button is marked for it).
  explicit TPrint(QWidget* parent = nullptr, bool plotReport = false, unsigned mode = 0);

  // The report kind: the one chosen before until a button is clicked.
  unsigned Mode = 0;
  QRadioButton* PTButton1;  // "S - матрица", Mode 1
  QRadioButton* PTButton2;  // "Z - матрица", Mode 2
  QRadioButton* PTButton3;  // "Y - матрица", Mode 3
  QRadioButton* PTButton4;  // "КСВ", Mode 4
  QRadioButton* PTButton5 = nullptr;  // "График", Mode 5 (only with a plot to print)
  QGroupBox* GroupBox;
  // Picture buttons: the standard image above the text.
  QToolButton* OkButton;
  QToolButton* CancelButton;

 protected:
  // Enter confirms, as on the default button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Checks button `mode` alone and sets Mode at once, so the choice
  // stays in force even when the dialog is cancelled afterwards.
  void Choose(unsigned mode);
  void HandleOne() { Choose(1); }
  void HandleTwo() { Choose(2); }
  void HandleThree() { Choose(3); }
  void HandleFour() { Choose(4); }
  void HandleFive() { Choose(5); }
};
