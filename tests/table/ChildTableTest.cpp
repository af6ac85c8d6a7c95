// The table window on the offscreen platform: views, messages, selection,
// header scrolling, layout and the lazily formatted rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include "CommandTable.h"
#include "calc/Conversions.h"
#include "document/Document.h"
#include "table/ChildTable.h"
#include "table/FontMeasure.h"
#include "table/TableFixture.h"
#include "ui/Commands.h"

namespace {
using C = std::complex<double>;

// Rg 50: line 0 S11 = 0.5, the rest zero; line 1 all zero; line 2 S11 = −1.
std::unique_ptr<TData> TwoPort() {
  return MakeData(4, 50.0f, {{100.0f, {C(0.5, 0), C(0, 0), C(0, 0), C(0, 0)}},
                             {200.0f, {}},
                             {300.0f, {C(-1, 0), C(0, 0), C(0, 0), C(0, 0)}}});
}

// The same S11 values as the two-port's first column, at 2.5, 5 and 7.5 MHz.
std::unique_ptr<TData> OnePort() {
  return MakeData(1, 50.0f, {{2.5f, {C(0.5, 0)}}, {5.0f, {C(0, 0)}}, {7.5f, {C(-1, 0)}}});
}

// simplified collapses the padding between cells, so the expected texts need only single blanks.
QString Simple(const QString& s) { return s.simplified(); }
QString Simple(const std::string& s) { return QString::fromStdString(s).simplified(); }

// With Rg 50, S11 = 0.5 gives Z11 = 50·(1+0.5)/(1−0.5) = 150, and S22 = 0 gives Z22 = 50. The Y
// row expects their reciprocals: 1/150 ≈ 0.007 and 1/50 = 0.020. A one-port expects the first two
// cells of each two-port row.
TEST(ChildTable, ViewsGiveTitlesHeadersAndRowsAndSelectRowZero) {
  TDocument Doc;
  struct Case {
    bool TwoPortData;
    void (TChildTable::*View)();
    unsigned Mode;
    const char* Title;
    const char* Header;
    const char* Row0;
  } cases[] = {
      {true, &TChildTable::SetSDefinition, 1, "S - матрица",
       "|S1.1| arg(S1.1) |S1.2| arg(S1.2) |S2.1| arg(S2.1) |S2.2| arg(S2.2)",
       "0.500 0.000 0.000 0.000 0.000 0.000 0.000 0.000"},
      {true, &TChildTable::SetZDefinition, 2, "Z - матрица",
       "Re[Z1.1] Im[Z1.1] Re[Z1.2] Im[Z1.2] Re[Z2.1] Im[Z2.1] Re[Z2.2] Im[Z2.2]",
       "150.000 0.000 0.000 0.000 0.000 0.000 50.000 0.000"},
      {true, &TChildTable::SetYDefinition, 3, "Y - матрица",
       "Re[Y1.1] Im[Y1.1] Re[Y1.2] Im[Y1.2] Re[Y2.1] Im[Y2.1] Re[Y2.2] Im[Y2.2]",
       "0.007 0.000 0.000 0.000 0.000 0.000 0.020 0.000"},
      {false, &TChildTable::SetSDefinition, 1, "S - матрица", "|S1.1| arg(S1.1)", "0.500 0.000"},
      {false, &TChildTable::SetZDefinition, 2, "Z - матрица", "Re[Z1.1] Im[Z1.1]", "150.000 0.000"},
      {false, &TChildTable::SetYDefinition, 3, "Y - матрица", "Re[Y1.1] Im[Y1.1]", "0.007 0.000"},
  };
  for (const Case& c : cases) {
    TDataScope scope(Doc, c.TwoPortData ? TwoPort() : OnePort());
    TChildTable table(Doc);
    // Start from another view with another row selected.
    if (c.View == &TChildTable::SetZDefinition)
      table.SetYDefinition();
    else
      table.SetZDefinition();
    // Starting from another view with row 2 selected shows that a view change reformats the header
    // and the rows and resets the selection.
    table.SetFrequency(2);
    ASSERT_EQ(table.SelectedRow(), 2);
    (table.*c.View)();
    EXPECT_EQ(table.ModeView, c.Mode);
    EXPECT_EQ(table.windowTitle(), QString::fromUtf8(c.Title));
    EXPECT_EQ(Simple(table.PText2->BaseString), c.Header);
    EXPECT_EQ(Simple(table.TableRow(0)), c.Row0) << c.Title;
    // Every row starts with a blank before its first cell.
    EXPECT_EQ(table.TableRow(0).left(1), " ");
    EXPECT_EQ(table.SelectedRow(), 0);
    EXPECT_EQ(table.SelectedFrequencyRow(), 0);
    EXPECT_EQ(table.PTableBox->model()->rowCount(), 3);
  }
}

// A font five points larger shows that cell widths follow the list's own font.
TEST(ChildTable, CellsAreWidenedInTheListFont) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  TChildTable table(Doc);
  QFont font = table.PTableBox->font();
  font.setPointSize(font.pointSize() + 5);
  table.PTableBox->setFont(font);
  // The rows are rebuilt after the font change, so they are measured in the new font.
  table.ReShow();
  const TFontMeasure measure(font);
  // Every cell of the row and of the header is at least as wide as "000000000" and its terminator.
  const QString row = table.TableRow(0);
  // Past the leading blank, a two-port row splits into eight cells, a pair for each of its four
  // values.
  const QStringList cells = row.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(cells.size(), 8);
  int from = 1;
  for (const QString& cell : cells) {
    // Each cell is taken together with the blanks that follow it. It must reach the width of the
    // reference text, and fall short of it with one blank fewer, so the padding is the least that
    // fits.
    const int start = row.indexOf(cell, from);
    int end = start + cell.size();
    while (end < row.size() && row[end] == QLatin1Char(' ')) ++end;
    const std::string text = row.mid(start, end - start).toStdString();
    EXPECT_GE(measure.Width(text), measure.ReferenceWidth()) << text;
    // One blank fewer would be too narrow.
    EXPECT_LT(measure.Width(text.substr(0, text.size() - 1)), measure.ReferenceWidth()) << text;
    from = end;
  }
  // The extent is nine widths of "000000000" in the list's font, so it too grows with the font.
  EXPECT_EQ(table.HorizontalExtent(), 9 * QFontMetrics(font).horizontalAdvance(QStringLiteral("000000000")));
}

