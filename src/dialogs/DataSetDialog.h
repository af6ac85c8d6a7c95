// "Выбор набора данных": a file from a parameter sweep (CITI, MDIF) holds
// several data sets; the dialog lists them by the values of their outer
// variables and returns the one chosen.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class TDataSetDialog : public QDialog {
  Q_OBJECT
 public:
  // `file` is the name shown, `sets` the sets in the file's order.
  TDataSetDialog(QWidget* parent, const QString& file, const std::vector<std::string>& sets);
  // The set chosen, from 1 (the first one until another is selected).
  int Chosen() const;

 private:
  QListWidget* List;
};

// Shows the dialog; the set chosen (from 1), or 0 when the user cancelled.
int ChooseDataSet(QWidget* parent, const QString& file, const std::vector<std::string>& sets);
