// "Привести к сетке": the frequencies the data set is resampled onto, either
// those of another data file or a typed linear grid (start, stop in MHz,
// number of points).
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QRadioButton;

class TGridDialog : public QDialog {
  Q_OBJECT
 public:
  // The typed grid starts as the current data set's: first and last
  // frequency (MHz) and its number of lines.
  TGridDialog(QWidget* parent, double start, double stop, long long points);

  // Lets the user pick the grid's file ("&Обзор ..."); an empty name when cancelled.
  std::function<QString()> ChooseFile;

  // With the file chosen: its path; otherwise the typed grid, checked.
  bool UsesFile() const;
  QString FilePath() const;
  const std::vector<double>& Grid() const { return PGrid; }  // hertz
  // The typed grid in words for the status line: start, stop, points.
  QString GridText() const;

  // Refuses (with a message, the dialog staying open) an empty file name or
  // a typed grid that is no grid; reads the typed grid into Grid().
  bool CanClose();
  void accept() override;

  QRadioButton* PFromFile;
  QRadioButton* PLinear;
  QLineEdit* PFile;
  QLineEdit* PStart;
  QLineEdit* PStop;
  QLineEdit* PPoints;

 private:
  std::vector<double> PGrid;
};