TEST(ChildTable, FrequencyRowsAndEmptyDataSet) {
  TDocument Doc;
  {
    TDataScope scope(Doc, OnePort());
    TChildTable table(Doc);
    // S11 = 0.5 gives 0.33, and S11 = −1 gives (1−1)/(1+1) = 0.00.
    EXPECT_EQ(table.FrequencyRow(0), "2.50      0.33");
    EXPECT_EQ(table.FrequencyRow(2), "7.50      0.00");
    EXPECT_EQ(table.PText1->text(), " F,МГц   КБВ       ");
  }
  {
    // With no lines, both lists are empty and nothing is selected (−1), yet the header still names
    // all eight two-port columns.
    TDataScope scope(Doc, MakeData(4, 50.0f, {}));
    TChildTable table(Doc);
    EXPECT_EQ(table.PTableBox->model()->rowCount(), 0);
    EXPECT_EQ(table.PTFrequencyBox->model()->rowCount(), 0);
    EXPECT_EQ(table.SelectedRow(), -1);
    EXPECT_EQ(Simple(table.PText2->BaseString),
              "|S1.1| arg(S1.1) |S1.2| arg(S1.2) |S2.1| arg(S2.1) |S2.2| arg(S2.2)");
    // Selecting row 0 of an empty table is ignored.
    table.SetFrequency(0);  // nothing to select
    EXPECT_EQ(table.SelectedRow(), -1);
  }
}

TEST(ChildTable, ReShowRereadsDataAndSelectsRowZero) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  TChildTable table(Doc);
  table.SetFrequency(1);
  // The data are changed without telling the window; only ReShow makes the rows read them. S11 =
  // 0.25 gives (1−0.25)/(1+0.25) = 0.60.
  Doc.Data()->Matrix[0][1] = {0.25f, 0.0f};
  Doc.Data()->Frequencies[1] = double(150.0f) * 1e6;
  table.ReShow();
  EXPECT_EQ(Simple(table.TableRow(1)), "0.250 0.000 0.000 0.000 0.000 0.000 0.000 0.000");
  EXPECT_EQ(table.FrequencyRow(1), "150.00      0.60");
  // ReShow drops the earlier choice of row 1 and selects row 0 again.
  EXPECT_EQ(table.SelectedRow(), 0);
  EXPECT_EQ(table.SelectedFrequencyRow(), 0);
}

