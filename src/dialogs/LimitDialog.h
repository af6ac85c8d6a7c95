// "Линии допуска": the limit lines of one plot window as a table, one
// segment per row — element, upper or lower, f1 and y1, f2 and y2 (MHz and
// the plot's unit) — with rows added and removed, and the list loaded from
// or saved to a limits file. The dialog is handed the whole mask (every
// quantity): the rows are the segments of its plot, the others are kept as
// they are, loaded whole from a file and saved with the rows.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "calc/LimitLines.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TLimitDialog : public QDialog {
  Q_OBJECT
 public:
  // `quantity`: the plot's, which every row has; `elements`: 1 for a
  // one-port (S11 only), 4 for a two-port; `mask`: every segment, the rows
  // being those of `quantity` on an element of the data.
  TLimitDialog(QWidget* parent, TLimitQuantity quantity, unsigned elements, const TLimitLines& mask);

  // The whole mask as accepted (valid once the dialog was accepted): the
  // segments of the other plots, with the rows where the plot's segments stood.
  const TLimitLines& Lines() const { return Accepted; }
  // The segments that are no rows (other quantities, elements the data lack).
  const TLimitLines& Others() const { return Kept; }

  // The rows read and checked: the segments, or none with the message (naming
  // the row and the column) in `error`; `row` and `column` then point at the
  // cell to correct.
  std::optional<TLimitLines> ReadRows(QString& error, int& row, int& column) const;
  // Replaces the rows by `lines`.
  void SetRows(const TLimitLines& lines);
  // Appends a row: a copy of the last one moved to its right, or a first one.
  void AddRow();
  void RemoveRow();
  // Reads a limits file as the whole mask; false with the reason in `error`.
  // Segments of another quantity or of an element the data set does not have
  // are kept beside the rows, and `note` says how many.
  bool LoadFrom(const QString& path, QString& error, QString& note);
  // Writes the mask (rows checked first) to a limits file; false with the
  // reason, also for a mask without any segment.
  bool SaveTo(const QString& path, QString& error, bool replaceReadOnly = false);

  void accept() override;

  QTableWidget* Table = nullptr;
  QLabel* Heading = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RemoveButton = nullptr;
  QPushButton* LoadButton = nullptr;
  QPushButton* SaveButton = nullptr;

 private:
  void Load();
  void Save();
  // Shows `error` (or a `note`), puts the cursor on the cell.
  void Complain(const QString& error, int row, int column, bool note = false);
  // Splits `mask` into the rows and Kept, remembering where the rows stood.
  void SetMask(const TLimitLines& mask);
  // Kept with `rows` put where the plot's segments stood.
  TLimitLines Merged(const TLimitLines& rows) const;
  bool IsRow(const TLimitSegment& s) const { return s.Quantity == Quantity && s.Element < Elements; }
  TLimitQuantity Quantity;
  unsigned Elements;
  TLimitLines Accepted;
  TLimitLines Kept;
  std::size_t RowsAt = 0;  // index in Kept before which the rows go
};
