// The scale dialog "Ввод пределов для графика": the four axis limits of the
// active plot, exchanged through the Machtab record.
#pragma once

#include <QDialog>

class TMachtabDlg : public QDialog {
  Q_OBJECT
 public:
  // `activeChild` is the plot window the limits belong to (its title goes
  // into the caption; it receives UM_CHANGEMACHTAB when the limits are valid).
  TMachtabDlg(QWidget* parent, QWidget* activeChild);
};
