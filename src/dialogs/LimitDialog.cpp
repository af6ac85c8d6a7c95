/*
 * Edits the limit-line segments of one plot quantity as table rows, while carrying along the
 * segments that do not belong to it. SetMask splits a mask into the rows (this quantity, element
 * index below Elements) and Kept, remembering in RowsAt where the rows stood. ReadRows parses and
 * checks the table back into segments, and Merged puts them back between the kept segments.
 * accept, Save and Load all go through this split and merge. Complain reports errors and moves the
 * cursor to the faulty cell.
 */
#include "dialogs/LimitDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "files/LimitFile.h"
#include "ui/FileNames.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

// F1Column to Y2Column are consecutive in the order F1, Y1, F2, Y2. The loops over F1Column + k
// rely on this order.
enum TColumn { ElementColumn, KindColumn, F1Column, Y1Column, F2Column, Y2Column, ColumnCount };

// The quantity as the heading names it.
QString QuantityText(TLimitQuantity q) {
  switch (q) {
    case TLimitQuantity::Decibel: return TrQ("|S|, дБ");
    case TLimitQuantity::Modulus: return QStringLiteral("|S|");
    case TLimitQuantity::Vswr: return TrQ("КСВ");
    case TLimitQuantity::Phase: return TrQ("arg S, градусы");
    case TLimitQuantity::Unwrapped: return TrQ("arg S (развёрнутая), градусы");
    case TLimitQuantity::GroupDelay: return TrQ("групповое время, нс");
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

QString ValueHeader(TLimitQuantity q, const char* name) {
  const QString unit = QString::fromUtf8(LimitQuantityUnit(q).data(), qsizetype(LimitQuantityUnit(q).size()));
  // With a unit U the header reads "y1, U"; with no unit it is just "y1".
  return unit.isEmpty() ? QString::fromLatin1(name) : QStringLiteral("%1, %2").arg(QString::fromLatin1(name), unit);
}

// Shortest text that reads back to the same double, e.g. 0.1 gives "0.1".
QString NumberText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// A typed number: "." or "," as the decimal point, blanks around ignored.
std::optional<double> ReadNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // Infinity and NaN can parse but are rejected, so only finite values reach the segments. For
  // example " 1,25 " gives 1.25.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

const char* const kFolderKey = SettingKey::FolderLimits;

}  // namespace

TLimitDialog::TLimitDialog(QWidget* parent, TLimitQuantity quantity, unsigned elements, const TLimitLines& mask)
    : QDialog(parent), Quantity(quantity), Elements(elements == 4 ? 4u : 1u), Accepted(mask) {
  setWindowTitle(TrQ("Линии допуска"));
  setObjectName(QStringLiteral("LimitDialog"));
  setAccessibleName(TrQ("Линии допуска"));
  auto* layout = new QVBoxLayout(this);
  Heading = new QLabel(TrQ("Величина: %1, частоты в МГц. Отрезок проверяет строки данных с частотами "
                           "от f1 до f2 включительно; между концами допуск меняется линейно.")
                           .arg(QuantityText(quantity)),
                       this);
  Heading->setWordWrap(true);
  layout->addWidget(Heading);

  Table = new QTableWidget(0, ColumnCount, this);
  Table->setObjectName(QStringLiteral("LimitTable"));
  Table->setAccessibleName(TrQ("Отрезки линий допуска"));
  Table->setHorizontalHeaderLabels({TrQ("Элемент"), TrQ("Линия"), TrQ("f1, МГц"),
                                    ValueHeader(quantity, "y1"), TrQ("f2, МГц"),
                                    ValueHeader(quantity, "y2")});
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setMinimumSize(560, 200);
  layout->addWidget(Table);

  auto* buttons = new QHBoxLayout;
  AddButton = new QPushButton(TrQ("&Добавить"), this);
  RemoveButton = new QPushButton(TrQ("&Удалить"), this);
  LoadButton = new QPushButton(TrQ("&Загрузить ..."), this);
  SaveButton = new QPushButton(TrQ("&Сохранить ..."), this);
  for (QPushButton* b : {AddButton, RemoveButton, LoadButton, SaveButton}) {
    // Without auto-default, these buttons do not become the default button when focused, so Enter
    // does not trigger them by accident.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(AddButton, &QPushButton::clicked, this, &TLimitDialog::AddRow);
  connect(RemoveButton, &QPushButton::clicked, this, &TLimitDialog::RemoveRow);
  connect(LoadButton, &QPushButton::clicked, this, &TLimitDialog::Load);
  connect(SaveButton, &QPushButton::clicked, this, &TLimitDialog::Save);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setText(TrQ("Да"));
  box->button(QDialogButtonBox::Cancel)->setText(TrQ("Отказ"));
  connect(box, &QDialogButtonBox::accepted, this, &TLimitDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &TLimitDialog::reject);
  layout->addWidget(box);
  // Fills Kept and RowsAt and builds the table from the rows of the mask.
  SetMask(mask);
}

// Example: the mask [A, R1, B, R2], where only R1 and R2 are rows, gives Kept [A, B], rows [R1,
// R2] and RowsAt 1. Merged then gives [A, R1, R2, B], so the rows come back together at the place
// of the first one. Without any row, RowsAt is Kept.size(), so new rows go at the end.
void TLimitDialog::SetMask(const TLimitLines& mask) {
  TLimitLines rows;
  Kept.clear();
  RowsAt = std::size_t(-1);
  for (const TLimitSegment& s : mask) {
    if (!IsRow(s)) {
      Kept.push_back(s);
      continue;
    }
    if (RowsAt == std::size_t(-1)) RowsAt = Kept.size();
    rows.push_back(s);
  }
  if (RowsAt == std::size_t(-1)) RowsAt = Kept.size();
  SetRows(rows);
}

TLimitLines TLimitDialog::Merged(const TLimitLines& rows) const {
  // The min keeps the split point inside Kept even if RowsAt exceeds its size.
  TLimitLines mask(Kept.begin(), Kept.begin() + std::ptrdiff_t(std::min(RowsAt, Kept.size())));
  mask.insert(mask.end(), rows.begin(), rows.end());
  mask.insert(mask.end(), Kept.begin() + std::ptrdiff_t(std::min(RowsAt, Kept.size())), Kept.end());
  return mask;
}

void TLimitDialog::SetRows(const TLimitLines& lines) {
  // Clearing the rows also deletes their cell widgets before the new ones are made.
  Table->setRowCount(0);
  for (const TLimitSegment& s : lines) {
    const int row = Table->rowCount();
    Table->insertRow(row);
    auto* element = new QComboBox(Table);
    element->setAccessibleName(TrQ("Элемент"));
    for (unsigned e = 0; e < Elements; ++e) element->addItem(QString::fromStdString(LimitElementName(e)), e);
    // findData gives -1 for an element this dialog does not offer, and that falls back to the
    // first entry.
    element->setCurrentIndex(std::max(0, element->findData(s.Element)));
    Table->setCellWidget(row, ElementColumn, element);
    auto* kind = new QComboBox(Table);
    kind->setAccessibleName(TrQ("Линия"));
    kind->addItem(TrQ("верхняя"), int(TLimitKind::Upper));
    kind->addItem(TrQ("нижняя"), int(TLimitKind::Lower));
    // Any kind other than Upper is shown as lower.
    kind->setCurrentIndex(s.Kind == TLimitKind::Upper ? 0 : 1);
    Table->setCellWidget(row, KindColumn, kind);
    const double numbers[4] = {s.F1, s.Y1, s.F2, s.Y2};
    for (int k = 0; k < 4; ++k) Table->setItem(row, F1Column + k, new QTableWidgetItem(NumberText(numbers[k])));
  }
}

std::optional<TLimitLines> TLimitDialog::ReadRows(QString& error, int& row, int& column) const {
  TLimitLines lines;
  // row and column double as loop variables, so on failure they point at the bad cell. On success
  // both are set to -1.
  for (row = 0; row < Table->rowCount(); ++row) {
    TLimitSegment s;
    s.Quantity = Quantity;
    const auto* element = qobject_cast<QComboBox*>(Table->cellWidget(row, ElementColumn));
    const auto* kind = qobject_cast<QComboBox*>(Table->cellWidget(row, KindColumn));
    // A missing combo box reads as element 0 and an upper line.
    s.Element = element ? element->currentData().toUInt() : 0;
    s.Kind = kind && kind->currentIndex() == 1 ? TLimitKind::Lower : TLimitKind::Upper;
    double* const targets[4] = {&s.F1, &s.Y1, &s.F2, &s.Y2};
    for (int k = 0; k < 4; ++k) {
      column = F1Column + k;
      const QTableWidgetItem* item = Table->item(row, column);
      const QString text = item ? item->text() : QString();
      const std::optional<double> v = ReadNumber(text);
      if (!v) {
        // Header items exist for every column, because all labels are set in the constructor.
        const QString header = Table->horizontalHeaderItem(column)->text();
        error = text.trimmed().isEmpty()
                    ? TrQ("Строка %1, «%2»: пусто — не число.").arg(row + 1).arg(header)
                    : TrQ("Строка %1, «%2»: «%3» — не число.").arg(row + 1).arg(header, text.trimmed());
        return std::nullopt;
      }
      *targets[k] = *v;
    }
    // A non-empty text from LimitSegmentFault means the segment is refused. The cursor is sent to
    // its f1 cell.
    if (const std::string why = LimitSegmentFault(s); !why.empty()) {
      column = F1Column;
      error = TrQ("Строка %1: %2.").arg(row + 1).arg(QString::fromStdString(why));
      return std::nullopt;
    }
    lines.push_back(s);
  }
  row = column = -1;
  return lines;
}

void TLimitDialog::AddRow() {
  QString error;
  int row = 0, column = 0;
  // On failure the empty list is never used, because the error is reported first.
  TLimitLines lines = ReadRows(error, row, column).value_or(TLimitLines{});
  if (!error.isEmpty()) {
    Complain(error, row, column);
    return;
  }
  TLimitSegment next;
  next.Quantity = Quantity;
  // Default element index 2 with four elements, 0 with one. It is used only for the first row;
  // later rows copy the previous one.
  next.Element = Elements == 4 ? 2u : 0u;
  if (!lines.empty()) {
    // The next segment starts where the last one ends, as wide as it.
    next = lines.back();
    const double width = next.F2 - next.F1;
    next.F1 = next.F2;
    next.Y1 = next.Y2;
    next.F2 = next.F1 + width;
  } else {
    next.F1 = 100.0;
    next.F2 = 200.0;
    // A first row spans 100–200 MHz at level 2 for VSWR and 0 for the other quantities.
    next.Y1 = next.Y2 = Quantity == TLimitQuantity::Vswr ? 2.0 : 0.0;
  }
  lines.push_back(next);
  // The whole table is rebuilt from the parsed values, so every number is re-shown in NumberText
  // form.
  SetRows(lines);
  Table->setCurrentCell(Table->rowCount() - 1, F1Column);
}

void TLimitDialog::RemoveRow() {
  const int row = Table->currentRow();
  // currentRow is -1 when no row is current, and then nothing is removed.
  if (row >= 0 && row < Table->rowCount()) Table->removeRow(row);
}

bool TLimitDialog::LoadFrom(const QString& path, QString& error, QString& note) {
  const TLimitParse parsed = ReadLimitFile(FileNameBytes(path).toStdString());
  if (!parsed) {
    error = FileNameFromBytes(QByteArray::fromStdString(parsed.Message));
    return false;
  }
  // The file replaces the whole mask, rows and kept segments alike. The note then counts the kept
  // segments that are not shown as rows.
  SetMask(parsed.Lines);
  note = Kept.empty() ? QString()
                      : TrQ("Загружено также линий других величин или элементов: %1; их показывают свои "
                            "графики, а итог в строке состояния учитывает все.")
                            .arg(Kept.size());
  return true;
}

bool TLimitDialog::SaveTo(const QString& path, QString& error, bool replaceReadOnly) {
  int row = 0, column = 0;
  const std::optional<TLimitLines> rows = ReadRows(error, row, column);
  if (!rows) return false;
  const TLimitLines mask = Merged(*rows);
  // Kept is included, so a table with no rows still saves while other segments exist.
  if (mask.empty()) {
    error = TrQ("Линий допуска нет: пустой набор не сохраняется.");
    return false;
  }
  const TSaveResult saved = WriteLimitFile(mask, FileNameBytes(path).toStdString(), replaceReadOnly);
  if (saved) return true;
  // An empty reason from the writer is replaced by a message naming the path.
  error = saved.Message.empty() ? TrQ("Файл \"%1\" не записан.").arg(path)
                                : FileNameFromBytes(QByteArray::fromStdString(saved.Message));
  return false;
}

void TLimitDialog::Complain(const QString& error, int row, int column, bool note) {
  QMessageBox box(note ? QMessageBox::Information : QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok, this);
  box.exec();
  // -1 for row or column means the message concerns no cell, and the cursor stays where it is.
  if (row >= 0 && column >= 0) {
    Table->setCurrentCell(row, column);
    Table->setFocus(Qt::OtherFocusReason);
  }
}

void TLimitDialog::Load() {
  QFileDialog dialog(this, TrQ("Загрузить линии допуска"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({TrQ("Линии допуска (*.lim)"), TrQ("Все файлы (*)")});
  // Opens in the last folder used for limits, if one is remembered.
  if (const QString folder = Settings::Folder(kFolderKey); !folder.isEmpty()) dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  QString error, note;
  if (!LoadFrom(path, error, note)) {
    Complain(error, -1, -1);
    return;
  }
  // The folder is remembered only after a successful load.
  Settings::RememberFolder(kFolderKey, path);
  if (!note.isEmpty()) Complain(note, -1, -1, true);
}

void TLimitDialog::Save() {
  QString error;
  int row = 0, column = 0;
  const std::optional<TLimitLines> rows = ReadRows(error, row, column);
  if (!rows) {
    Complain(error, row, column);
    return;
  }
  // Checked before the file dialog, so no name is asked for when there is nothing to save. SaveTo
  // repeats both checks on the path chosen.
  if (Merged(*rows).empty()) {
    Complain(TrQ("Линий допуска нет: пустой набор не сохраняется."), -1, -1);
    return;
  }
  QFileDialog dialog(this, TrQ("Сохранить линии допуска"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({TrQ("Линии допуска (*.lim)"), TrQ("Все файлы (*)")});
  dialog.setDefaultSuffix(QStringLiteral("lim"));
  if (const QString folder = Settings::Folder(kFolderKey); !folder.isEmpty()) dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  // replaceReadOnly keeps its default of false here.
  if (!SaveTo(path, error)) {
    Complain(error, -1, -1);
    return;
  }
  Settings::RememberFolder(kFolderKey, path);
}

void TLimitDialog::accept() {
  QString error;
  int row = 0, column = 0;
  const std::optional<TLimitLines> lines = ReadRows(error, row, column);
  if (!lines) {
    Complain(error, row, column);
    return;
  }
  // Accepted changes only here, so after a cancel Lines() still returns the mask given to the
  // constructor.
  Accepted = Merged(*lines);
  QDialog::accept();
}
