// The plot selection dialog "Конфигурация графиков": which curves (matrix
// elements) of a plot window are drawn. Every change acts on the window's
// series at once.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class TBasePlot;

class TPlotsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPlotsDlg(TBasePlot* parent);

  QListWidget* PList1;   // 3081 "Существующие": every series
  QListWidget* PList2;   // 3082 "Отображаемые": the series drawn
  QPushButton* PButton1; // 3083 add
  QPushButton* PButton2; // 3084 remove
  QLabel* PText;         // 3085 instruction

  // Adds the series selected in PList1 to the drawn ones.
  void IdAdd();
  // Removes the series selected in PList2 from the drawn ones.
  void IdRemove();
  // Series index of a name: "1.1" 0, "1.2" 1, "2.1" 2, "2.2" 3, anything else 0.
  static int GetName(const QString& text);

 private:
  TBasePlot* PlotWindow;
};
