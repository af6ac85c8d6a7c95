#include "document/Document.h"
#include "table/ChildTable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QUndoStack>
#include <algorithm>
#include <limits>

#include "CommandTable.h"
#include "data/Data.h"
#include "dialogs/EditLine.h"
#include "table/DataSteps.h"
#include "table/FontMeasure.h"
#include "table/TableRows.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

// ---------------------------------------------------------------- TRowModel

TRowModel::TRowModel(TTextFunction text, QObject* parent)
    : QAbstractListModel(parent), Text(std::move(text)) {}

int TRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count; }

QVariant TRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    ++TextCalls;
    return Text(index.row());
  }
  return {};
}

void TRowModel::Reset(int count) {
  beginResetModel();
  Count = std::max(count, 0);
  endResetModel();
}

void TRowModel::AppendRow() {
  beginInsertRows({}, Count, Count);
  ++Count;
  endInsertRows();
}

void TRowModel::RemoveRow(int i) {
  if (i < 0 || i >= Count) return;
  beginRemoveRows({}, i, i);
  --Count;
  endRemoveRows();
}

void TRowModel::RefreshRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, Count - 1);
  if (first <= last) emit dataChanged(index(first), index(last), {Qt::DisplayRole});
}

// ------------------------------------------------------------- TRowDelegate

QSize TRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setWidth(std::max(size.width(), Extent));
  return size;
}

// ----------------------------------------------------------------- TCaption

TCaption::TCaption(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setWordWrap(false);
  setAccessibleName(TrQ("Заголовок матрицы"));
}

void TCaption::SetBaseText(const std::string& String) {
  BaseString = String.substr(0, 399);  // the header buffer holds 400 bytes with its terminator
  const QString shown = QString::fromStdString(BaseString);
  setText(shown);
  setAccessibleDescription(shown);
}

void TCaption::WMHScroll(int code) {
  if (code == SB_LINEUP) {
    if (BeginString > 0) BeginString -= 2;
  } else if (code == SB_LINEDOWN) {
    if (BaseString.size() > BeginString) BeginString += 2;
  }
  const QString shown =
      BeginString < BaseString.size() ? QString::fromStdString(BaseString.substr(BeginString)) : QString();
  setText(shown);
  setAccessibleDescription(shown);
}

// ----------------------------------------------------------------- TListBox

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
  // Ctrl+click on the selected row would clear it: select it instead.
  if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) flags = QItemSelectionModel::ClearAndSelect;
  return flags;
}

// ------------------------------------------------------------ TTableListBox

TTableListBox::TTableListBox(TChildTable* table) : TListBox(table), Table(table) {}

