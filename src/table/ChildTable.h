// The table window: frequency list with КБВ on the left, the S, Z or Y matrix
// on the right, each under its own header. Rows are formatted when they are
// shown, so opening and repainting cost the same for any number of lines.
#pragma once

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <string>

#include "document/WorkspaceRecord.h"

class TChildTable;
class QUndoStack;
class TDocument;

// Rows of one list of the table: row k is frequency line k of the data set;
// the text is made from the data set each time the view asks for it.
class TRowModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using TTextFunction = std::function<QString(int row)>;
  TRowModel(TTextFunction text, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Replaces all rows by `count` rows.
  void Reset(int count);
  // Appends one row at the end.
  void AppendRow();
  // Removes row i.
  void RemoveRow(int i);
  // Rows first .. last are shown anew from the data set.
  void RefreshRows(int first, int last);

  // Number of row texts made so far (rows are formatted only when asked for).
  mutable long TextCalls = 0;

 private:
  TTextFunction Text;
  int Count = 0;
};

// Item delegate whose rows are at least `Extent` pixels wide, so that the
// horizontal scroll bar of the matrix list covers the whole row.
class TRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  int Extent = 0;
};

// Scrolling header over the matrix list: shows BaseString from BeginString on.
class TCaption : public QLabel {
  Q_OBJECT
 public:
  explicit TCaption(QWidget* parent);

  // Line steps of the matrix list's horizontal scroll bar.
  enum { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBTRACK = 5 };

  // Stores the full header text and shows it from its first character;
  // BeginString is kept for the next line step.
  void SetBaseText(const std::string& String);
  // Line left moves the shown part 2 characters back, line right 2 forward;
  // other codes leave it; the shown text is BaseString from BeginString on.
  void WMHScroll(int code);
  // The text shown now.
  QString Shown() const { return text(); }

  std::string BaseString;
  unsigned BeginString = 0;
};

// A list of the table: a click below the last row keeps the selected row,
// so both lists always show the same row selected.
class TListBox : public QListView {
  Q_OBJECT
 public:
  using QListView::QListView;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
};

// The matrix list: Insert and Delete go to the table window; Enter reaches
// the table window because the list leaves it unhandled.
class TTableListBox : public TListBox {
  Q_OBJECT
 public:
  explicit TTableListBox(TChildTable* table);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TChildTable* Table;
};

class TChildTable : public QWidget, public TWorkspaceState {
  Q_OBJECT
 public:
  // A table of the data set of `document` (which outlives it).
  explicit TChildTable(TDocument& document, QWidget* parent = nullptr);
  ~TChildTable() override;

  // Its record in a workspace: the kind "table" and its view ("s", "z", "y", "a").
  void SaveState(TWorkspaceWindow& record) const override;
  QStringList RestoreState(const TWorkspaceWindow& record) override;

  // Fills headers and rows from the document's data set, selects row 0 in both lists and
  // sets the horizontal extent of the matrix list.
  void SetupWindow();
  // Header, then one frequency row and one matrix row per line.
  void FillTable();
  // Builds the header of the matrix list for ModeView.
  void FillCaption();
  // Empties both lists; the headers stay.
  void ResetTable();
  // Runs the line editor of line i, then shows the line anew and selects it.
  void EditLine(unsigned i);
  // Shows both rows of line i anew from the data set; selects row i in the
  // frequency list.
  void FreshLine(unsigned i);

  // What the frame asks of the table.
  void SetSDefinition();  // S view
  void SetZDefinition();  // Z view
  void SetYDefinition();  // Y view
  void SetADefinition();  // chain-matrix view of a two-port (S view for a one-port)
  void ReShow();          // refill, row 0 selected
  void SetFrequency(unsigned i);  // select row i in both lists (a row outside them: ignored)

  // Insert (Qt::Key_Insert) and Delete (Qt::Key_Delete, already confirmed).
  void WMKeyDown(int key);
  // Menu state for this view, then the focus to the matrix list.
  void WMSetFocus();
  // After an editor was opened: the document tells every window of the change.
  void WMKillFocus();
  // The keyboard back to the matrix list after a dialog of the table closed.
  void RestoreFocus();

  // Texts shown now (row i of each list), for readers and tests.
  QString TableRow(int i) const;
  QString FrequencyRow(int i) const;
  // Selected row of the matrix list or of the frequency list; -1 for none.
  int SelectedRow() const;
  int SelectedFrequencyRow() const;
  // Horizontal extent of the matrix list: 9 × width of "000000000".
  int HorizontalExtent() const;
  // The window's initial size, 500 × 300 pixels (the MDI area sizes new
  // windows from it).
  QSize sizeHint() const override { return {500, 300}; }

  TTableListBox* PTableBox = nullptr;   // matrix list, id 4002
  QListView* PTFrequencyBox = nullptr;  // frequency list, id 4001
  QLabel* PText1 = nullptr;             // fixed header, id 305
  TCaption* PText2 = nullptr;           // scrolling header, id 306
  int IsRefresh = 0;
  // Where edits, insertions and deletions are recorded as undoable steps;
  // null records nothing.
  QUndoStack* Undo = nullptr;
  // 1 = S matrix, 2 = Z matrix, 3 = Y matrix, 4 = chain (ABCD) matrix.
  unsigned ModeView = 1;

 protected:
  void resizeEvent(QResizeEvent* event) override;  // WMSize
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TDocument& Doc;
  void SetView(unsigned mode, const char* title);
  // Enables the view commands of the views not shown, greys the one shown.
  void SetViewCommands() const;
  // Width of the frequency list: its widest row of the current data set (at
  // least 110 pixels). Measured over every line, so kept in FrequencyListWidth
  // when the rows or the font change, not at every resize.
  int FrequencyWidth() const;
  int FrequencyListWidth = 110;
  // Places the headers and lists in the client area.
  void LayoutControls();
  void SelectRow(QListView* list, int i);
  void HandleTable(int row);
  void HandleFrequency(int row);
  void EditSelected();
  // The line editor of line i; the data set holds its result.
  void RunEditor(unsigned i);
  void InsertLine();
  void DeleteSelected();
  bool Owns(const QWidget* w) const;
  void FocusChanged(QWidget* old, QWidget* now);

  TRowModel* TableModel = nullptr;
  TRowModel* FrequencyModel = nullptr;
  TRowDelegate* TableDelegate = nullptr;
};
