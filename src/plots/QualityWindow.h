// The window "Качество данных": the passivity, reciprocity and causality of
// the document's data set (calc/Quality.h) in per cent with their grades in
// words and colour, the lines that fail (frequency, σmax, |Sij − Sji|), the
// plots σmax(f) and the reciprocity error against frequency, and the
// buttons of the three mending commands (the frame carries them out, one
// undo step each). Everything is worked out again whenever the data set
// changes or is replaced.
#pragma once

#include <QWidget>

#include <vector>

#include "calc/Quality.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class TDocument;
class TQualityPlot;

class TQualityWindow : public QWidget {
  Q_OBJECT
 public:
  // At most this many failing lines are listed; the count says how many fail.
  static constexpr int kListedLines = 1000;

  TQualityWindow(QWidget* parent, TDocument& document);

  // The metrics shown now (of the data set when it last changed).
  const TQuality& Quality() const { return Shown; }
  bool HasData() const { return Valid; }
  // The grade label of metric 0 passivity, 1 reciprocity, 2 causality.
  QLabel* GradeLabel(int metric) const { return Grades[metric]; }
  QTableWidget* FailingList() const { return Failing; }
  TQualityPlot* SigmaPlot() const { return Sigma; }
  TQualityPlot* ReciprocityPlot() const { return Reciprocity; }

  // The metrics, list and plots anew from the document's data set.
  void Refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowMetric(int metric, const QString& value, const QString& grade, TQualityGrade level, bool defined);

  TDocument& Doc;
  TQuality Shown;
  bool Valid = false;
  QLabel* Values[3] = {};
  QLabel* Grades[3] = {};
  QLabel* FailCount = nullptr;
  QTableWidget* Failing = nullptr;
  TQualityPlot* Sigma = nullptr;
  TQualityPlot* Reciprocity = nullptr;
  QWidget* ReciprocityPart = nullptr;
  QGridLayout* Buttons = nullptr;
  std::vector<QPushButton*> MendButtons;
  bool ButtonsStacked = false;  // the plot with its title: hidden for a one-port
};
