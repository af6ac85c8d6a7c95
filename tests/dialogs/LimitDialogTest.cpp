// "Линии допуска": rows read back as segments, typed values refused with the
// row and column named, rows added, and the list loaded and saved.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include "dialogs/LimitDialog.h"
#include "files/LimitFile.h"

namespace {

// Segment builds a dB segment field by field, so each case gives element, kind and both end points
// in one call. Quantity is fixed to Decibel, matching the dialogs built here with
// TLimitQuantity::Decibel.
TLimitSegment Segment(unsigned element, TLimitKind kind, double f1, double y1, double f2, double y2) {
  TLimitSegment s;
  s.Element = element;
  s.Kind = kind;
  s.Quantity = TLimitQuantity::Decibel;
  s.F1 = f1;
  s.Y1 = y1;
  s.F2 = f2;
  s.Y2 = y2;
  return s;
}

// Both segments are on element 2: an upper line flat at -40 from 700 to 900, and a lower line from
// 950.5 to 1050 sloping from -1 to -1.25. The fractional 950.5 shows up as "950.5" in row 1,
// column 2, and the later tests start from these rows.
const TLimitLines kMask{Segment(2, TLimitKind::Upper, 700, -40, 900, -40),
                        Segment(2, TLimitKind::Lower, 950.5, -1, 1050, -1.25)};

// Read wraps ReadRows. On refusal it fills error, a zero-based row ("Строка 1" is row 0) and the
// table column of the bad cell.
std::optional<TLimitLines> Read(const TLimitDialog& dialog, QString& error, int& row, int& column) {
  return dialog.ReadRows(error, row, column);
}

}  // namespace

TEST(LimitDialog, RowsReadBackAndTypedValuesAreChecked) {
  TLimitDialog dialog(nullptr, TLimitQuantity::Decibel, 4, kMask);
  ASSERT_EQ(dialog.Table->rowCount(), 2);
  EXPECT_EQ(dialog.Table->item(1, 2)->text(), "950.5");
  EXPECT_EQ(dialog.Table->horizontalHeaderItem(3)->text(), "y1, дБ");
  QString error;
  int row = 0, column = 0;
  // With untouched cells the rows read back equal to kMask, so every field survives the trip
  // through the table, element and kind included.
  EXPECT_EQ(Read(dialog, error, row, column), kMask);

  // Each case changes one cell of a fresh dialog. An empty Error means the typed text must be
  // accepted; otherwise the message, row and column are all checked.
  struct TCase {
    int Row, Column;
    const char* Typed;
    const char* Error;  // empty: accepted
    int ErrorColumn;
  } const cases[] = {
      {0, 3, "abc", "Строка 1, «y1, дБ»: «abc» — не число.", 3},
      {1, 4, "  ", "Строка 2, «f2, МГц»: пусто — не число.", 4},
      {1, 5, "1e999", "Строка 2, «y2, дБ»: «1e999» — не число.", 5},
      {0, 2, "950", "Строка 1: начальная частота f1 должна быть меньше конечной f2.", 2},
      {0, 2, "-5", "Строка 1: частота не может быть отрицательной.", 2},
      {0, 3, "-40,5", "", -1},  // a comma as the decimal point
      {0, 3, " -3e1 ", "", -1},
  };
  // A new dialog per case keeps an earlier edit from leaking into the next. error, row and column
  // are shared across cases but are only read after a refusal.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TLimitDialog d(nullptr, TLimitQuantity::Decibel, 4, kMask);
    d.Table->item(c.Row, c.Column)->setText(QString::fromUtf8(c.Typed));
    const std::optional<TLimitLines> lines = Read(d, error, row, column);
    // *c.Error == '\0' marks an accepted case. "1e999" overflows a double, so it is refused as not
    // a number rather than read as infinity.
    EXPECT_EQ(lines.has_value(), *c.Error == '\0');
    // Accepted cases skip the message checks, because error, row and column only mean something on
    // refusal.
    if (lines) continue;
    EXPECT_EQ(error, QString::fromUtf8(c.Error));
    EXPECT_EQ(row, c.Row);
    EXPECT_EQ(column, c.ErrorColumn);
  }
  // Being accepted does not prove the comma was read as a decimal point rather than cut short.
  // Here Y1 of the first segment must be exactly -40.5.
  TLimitDialog comma(nullptr, TLimitQuantity::Decibel, 4, kMask);
  comma.Table->item(0, 3)->setText(QStringLiteral("-40,5"));
  EXPECT_EQ(Read(comma, error, row, column)->front().Y1, -40.5);
}