TEST(ChildTable, StepFrequencyAndSelectionSyncBothWays) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  TChildTable table(Doc);
  table.SetFrequency(2);
  EXPECT_EQ(table.SelectedRow(), 2);
  EXPECT_EQ(table.SelectedFrequencyRow(), 2);
  // Only rows 0 to 2 exist, so row 3 leaves the selection where it was.
  table.SetFrequency(3);  // outside the rows: ignored
  EXPECT_EQ(table.SelectedRow(), 2);
  // Selecting in either list moves the other list to the same row.
  table.PTableBox->setCurrentIndex(table.PTableBox->model()->index(1, 0));
  EXPECT_EQ(table.SelectedFrequencyRow(), 1);
  table.PTFrequencyBox->setCurrentIndex(table.PTFrequencyBox->model()->index(0, 0));
  EXPECT_EQ(table.SelectedRow(), 0);
  // Clicks below the last row or Ctrl+clicks on the selected row keep the selection.
  table.resize(500, 300);
  table.show();
  QApplication::processEvents();
  // Five pixels above the bottom of a 300-high window lies below the three rows, where no item is
  // hit.
  const QPoint below(50, table.PTableBox->viewport()->height() - 5);
  QTest::mouseClick(table.PTableBox->viewport(), Qt::LeftButton, {}, below);
  QTest::mouseClick(table.PTFrequencyBox->viewport(), Qt::LeftButton, {}, below);
  const QPoint row0 = table.PTableBox->visualRect(table.PTableBox->model()->index(0, 0)).center();
  // A Ctrl+click on row 0, which is already selected, must not clear it.
  QTest::mouseClick(table.PTableBox->viewport(), Qt::LeftButton, Qt::ControlModifier, row0);
  EXPECT_EQ(table.SelectedRow(), 0);
  EXPECT_EQ(table.SelectedFrequencyRow(), 0);
  const QPoint row2 = table.PTableBox->visualRect(table.PTableBox->model()->index(2, 0)).center();
  QTest::mouseClick(table.PTableBox->viewport(), Qt::LeftButton, {}, row2);
  EXPECT_EQ(table.SelectedFrequencyRow(), 2);
}

TEST(ChildTable, FreshLineShowsTheStoredLineAndSelectsItsFrequencyRow) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  TChildTable table(Doc);
  table.SetZDefinition();
  Doc.Data()->Matrix[0][2] = {0.0f, 0.0f};
  Doc.Data()->Frequencies[2] = double(310.0f) * 1e6;
  table.FreshLine(2);
  // FreshLine rereads this one line and selects its row in the frequency list too.
  EXPECT_EQ(Simple(table.TableRow(2)), "50.000 0.000 0.000 0.000 0.000 0.000 50.000 0.000");
  EXPECT_EQ(table.FrequencyRow(2), "310.00      1.00");
  EXPECT_EQ(table.SelectedFrequencyRow(), 2);
}

// The offset moves two characters per line step and stops at the first offset past the end. For
// five characters it goes 0, 2, 4, 6 and then stays at 6.
TEST(Caption, LineStepsMoveTwoCharactersOthersNot) {
  TCaption caption(nullptr);
  caption.SetBaseText("abcde");  // odd length
  EXPECT_EQ(caption.Shown(), "abcde");
  struct Step {
    int Code;
    unsigned Begin;
    const char* Shown;
  } steps[] = {
      {TCaption::SB_LINEUP, 0, "abcde"},      // already at the start
      {TCaption::SB_LINEDOWN, 2, "cde"},
      {TCaption::SB_PAGEDOWN, 2, "cde"},      // page steps leave it
      {TCaption::SB_THUMBTRACK, 2, "cde"},    // dragging leaves it
      {TCaption::SB_LINEDOWN, 4, "e"},
      {TCaption::SB_LINEDOWN, 6, ""},         // past the end of an odd-length text
      {TCaption::SB_LINEDOWN, 6, ""},         // no further
      {TCaption::SB_LINEUP, 4, "e"},
  };
  for (const Step& s : steps) {
    caption.WMHScroll(s.Code);
    EXPECT_EQ(caption.BeginString, s.Begin);
    EXPECT_EQ(caption.Shown(), QString::fromLatin1(s.Shown));
  }
  // A new text is shown whole, but the offset is kept for the next step.
  caption.SetBaseText("0123456789");
  EXPECT_EQ(caption.Shown(), "0123456789");
  // The offset was kept at 4, so one line step goes to 6 and shows "6789".
  caption.WMHScroll(TCaption::SB_LINEDOWN);
  EXPECT_EQ(caption.Shown(), "6789");
  // The accessible description follows the text shown, not the whole base text.
  EXPECT_EQ(caption.accessibleDescription(), "6789");
}