void TTableListBox::keyPressEvent(QKeyEvent* event) {
  // Menu shortcuts (F-keys, Shift+F-keys) are application shortcuts and are
  // served before the list sees the key; nothing here takes them.
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
    Table->WMKeyDown(Qt::Key_Insert);
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    QMessageBox box(QMessageBox::Question, TrQ("Таблица"), TrQ("Удалить строку ?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("DeleteQuestion"));
    box.button(QMessageBox::Yes)->setText(TrQ("&Да"));
    box.button(QMessageBox::No)->setText(TrQ("&Нет"));
    const bool yes = box.exec() == QMessageBox::Yes;
    Table->RestoreFocus();
    if (yes) Table->WMKeyDown(Qt::Key_Delete);
    event->accept();
    return;
  }
  TListBox::keyPressEvent(event);
}

// -------------------------------------------------------------- TChildTable

namespace {
// Rows a list places per pass of the event loop.
constexpr int kLayoutBatch = 1 << 16;

void SetupList(QListView* list) {
  list->setUniformItemSizes(true);
  list->setTextElideMode(Qt::ElideNone);
  list->setWordWrap(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // Rows are placed in batches, one batch per pass of the event loop: the
  // first rows show at once however long the list is.
  list->setLayoutMode(QListView::Batched);
  list->setBatchSize(kLayoutBatch);
}

void Place(QWidget* w, const TRect& r) { w->setGeometry(r.X, r.Y, r.W, r.H); }
}  // namespace

TChildTable::TChildTable(TDocument& document, QWidget* parent) : QWidget(parent), Doc(document) {
  setObjectName(QStringLiteral("ChildTable"));
  setWindowTitle(TrQ("S - матрица"));
  setAccessibleName(TrQ("Таблица"));
  resize(500, 300);
  // Data changed in place (an edit here, an undo, a renormalisation): shown anew.
  connect(&Doc, &TDocument::DataChanged, this, &TChildTable::ReShow);

  PTableBox = new TTableListBox(this);
  PTableBox->setObjectName(QStringLiteral("TableBox"));
  PTableBox->setAccessibleName(TrQ("Матрица"));
  PTableBox->setGeometry(10, 10, 20, 20);
  SetupList(PTableBox);
  PTableBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PTableBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  PTFrequencyBox = new TListBox(this);
  PTFrequencyBox->setObjectName(QStringLiteral("FrequenceBox"));
  PTFrequencyBox->setAccessibleName(TrQ("Частоты и КБВ"));
  PTFrequencyBox->setGeometry(0, 0, 2000, 16);
  SetupList(PTFrequencyBox);
  PTFrequencyBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PTFrequencyBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  PText1 = new QLabel(TrQ(" F,МГц   КБВ       "), this);
  PText1->setObjectName(QStringLiteral("FrequenceHeader"));
  PText1->setAccessibleName(TrQ("Заголовок частот"));
  PText1->setTextFormat(Qt::PlainText);
  PText1->setFrameStyle(QFrame::Box | QFrame::Plain);
  PText1->setGeometry(10, 10, 20, 20);

  PText2 = new TCaption(this);
  PText2->setObjectName(QStringLiteral("Caption"));
  PText2->setText(QStringLiteral(" "));
  PText2->setGeometry(0, 0, 0, 0);

  TableModel = new TRowModel(
      [this](int row) -> QString {
        if (!Doc.Data() || row >= static_cast<int>(Doc.Data()->Frequencies.size())) return {};
        return QString::fromStdString(TableRowText(*Doc.Data(), row, ModeView, TFontMeasure(PTableBox->font())));
      },
      this);
  FrequencyModel = new TRowModel(
      [this](int row) -> QString {
        if (!Doc.Data() || row >= static_cast<int>(Doc.Data()->Frequencies.size())) return {};
        return QString::fromStdString(FrequencyRowText(*Doc.Data(), row));
      },
      this);
  TableDelegate = new TRowDelegate(PTableBox);
  PTableBox->setItemDelegate(TableDelegate);
  PTableBox->setModel(TableModel);
  PTFrequencyBox->setModel(FrequencyModel);

  // Selection sync: each list follows the other.
  connect(PTableBox->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { HandleTable(current.row()); });
  connect(PTFrequencyBox->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { HandleFrequency(current.row()); });
  connect(PTableBox, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    HandleTable(index.row());
    EditSelected();
  });
  // The frequency list has no scroll bar: it moves with the matrix list.
  QScrollBar* tableBar = PTableBox->verticalScrollBar();
  QScrollBar* frequenceBar = PTFrequencyBox->verticalScrollBar();
  connect(tableBar, &QScrollBar::valueChanged, frequenceBar, &QScrollBar::setValue);
  connect(frequenceBar, &QScrollBar::valueChanged, tableBar, &QScrollBar::setValue);
  // The header follows line steps (arrow clicks) of the horizontal scroll bar only.
  connect(PTableBox->horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub) PText2->WMHScroll(TCaption::SB_LINEUP);
    else if (action == QAbstractSlider::SliderSingleStepAdd) PText2->WMHScroll(TCaption::SB_LINEDOWN);
  });
  connect(qApp, &QApplication::focusChanged, this, &TChildTable::FocusChanged);

  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(nullptr);
  SetupWindow();
}

TChildTable::~TChildTable() {
  disconnect(qApp, &QApplication::focusChanged, this, &TChildTable::FocusChanged);
}

int TChildTable::HorizontalExtent() const { return 9 * TemplateWidth(PTableBox->font()); }

void TChildTable::SetupWindow() {
  TableDelegate->Extent = HorizontalExtent();
  // A line step of the scroll bar moves the rows by about the two characters
  // the header moves.
  PTableBox->horizontalScrollBar()->setSingleStep(2 * QFontMetrics(PTableBox->font()).horizontalAdvance(u'0'));
  FillTable();
  SelectRow(PTableBox, 0);
  SelectRow(PTFrequencyBox, 0);
}

