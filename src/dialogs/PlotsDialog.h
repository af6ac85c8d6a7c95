// The plot selection dialog "Конфигурация графиков": which curves (matrix
// elements) of a plot window are drawn. Every change acts on the window's
// series at once.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

#include "data/PlotSeries.h"

class QLabel;
class TData;
class QListWidget;
class QPushButton;

// What the dialog edits: the series of one plot window, and that window as
// the dialog's parent. Plot windows implement it.
class TPlotSelection {
 public:
  virtual QWidget* SelectionWindow() = 0;
  virtual std::vector<TPlot>& SelectionSeries() = 0;
  // The data set the series show (null: none).
  virtual const TData* SelectionData() const = 0;
  // How many series the dialog lists, and the name of series n: the matrix
  // elements "1.1" … of the data set by default.
  virtual std::size_t SelectionCount();
  virtual QString SelectionName(std::size_t n);

 protected:
  ~TPlotSelection() = default;
};

class TPlotsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPlotsDlg(TPlotSelection* owner);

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
  std::vector<TPlot>& Plots;
  QStringList Names;  // of the series the dialog lists, by index
  // Series index of a listed name (GetName for names not listed).
  int IndexOf(const QString& text) const;
};
