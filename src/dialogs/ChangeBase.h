// The renormalisation dialog "ChangeBase": a new reference resistance, ohms,
// applied to the whole data set before the dialog closes.
#pragma once

#include <QDialog>

class QLineEdit;
class TData;

class TChangeBase : public QDialog {
  Q_OBJECT
 public:
  // Renormalises `data` (null: nothing to renormalise).
  TChangeBase(QWidget* AParent, TData* data, const char* name = "ChangeBase");

  // Reads the field; refuses a value that is not a finite number above 0 ohms
  // with a message and keeps the data set; otherwise stores it as Rg and
  // renormalises every line.
  bool CanClose();
  void accept() override;

  QLineEdit* PInputBase;  // 6823

 private:
  TData* Data;
};