void TChildTable::FillTable() {
  FillCaption();
  int count = 0;
  if (Doc.Data())
    count = std::min<int>(std::max<int>(Doc.Data()->CountFrequency, 0), static_cast<int>(Doc.Data()->Frequencies.size()));
  // Both lists get all rows at once; their texts are made when shown.
  FrequencyModel->Reset(count);
  TableModel->Reset(count);
  // The frequency list takes the width of the new rows.
  FrequencyListWidth = FrequencyWidth();
  LayoutControls();
}


void TChildTable::FillCaption() {
  const unsigned countPlots = Doc.Data() ? Doc.Data()->CountPlots : 0;
  PText2->SetBaseText(CaptionText(countPlots, ModeView, TFontMeasure(PTableBox->font())));
}

void TChildTable::ResetTable() {
  FrequencyModel->Reset(0);
  TableModel->Reset(0);
}

void TChildTable::EditLine(unsigned i) {
  if (!Doc.Data() || i >= Doc.Data()->Frequencies.size()) return;
  const TLineValues before = ReadLine(*Doc.Data(), i);
  RunEditor(i);
  // An editor confirmed without a change of any bit is no step.
  const TLineValues after = ReadLine(*Doc.Data(), i);
  if (Undo && !SameBits(before, after)) Undo->push(new TEditStep(Doc, i, before, after));
}

void TChildTable::RunEditor(unsigned i) {
  IsRefresh = 1;
  // The editor reads and stores line i itself; its result is not needed:
  // the line is shown anew either way.
  if (Doc.Data()->CountPlots == 4) {
    TEditLine editor(this, Doc.Data(), "EditLine", i, ModeView);
    editor.exec();
  } else {
    TOnePortLineEditor editor(this, Doc.Data(), "EditTwoPorts", i, ModeView);
    editor.exec();
  }
  RestoreFocus();
  FreshLine(i);
  SelectRow(PTableBox, static_cast<int>(i));
}

void TChildTable::FreshLine(unsigned i) {
  const int row = static_cast<int>(i);
  FrequencyModel->RefreshRows(row, row);
  SelectRow(PTFrequencyBox, row);
  TableModel->RefreshRows(row, row);
}

void TChildTable::SetView(unsigned mode, const char* title) {
  ModeView = mode;
  ResetTable();
  SetupWindow();
  setWindowTitle(TrQ(title));
  // The view commands follow at once: the one shown is grey, the others work.
  SetViewCommands();
}

int TChildTable::FrequencyWidth() const {
  if (!Doc.Data() || Doc.Data()->Frequencies.empty()) return 110;
  // The widest row of the current data in the list's font, with the list's
  // frame and a little room at both ends; never narrower than before.
  const QString widest = QString::fromStdString(FrequencyRowText(*Doc.Data(), WidestFrequencyRow(*Doc.Data())));
  const int frame = 2 * PTFrequencyBox->frameWidth();
  const int room = 2 * QFontMetrics(PTFrequencyBox->font()).horizontalAdvance(QLatin1Char(' '));
  return std::max(110, QFontMetrics(PTFrequencyBox->font()).horizontalAdvance(widest) + frame + room);
}

void TChildTable::SetViewCommands() const {
  Commands().Enable(CM_SVIEW, ModeView != 1);
  Commands().Enable(CM_ZVIEW, ModeView != 2);
  Commands().Enable(CM_YVIEW, ModeView != 3);
  Commands().Enable(CM_AVIEW, ModeView != 4 && Doc.Data() && Doc.Data()->IsTwoPort());
}

void TChildTable::SetSDefinition() { SetView(1, N_("S - матрица")); }
void TChildTable::SetZDefinition() { SetView(2, N_("Z - матрица")); }
void TChildTable::SetYDefinition() { SetView(3, N_("Y - матрица")); }
void TChildTable::SetADefinition() {
  if (Doc.Data() && Doc.Data()->IsTwoPort()) SetView(4, N_("A - матрица"));
  else SetSDefinition();
}

