// "Таблица меток": a window listing every marker of a plot window with its
// frequency and, per matrix element, the plot's quantity, |S| in dB and
// arg S; for the reflection elements also the standing-wave ratio and the
// impedance R + jX at the data set's Rg. Ctrl+C copies the chosen rows (all
// rows when none is chosen) as tab-separated text with the header line; a
// row clicked makes its marker the active one, and the row of the active
// marker stays chosen as the markers move.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class QTableWidget;
class TBasePlot;
class TData;

// The header line and one line of cells per marker of `plot` (as the
// window shows them); only the header when the plot has no marker.
std::vector<QStringList> MarkerTableCells(const TBasePlot& plot, const TData& data);

class TMarkerTable : public QWidget {
  Q_OBJECT
 public:
  explicit TMarkerTable(QWidget* parent);

  // The plot window whose markers are listed (null: none).
  void SetPlot(TBasePlot* plot);
  TBasePlot* Plot() const { return PPlot; }
  // Refills the list from the plot's markers.
  void Fill();
  // The chosen rows (all rows when none is chosen) with the header line, tab-separated.
  QString SelectedText() const;
  // Puts SelectedText on the clipboard.
  void CopyRows();

  QTableWidget* PTable = nullptr;

 private:
  QPointer<TBasePlot> PPlot;
  QMetaObject::Connection Changed;
  std::vector<int> RowNumbers;  // marker number of each row
  bool Filling = false;
};