// AddRow continues the last row. It starts at that row's f2 and y2 (1050, -1.25), keeps its
// element and kind, and spans the same width: 1050 − 950.5 = 99.5, so it ends at 1149.5 with y
// still -1.25.
TEST(LimitDialog, AddedRowsContinueTheLastAndElementsFollowTheData) {
  TLimitDialog dialog(nullptr, TLimitQuantity::Decibel, 4, kMask);
  dialog.AddRow();
  QString error;
  int row = 0, column = 0;
  const std::optional<TLimitLines> lines = Read(dialog, error, row, column);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ(lines->back(), Segment(2, TLimitKind::Lower, 1050, -1.25, 1149.5, -1.25));
  // RemoveRow acts on the current row, so a cell of row 0 is made current first. The count falling
  // from 3 to 2 shows exactly one row went.
  dialog.Table->setCurrentCell(0, 2);
  dialog.RemoveRow();
  EXPECT_EQ(dialog.Table->rowCount(), 2);

  // A one-port offers S11 alone; a first row of an empty КСВ list.
  TLimitDialog onePort(nullptr, TLimitQuantity::Vswr, 1, {});
  // With no row to continue, AddRow starts from defaults: element index 0, the dialog's own Vswr
  // quantity and Y1 of 2.0.
  onePort.AddRow();
  const auto* element = qobject_cast<QComboBox*>(onePort.Table->cellWidget(0, 0));
  ASSERT_TRUE(element);
  EXPECT_EQ(element->count(), 1);
  const std::optional<TLimitLines> first = Read(onePort, error, row, column);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->front().Element, 0u);
  EXPECT_EQ(first->front().Quantity, TLimitQuantity::Vswr);
  EXPECT_EQ(first->front().Y1, 2.0);
}

TEST(LimitDialog, LoadsAndSavesLimitsFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mask.lim");
  TLimitDialog dialog(nullptr, TLimitQuantity::Decibel, 4, kMask);
  QString error, note;
  // SaveTo writes the table as a limits file, and reading it back with ReadLimitFile must give
  // kMask exactly.
  ASSERT_TRUE(dialog.SaveTo(path, error)) << error.toStdString();
  const TLimitParse saved = ReadLimitFile(path.toStdString());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.Lines, kMask);

  // A file with a КСВ line too: the dB plot shows its own two as rows and
  // keeps the third, which is accepted and saved with them, in its place.
  QFile file(dir.filePath("mixed.lim"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("koldran-limits 1\nS11 upper vswr 950 1.5 1050 1.5\nS21 upper db 1 -3 2 -3\nS12 lower db 1 -9 2 -9\n");
  file.close();
  const TLimitParse mixed = ReadLimitFile(file.fileName().toStdString());
  ASSERT_TRUE(mixed);
  TLimitDialog other(nullptr, TLimitQuantity::Decibel, 4, {});
  ASSERT_TRUE(other.LoadFrom(file.fileName(), error, note)) << error.toStdString();
  EXPECT_EQ(other.Table->rowCount(), 2);
  // Only the S11 VSWR line, the file's first, is held aside. The note counts it as 1.
  EXPECT_EQ(other.Others(), TLimitLines{mixed.Lines[0]});
  EXPECT_EQ(note, "Загружено также линий других величин или элементов: 1; их показывают свои графики, а итог "
                  "в строке состояния учитывает все.");
  ASSERT_TRUE(other.SaveTo(dir.filePath("again.lim"), error)) << error.toStdString();
  // The whole lists are compared, so the saved file must keep the loaded order, not just the same
  // set of lines.
  EXPECT_EQ(ReadLimitFile(dir.filePath("again.lim").toStdString()).Lines, mixed.Lines);
  other.accept();
  // After accept(), Lines() returns the rows together with the kept lines, matching the file's
  // three in order.
  EXPECT_EQ(other.Lines(), mixed.Lines);
  // A one-port shows none of the transmission lines and keeps them all.
  TLimitDialog onePort(nullptr, TLimitQuantity::Decibel, 1, kMask);
  ASSERT_TRUE(onePort.LoadFrom(file.fileName(), error, note));
  // No rows are shown, so Others() holds all three file lines, including the S11 VSWR one.
  EXPECT_EQ(onePort.Table->rowCount(), 0);
  EXPECT_EQ(onePort.Others(), mixed.Lines);
  onePort.accept();
  EXPECT_EQ(onePort.Lines(), mixed.Lines);
  // An empty mask is not saved.
  TLimitDialog empty(nullptr, TLimitQuantity::Decibel, 4, {});
  EXPECT_FALSE(empty.SaveTo(dir.filePath("empty.lim"), error));
  EXPECT_EQ(error, "Линий допуска нет: пустой набор не сохраняется.");
  // A refused save leaves no file behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("empty.lim")));

  // A broken file leaves the rows as they were.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("koldran-limits 1\nS21 upper db 1 -3 2\n");
  file.close();
  EXPECT_FALSE(other.LoadFrom(file.fileName(), error, note));
  EXPECT_TRUE(error.contains(QStringLiteral("не прочитан: строка 2: нужно 7 полей"))) << error.toStdString();
  EXPECT_EQ(other.Table->rowCount(), 2);
  // Rows that do not read are not saved.
  other.Table->item(0, 2)->setText(QStringLiteral("x"));
  EXPECT_FALSE(other.SaveTo(dir.filePath("x.lim"), error));
  EXPECT_FALSE(QFile::exists(dir.filePath("x.lim")));
}