// Two single steps move the header four characters; a page step and a drag leave it; one step back
// returns it to two.
TEST(ChildTable, HeaderFollowsOnlyLineStepsOfTheScrollBar) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  TChildTable table(Doc);
  table.resize(400, 200);
  table.show();
  QScrollBar* bar = table.PTableBox->horizontalScrollBar();
  // The 400-wide window is narrower than the rows, so the scroll bar has a range to step through.
  ASSERT_GT(bar->maximum(), 0);
  const std::string base = table.PText2->BaseString;
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(table.PText2->Shown(), QString::fromStdString(base.substr(4)));
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar->setValue(bar->maximum());  // drag
  EXPECT_EQ(table.PText2->Shown(), QString::fromStdString(base.substr(4)));
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(table.PText2->Shown(), QString::fromStdString(base.substr(2)));
  // The rows scroll as far as the horizontal extent.
  EXPECT_GE(bar->maximum() + table.PTableBox->viewport()->width(), table.HorizontalExtent());
}

TEST(ChildTable, ListsEndOnTheSameLine) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  TChildTable table(Doc);
  // Three shapes: wide, short and tall. In each one the matrix parts start 110 pixels right, the
  // frequency list starts under its header, and both viewports share a height, so their last rows
  // line up.
  for (QSize size : {QSize(500, 300), QSize(794, 150), QSize(300, 500)}) {
    table.resize(size);
    table.show();
    const int h = table.PText1->height();
    EXPECT_EQ(table.PText2->geometry(), QRect(110, 0, size.width(), h));
    EXPECT_EQ(table.PTableBox->x(), 110);
    EXPECT_EQ(table.PTFrequencyBox->geometry().topLeft(), QPoint(0, h));
    EXPECT_EQ(table.PTFrequencyBox->viewport()->height(), table.PTableBox->viewport()->height());
  }
}

// Opened in an MDI area, the table gets a size of 500 by 300, and its view title becomes the
// subwindow's title.
TEST(ChildTable, OpensAt500By300InAnMdiArea) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  QMdiArea area;
  area.resize(900, 700);
  auto* table = new TChildTable(Doc);
  QMdiSubWindow* window = area.addSubWindow(table);
  area.show();
  window->show();
  EXPECT_EQ(table->size(), QSize(500, 300));
  EXPECT_EQ(window->windowTitle(), "S - матрица");
  table->SetYDefinition();
  EXPECT_EQ(window->windowTitle(), "Y - матрица");
}

// For each view, every plot command and every view command is enabled while another widget has the
// focus. The table gaining the focus must then grey every plot command and the command of the view
// already shown, leaving the other two views enabled.
TEST(ChildTable, FocusGreysPlotCommandsAndTheShownView) {
  TDocument Doc;
  TDataScope scope(Doc, TwoPort());
  QWidget window;
  auto* other = new QWidget(&window);
  other->setFocusPolicy(Qt::StrongFocus);
  auto* table = new TChildTable(Doc, &window);
  table->move(0, 40);
  window.resize(600, 400);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  struct Case {
    void (TChildTable::*View)();
    int Grey;
  } cases[] = {{&TChildTable::SetZDefinition, CM_ZVIEW},
               {&TChildTable::SetYDefinition, CM_YVIEW},
               {&TChildTable::SetSDefinition, CM_SVIEW}};
  for (const Case& c : cases) {
    other->setFocus();
    (table->*c.View)();
    for (int id : {CM_NAMES, CM_LINES, CM_PLOTS, CM_LABEL, CM_LEVEL, CM_SCALE, CM_AXISCOLOR, CM_BACKCOLOR})
      Commands().Enable(id, true);
    for (int id : {CM_SVIEW, CM_ZVIEW, CM_YVIEW}) Commands().Enable(id, id != c.Grey);
    // The shown view's command is turned back on, so only the focus gain can grey it.
    Commands().Enable(c.Grey, true);
    table->setFocus();  // the window gains the focus
    EXPECT_EQ(QApplication::focusWidget(), table->PTableBox);
    for (int id : {CM_NAMES, CM_LINES, CM_PLOTS, CM_LABEL, CM_LEVEL, CM_SCALE, CM_AXISCOLOR, CM_BACKCOLOR})
      EXPECT_FALSE(Commands().IsEnabled(id)) << id;
    for (int id : {CM_SVIEW, CM_ZVIEW, CM_YVIEW}) EXPECT_EQ(Commands().IsEnabled(id), id != c.Grey) << id;
  }
  Commands().Reset();
}