void TChildTable::ReShow() {
  // A one-port has no chain matrix: a data set replaced by one shows S.
  if (ModeView == 4 && !(Doc.Data() && Doc.Data()->IsTwoPort())) {
    SetSDefinition();
    return;
  }
  // As many lines as the lists hold (renormalised, undone, values read
  // anew): the rows are shown anew in place. A reset would make both lists
  // place every row again before row 0 can be selected, which at a million
  // lines costs more than the rest of the refresh.
  const int count =
      Doc.Data() ? std::min<int>(std::max<int>(Doc.Data()->CountFrequency, 0), static_cast<int>(Doc.Data()->Frequencies.size()))
               : 0;
  if (count > 0 && count == TableModel->rowCount() && count == FrequencyModel->rowCount()) {
    TableDelegate->Extent = HorizontalExtent();
    FillCaption();
    FrequencyModel->RefreshRows(0, count - 1);
    TableModel->RefreshRows(0, count - 1);
    FrequencyListWidth = FrequencyWidth();
    LayoutControls();
    SelectRow(PTableBox, 0);
    SelectRow(PTFrequencyBox, 0);
    // At the top, as after a reset, even where row 0 was selected already.
    for (QListView* list : {static_cast<QListView*>(PTableBox), PTFrequencyBox})
      list->scrollTo(list->model()->index(0, 0));
    return;
  }
  ResetTable();
  SetupWindow();
}

void TChildTable::SetFrequency(unsigned i) {
  if (static_cast<int>(i) >= TableModel->rowCount()) return;
  SelectRow(PTableBox, static_cast<int>(i));
  SelectRow(PTFrequencyBox, static_cast<int>(i));
}

void TChildTable::SelectRow(QListView* list, int i) {
  QAbstractItemModel* model = list->model();
  if (i < 0 || i >= model->rowCount()) return;
  const QModelIndex index = model->index(i, 0);
  // A row the batches have not placed yet: both lists place all their rows
  // now, so that they can scroll to it together (each follows the other's
  // scroll bar, which must not stop short at the other's placed rows).
  if (!list->visualRect(index).isValid()) {
    for (QListView* each : {static_cast<QListView*>(PTableBox), PTFrequencyBox}) {
      each->setLayoutMode(QListView::SinglePass);
      each->doItemsLayout();
      each->setLayoutMode(QListView::Batched);
    }
  }
  list->setCurrentIndex(index);
}

void TChildTable::HandleTable(int row) {
  if (row >= 0) SelectRow(PTFrequencyBox, row);
}

void TChildTable::HandleFrequency(int row) {
  if (row >= 0) SelectRow(PTableBox, row);
}

