// Line editors: one frequency line of the data set shown and typed in the
// form the table shows (S as magnitude and angle, Z or Y as real and
// imaginary parts). TEditLine edits a two-port line, TOnePortLineEditor a one-port line.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class TData;
class QPushButton;

// Dialog base units of a font: the average character width and the
// character height in pixels. One dialog unit is a quarter of the first
// horizontally and an eighth of the second vertically.
QSize DialogBaseUnits(const QFont& font);
// A rectangle given in dialog units, in pixels (rounded as MulDiv rounds).
QRect MapDialogRect(const QRect& dialogUnits, QSize baseUnits);
// The font of the dialogs (8-point "Helv" mapped to the nearest sans face)
// is HelvDialogFont() of ui/DialogUnits.h.

// Text of one value or frequency field: "%7.4f", with −0 shown as 0.
QString FieldText(double value);
// Angle of an S element in degrees for the editors: atan2(im, re)·180/π,
// 0 when both parts are exactly 0.
double EditorAngle(double re, double im);

// Common part of both editors: `Elements` elements, two value fields each.
class TLineEditor : public QDialog {
  Q_OBJECT
 public:
  // The data set edited (null: none, nothing is shown or stored).
  TData* Data;
  // Index of the edited line in the data set.
  unsigned nIndex;
  // The view the table shows: 1 = S, 2 = Z, 3 = Y.
  unsigned ModeView;

  QLineEdit* PInputFrequency = nullptr;
  // Value fields in the order 11 first, 11 second, 12 first, … (two per element).
  std::vector<QLineEdit*> Inputs;
  // Row labels, same order.
  std::vector<QLabel*> Labels;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // Fills caption, labels and fields from the line.
  void SetupWindow();
  // Reads the fields and stores the line; false (with a message, nothing
  // stored) when the typed values have no finite S.
  bool CanClose();

  void accept() override;

 protected:
  TLineEditor(QWidget* parent, TData* data, const char* name, unsigned nInd, unsigned modeView, int elements);
  // Lays out the controls from the dialog template (dialog units).
  struct TTemplate {
    QRect Dialog, FrequencyLabel, Frequencies, OkButton, CancelButton;
    std::vector<int> LabelRows, FieldRows;  // y of each row, dialog units
    std::vector<QRect> Frames;              // shaded frames
  };
  void Build(const TTemplate& t);

 private:
  // Reads field `i` as a float; false with a message when it is not finite.
  bool ReadField(QLineEdit* field, const QString& label, double& value);
  void Refuse(const QString& message);

  int Elements;
  QString InitialFrequency;
  std::vector<QString> InitialTexts;
};

// Two-port line editor (dialog "EditLine").
class TEditLine : public TLineEditor {
  Q_OBJECT
 public:
  TEditLine(QWidget* AParent, TData* data, const char* name, unsigned nInd, unsigned modeView);
  QLineEdit *PInput11, *PInput12, *PInput21, *PInput22, *PInput31, *PInput32, *PInput41, *PInput42;
  QLabel *PEdit11, *PEdit12, *PEdit21, *PEdit22, *PEdit31, *PEdit32, *PEdit41, *PEdit42;
};

// One-port line editor (dialog "EditTwoPorts").
class TOnePortLineEditor : public TLineEditor {
  Q_OBJECT
 public:
  TOnePortLineEditor(QWidget* AParent, TData* data, const char* name, unsigned nInd, unsigned modeView);
  QLineEdit *PInput11, *PInput12;
  QLabel *PEdit11, *PEdit12;
};
