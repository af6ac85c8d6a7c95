// "Таблица меток": a window listing every marker of a plot window with its
// frequency and, per matrix element, the plot's quantity, |S| in dB and
// arg S; for the reflection elements also the standing-wave ratio and the
// impedance R + jX at the data set's Rg. Under each marker's row, one row per
// reference data set, named by its file, gives the same values for the
// reference (renormalised to the current Rg) at its line nearest the
// marker's frequency. Ctrl+C copies the chosen rows (all rows when none is
// chosen) as tab-separated text with the header line; a row clicked makes its
// marker the active one, and the rows of the active marker stay chosen as the
// markers move.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class QTableWidget;
class TBasePlot;
class TData;

// The header line, then per marker of `plot` one line of cells and one for
// each reference data set (as the window shows them), with the marker
// number each line belongs to; only the header when the plot has no marker.
// The references are read from the series the plot keeps for painting them
// (built when missing); a marker step costs a binary search per reference.
struct TMarkerTableRows {
  std::vector<QStringList> Cells;  // the header first
  std::vector<int> Markers;        // marker number of each line after the header
};
TMarkerTableRows MarkerTableRows(TBasePlot& plot, const TData& data);
// Only the cells.
std::vector<QStringList> MarkerTableCells(TBasePlot& plot, const TData& data);

class TMarkerTable : public QWidget {
  Q_OBJECT
 public:
  explicit TMarkerTable(QWidget* parent);

  // The plot window whose markers are listed (null: none). The list follows
  // it: read again as its markers or its document's data change, empty once
  // the window is gone.
  void SetPlot(TBasePlot* plot);
  TBasePlot* Plot() const { return PPlot; }
  // Refills the list from the plot's markers.
  void Fill();
  // Refills the list while the window is on screen; a hidden window is
  // refilled when it is shown again, so marker moves cost nothing meanwhile.
  void Refresh();
  // The chosen rows (all rows when none is chosen) with the header line, tab-separated.
  QString SelectedText() const;
  // Puts SelectedText on the clipboard.
  void CopyRows();

  QTableWidget* PTable = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  // Esc closes this window (elsewhere it asks whether to quit the program).
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QPointer<TBasePlot> PPlot;
  std::vector<QMetaObject::Connection> Followed;  // to the plot and its document
  std::vector<int> RowNumbers;  // marker number of each row (a reference's row: its marker's)
  bool Filling = false;
  bool Stale = false;  // the markers changed while the window was hidden
};