int TChildTable::SelectedRow() const {
  const QModelIndexList rows = PTableBox->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

int TChildTable::SelectedFrequencyRow() const {
  const QModelIndexList rows = PTFrequencyBox->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

QString TChildTable::TableRow(int i) const { return TableModel->data(TableModel->index(i), Qt::DisplayRole).toString(); }

QString TChildTable::FrequencyRow(int i) const {
  return FrequencyModel->data(FrequencyModel->index(i), Qt::DisplayRole).toString();
}

void TChildTable::EditSelected() {
  const int row = SelectedRow();
  if (row >= 0) EditLine(static_cast<unsigned>(row));
}

void TChildTable::WMKeyDown(int key) {
  if (key == Qt::Key_Insert) InsertLine();
  else if (key == Qt::Key_Delete) DeleteSelected();
}

void TChildTable::InsertLine() {
  if (!Doc.Data()) return;
  TData& data = *Doc.Data();
  if (data.CountFrequency >= kMaxLines) {
    QMessageBox::information(this, TrQ("Таблица"),
                             TrQ("В таблице уже %1 строк: больше добавить нельзя.").arg(kMaxLines));
    return;
  }
  // A new line at the end: frequency 0, zero S; both lists get its row.
  data.AppendEmptyLine();
  const unsigned n = static_cast<unsigned>(data.Frequencies.size() - 1);
  FrequencyModel->AppendRow();
  TableModel->AppendRow();
  RunEditor(n);  // after "&Отказ" the line stays with frequency 0 and zero S
  // Before the first older line with a higher frequency; equal ones go after.
  const unsigned count = std::min<unsigned>(static_cast<unsigned>(std::max<int>(data.CountFrequency, 0)), n);
  const unsigned p = data.InsertPosition(data.Frequencies[n], count);
  data.MoveLine(n, p);
  FrequencyModel->RefreshRows(static_cast<int>(p), static_cast<int>(n));
  TableModel->RefreshRows(static_cast<int>(p), static_cast<int>(n));
  SelectRow(PTableBox, static_cast<int>(p));
  SelectRow(PTFrequencyBox, static_cast<int>(p));
  ++data.CountFrequency;
  if (Undo) Undo->push(new TLineCountStep(Doc, true, p, ReadLine(data, p)));
}

void TChildTable::DeleteSelected() {
  const int k = SelectedRow();
  if (k < 0 || !Doc.Data() || k >= static_cast<int>(Doc.Data()->Frequencies.size())) return;
  const TLineValues removed = ReadLine(*Doc.Data(), static_cast<unsigned>(k));
  Doc.Data()->RemoveLine(static_cast<unsigned>(k));  // lowers CountFrequency
  // The plots are refreshed when the table loses the focus, as after an edit.
  IsRefresh = 1;
  TableModel->RemoveRow(k);
  FrequencyModel->RemoveRow(k);
  SelectRow(PTableBox, 0);
  SelectRow(PTFrequencyBox, 0);
  if (Undo) Undo->push(new TLineCountStep(Doc, false, static_cast<unsigned>(k), removed));
}

void TChildTable::WMSetFocus() {
  for (int id : {CM_NAMES, CM_LINES, CM_PLOTS, CM_LABEL, CM_LEVEL, CM_SCALE, CM_AXISCOLOR, CM_BACKCOLOR})
    Commands().Enable(id, false);
  Commands().Enable(CM_AUTOSCALE, false);
  Commands().Enable(CM_LIMITLINES, false);
  // The marker commands act on a plot; the marker table stays available.
  for (int id : {CM_ADDMARKER, CM_REMOVEMARKER, CM_MARKERAT, CM_DELTA, CM_PEAKMAX, CM_PEAKMIN, CM_NEXTMAX,
                 CM_NEXTMIN, CM_NEXTMARKER, CM_BANDLEVEL, CM_RIPPLE, CM_TRACEDIFF, CM_TRACERATIO})
    Commands().Enable(id, false);
  SetViewCommands();
  PTableBox->setFocus(Qt::OtherFocusReason);
}

void TChildTable::RestoreFocus() {
  // Without a window manager nobody activates the window again when a
  // dialog of the table closes; the keyboard then stays with nothing.
  if (!isVisible()) return;
  activateWindow();
  PTableBox->setFocus(Qt::OtherFocusReason);
}

void TChildTable::WMKillFocus() {
  if (!IsRefresh) return;
  IsRefresh = 0;
  Doc.NotifyDataChanged();
}

bool TChildTable::Owns(const QWidget* w) const {
  // Dialogs and message boxes of the table count as part of it: the parent
  // chain crosses window boundaries.
  for (; w; w = w->parentWidget())
    if (w == this) return true;
  return false;
}

void TChildTable::FocusChanged(QWidget* old, QWidget* now) {
  const bool wasIn = Owns(old);
  const bool isIn = Owns(now);
  // The window gains the focus when it comes from elsewhere or lands on the
  // window itself (not on one of its lists).
  if (isIn && (!wasIn || now == this)) WMSetFocus();
  // Focus to nothing (a window of the program closing or the program losing
  // the activation) is no move to another window: it comes back here.
  else if (wasIn && !isIn && now) WMKillFocus();
}

void TChildTable::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void TChildTable::LayoutControls() {
  const int scrollBar = PTableBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PTableBox);
  const TTableLayout layout =
      TableLayout(PText1->contentsRect().height(), width(), height(), scrollBar, FrequencyListWidth);
  Place(PText1, layout.FixedHeader);
  Place(PText2, layout.Caption);
  Place(PTFrequencyBox, layout.FrequencyBox);
  Place(PTableBox, layout.TableBox);
}

void TChildTable::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere in the window edits the selected line, as in a dialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    EditSelected();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TChildTable::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange && TableDelegate) {
    TableDelegate->Extent = HorizontalExtent();
    FillCaption();
    FrequencyListWidth = FrequencyWidth();
    LayoutControls();
    PTableBox->doItemsLayout();
  }
}

// ---- workspaces ----

void TChildTable::SaveState(TWorkspaceWindow& record) const {
  record.Kind = QStringLiteral("table");
  record.View = windowTitle().left(1).toLower();
}

QStringList TChildTable::RestoreState(const TWorkspaceWindow& record) {
  if (record.View == QLatin1String("z")) SetZDefinition();
  else if (record.View == QLatin1String("y")) SetYDefinition();
  else if (record.View == QLatin1String("a")) SetADefinition();
  else SetSDefinition();
  return {};
}
