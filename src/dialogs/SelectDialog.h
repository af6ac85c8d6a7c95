// The new-data dialog "SelectType": one-port or two-port.
#pragma once

#include <QDialog>

class QRadioButton;
class QGroupBox;

class TSelectDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TSelectDialog(QWidget* AParent, const char* name = "SelectType");

  // "&Ввод": always allows the dialog to close (the frame reads Count).
  bool CanClose();
  void accept() override;

  // The chosen element count: 1 one-port, 4 two-port (4 until a button is clicked).
  unsigned short Count = 4;

 private:
  void HandleOne();
  void HandleTwo();

  QRadioButton* PTButton1;  // 4200 "Двуполюсник"
  QRadioButton* PTButton2;  // 4201 "Четырехполюсник"
  QGroupBox* GroupBox;      // 4203
};