// TextCalls counts how many row texts the model has formatted. One drawing of 32767 rows must stay
// under 200.
TEST(ChildTable, RowsAreFormattedOnlyWhenShown) {
  TDocument Doc;
  TDataScope scope(Doc, MakeLongData(32767));
  TChildTable table(Doc);
  table.resize(600, 400);
  auto* model = static_cast<TRowModel*>(table.PTableBox->model());
  auto* frequences = static_cast<TRowModel*>(table.PTFrequencyBox->model());
  EXPECT_EQ(model->rowCount(), 32767);
  QImage image(table.size(), QImage::Format_ARGB32);
  table.render(&image);
  // Only the rows on screen (and the row that sizes them all) were formatted.
  EXPECT_GT(model->TextCalls, 0);
  EXPECT_LT(model->TextCalls, 200);
  EXPECT_LT(frequences->TextCalls, 200);
  // The last row is there and reads from the last line.
  EXPECT_EQ(table.FrequencyRow(32766).left(14), "32767.00      ");
  table.SetFrequency(32766);
  EXPECT_EQ(table.SelectedRow(), 32766);
  EXPECT_EQ(table.SelectedFrequencyRow(), 32766);
  // FreshLine reformats just this row from its changed line.
  Doc.Data()->Matrix[0][32766] = {0.0f, 0.0f};
  table.FreshLine(32766);
  EXPECT_EQ(Simple(table.TableRow(32766)).left(11), "0.000 0.000");
  // A view change followed by a new drawing again formats only what is drawn, and selects row 0.
  const long before = model->TextCalls;
  table.SetYDefinition();
  table.render(&image);
  EXPECT_LT(model->TextCalls - before, 200);
  EXPECT_EQ(table.SelectedRow(), 0);
}

TEST(ChildTable, ALongTableShowsAtOnceAndScrollsToItsLastRowBeforeAllRowsArePlaced) {
  TDocument Doc;
  // More rows than one batch of the lists' layout: the first rows show at
  // once, the others are placed in later passes of the event loop (none runs here).
  const int lines = 300'001;
  TDataScope scope(Doc, MakeLongData(lines));
  TChildTable table(Doc);
  table.resize(600, 400);
  table.show();  // a hidden list scrolls only once it is shown
  auto* model = static_cast<TRowModel*>(table.PTableBox->model());
  QImage image(table.size(), QImage::Format_ARGB32);
  table.render(&image);
  EXPECT_EQ(model->rowCount(), lines);
  EXPECT_LT(model->TextCalls, 200);
  // The last line selected (as a marker on a plot does): both lists show it.
  table.SetFrequency(lines - 1);
  EXPECT_EQ(table.SelectedRow(), lines - 1);
  EXPECT_EQ(table.SelectedFrequencyRow(), lines - 1);
  for (QListView* list : {static_cast<QListView*>(table.PTableBox), table.PTFrequencyBox}) {
    const QRect last = list->visualRect(list->model()->index(lines - 1, 0));
    EXPECT_TRUE(last.isValid()) << list->objectName().toStdString();
    EXPECT_TRUE(list->viewport()->rect().intersects(last)) << list->objectName().toStdString();
  }
  table.render(&image);
  // Two drawings together still format fewer than 400 rows.
  EXPECT_LT(model->TextCalls, 400);
  EXPECT_EQ(table.FrequencyRow(lines - 1).left(14), "300001.00     ");
}
}  // namespace
