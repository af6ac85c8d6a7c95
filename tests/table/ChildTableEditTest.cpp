// Editing in the table window: Enter and double click, Insert, Delete, and
// the refresh request to the frame when the window loses the focus.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "CommandTable.h"
#include "dialogs/EditLine.h"
#include "document/Document.h"
#include "table/ChildTable.h"
#include "table/Modal.h"
#include "table/TableFixture.h"
#include "ui/Commands.h"

namespace {
using C = std::complex<double>;

// A one-port at 1, 2 and 3 MHz.
std::unique_ptr<TData> OneTwoThree() {
  // Frequencies are in MHz and each line holds one S value; the distinct values 0.1, 0.2 and 0.3
  // let a test tell which old line a row shows after the lines have moved.
  return MakeData(1, 50.0f, {{1.0f, {C(0.1, 0)}}, {2.0f, {C(0.2, 0)}}, {3.0f, {C(0.3, 0)}}});
}

// Frequencies are stored in Hz. Dividing by 1e6 and narrowing to float gives back the MHz values
// as typed, so 2.5 compares exactly with the expected orders.
std::vector<float> FrequencyTexts(TDocument& Doc) {
  std::vector<float> f;
  for (const double p : Doc.Data()->Frequencies) f.push_back(float(p / 1e6));
  return f;
}

// Fills the next line editor's frequency and magnitude and confirms it, or cancels it.
void AnswerEditor(const char* frequence, const char* magnitude, bool confirm, QString* seenTitle = nullptr) {
  // The action runs on the first modal widget found. Any widget that is not a line editor, such as
  // a message box, is returned from unanswered.
  OnModal([=](QWidget* w) {
    auto* editor = qobject_cast<TLineEditor*>(w);
    if (!editor) return;
    // Records which editor opened and for which line, for example "EditLine:2". The pointer is
    // captured by value, so the QString it points to must live until the editor has answered.
    if (seenTitle) *seenTitle = editor->objectName() + ":" + QString::number(editor->nIndex);
    // A null text leaves that field with what the editor put in it.
    if (frequence) editor->PInputFrequency->setText(frequence);
    if (magnitude) editor->Inputs[0]->setText(magnitude);
    (confirm ? editor->OkButton : editor->CancelButton)->click();
  });
}

// Each case starts from lines at 1, 2 and 3 MHz. The typed frequency alone picks the row; for
// example, 2.5 lands between 2 and 3 at row 2.
TEST(TableEdit, InsertPlacesTheNewLineByFrequency) {
  TDocument Doc;
  struct Case {
    const char* Typed;  // nullptr: the editor is cancelled
    int Row;
    std::vector<float> Order;
  } cases[] = {
      {"2.5", 2, {1, 2, 2.5f, 3}},
      {"0.5", 0, {0.5f, 1, 2, 3}},
      {"7", 3, {1, 2, 3, 7}},
      {"2", 2, {1, 2, 2, 3}},          // equal frequencies: after the old line
      {nullptr, 0, {0, 1, 2, 3}},      // cancelled: frequency 0, zero S, still added
  };
  for (const Case& c : cases) {
    // Each case gets a fresh data set and a fresh window, so one case's added line does not shift
    // the next case's rows.
    TDataScope scope(Doc, OneTwoThree());
    TChildTable table(Doc);
    // Row 1 is selected in every case, yet the expected row varies, which shows that the place
    // comes from the frequency and not from the selection.
    table.SetFrequency(1);
    // A cancelled case types nothing, including no magnitude, and presses Cancel instead of OK.
    AnswerEditor(c.Typed, c.Typed ? "0.75" : nullptr, c.Typed != nullptr);
    QTest::keyClick(table.PTableBox, Qt::Key_Insert);
    EXPECT_EQ(FrequencyTexts(Doc), c.Order) << (c.Typed ? c.Typed : "cancel");
    // The line count, the matrix column and the list's rows must all grow to four together.
    EXPECT_EQ(Doc.Data()->CountFrequency, 4);
    EXPECT_EQ(Doc.Data()->Matrix[0].size(), 4u);
    EXPECT_EQ(table.PTableBox->model()->rowCount(), 4);
    EXPECT_EQ(table.SelectedRow(), c.Row);
    EXPECT_EQ(table.SelectedFrequencyRow(), c.Row);
    // An edit only marks the window for a refresh; the frequency row follows the same move as the
    // matrix row.
    EXPECT_EQ(table.IsRefresh, 1);
    // Rows and lines agree after the move.
    const float expectedS = c.Typed ? 0.75f : 0.0f;
    // The typed S is found at the selected row, which proves the stored line moved together with
    // its row.
    EXPECT_EQ(Doc.Data()->Matrix[0][c.Row].real(), expectedS);
    EXPECT_TRUE(table.TableRow(c.Row).simplified().startsWith(c.Typed ? "0.750 " : "0.000 "));
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(table.FrequencyRow(i).startsWith(QString::asprintf("%.2f ", c.Order[i]))) << i;
    // Any row other than the new one still shows the 1 MHz line's S of 0.1. Row 1 is checked when
    // the new line took row 0, and row 0 otherwise.
    EXPECT_EQ(table.TableRow(c.Row == 0 ? 1 : 0).simplified(), "0.100 0.000");
  }
}

TEST(TableEdit, InsertIntoAnEmptyTwoPort) {
  TDocument Doc;
  // A two-port with no lines at all, so Insert has to work with nothing selected.
  TDataScope scope(Doc, MakeData(4, 50.0f, {}));
  TChildTable table(Doc);
  AnswerEditor("100", "0.5", true);
  QTest::keyClick(table.PTableBox, Qt::Key_Insert);
  EXPECT_EQ(Doc.Data()->CountFrequency, 1);
  // The frequency column shows MHz with two decimals, followed by the 1/VSWR column. S11 = 0.5
  // gives (1−0.5)/(1+0.5) = 0.33.
  EXPECT_EQ(table.FrequencyRow(0), "100.00      0.33");
  EXPECT_EQ(table.SelectedRow(), 0);
}

TEST(TableEdit, DeleteAsksAndRemovesOnYes) {
  TDocument Doc;
  // The No pass comes first on its own data, to show that refusing leaves the lines, the count,
  // the selection and the refresh mark untouched.
  for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    TDataScope scope(Doc, OneTwoThree());
    TChildTable table(Doc);
    table.SetFrequency(1);
    TBoxSeen seen;
    // The answer is queued before the key press. The box then opens inside the key handler's own
    // event loop, where the timer finds and answers it.
    AnswerBox(answer, &seen);
    QTest::keyClick(table.PTableBox, Qt::Key_Delete);
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Title, "Таблица");
    EXPECT_EQ(seen.Text, "Удалить строку ?");
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
    EXPECT_EQ(seen.Buttons, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No) {
      EXPECT_EQ(table.IsRefresh, 0);
      EXPECT_EQ(FrequencyTexts(Doc), (std::vector<float>{1, 2, 3}));
      EXPECT_EQ(Doc.Data()->CountFrequency, 3);
      EXPECT_EQ(table.SelectedRow(), 1);
    } else {
      EXPECT_EQ(FrequencyTexts(Doc), (std::vector<float>{1, 3}));
      EXPECT_EQ(Doc.Data()->CountFrequency, 2);
      EXPECT_EQ(table.PTableBox->model()->rowCount(), 2);
      // After row 1 is removed, the selection goes back to row 0 in both lists.
      EXPECT_EQ(table.SelectedRow(), 0);
      EXPECT_EQ(table.SelectedFrequencyRow(), 0);
      // Row 1 now shows the old 3 MHz line, whose S is 0.3.
      EXPECT_EQ(table.TableRow(1).simplified(), "0.300 0.000");
      // The plots are refreshed when the table loses the focus, as after an edit.
      EXPECT_EQ(table.IsRefresh, 1);
      // Rereading the data shows that the frequency list, too, lost the 2 MHz line.
      table.ReShow();
      EXPECT_EQ(table.FrequencyRow(1).left(4), "3.00");
    }
  }
}

TEST(TableEdit, EnterAndDoubleClickEditTheSelectedLine) {
  TDocument Doc;
  // The lines have empty S lists. The Z view is used so that the first field the editor fills is
  // Re Z11 of row 2.
  TDataScope scope(Doc, MakeData(4, 50.0f, {{1.0f, {}}, {2.0f, {}}, {3.0f, {}}}));
  TChildTable table(Doc);
  table.resize(500, 300);
  table.show();
  table.SetZDefinition();
  table.SetFrequency(2);
  QString seen;
  AnswerEditor(nullptr, "100", true, &seen);
  QTest::keyClick(table.PTableBox, Qt::Key_Return);
  EXPECT_EQ(seen, "EditLine:2");
  EXPECT_EQ(table.IsRefresh, 1);
  EXPECT_EQ(table.TableRow(2).simplified().left(8), "100.000 ");  // Z view: Re Z11 typed as 100
  EXPECT_EQ(table.SelectedRow(), 2);

  // The mark is cleared by hand, so the double click has to set it again by itself.
  table.IsRefresh = 0;
  seen.clear();
  AnswerEditor(nullptr, nullptr, false, &seen);
  // Lets the shown window lay out its rows, so that visualRect returns a real position to click.
  QApplication::processEvents();
  const QRect row1 = table.PTableBox->visualRect(table.PTableBox->model()->index(1, 0));
  // A double click: press and release, then the second press that Qt reports as a double click.
  QTest::mouseClick(table.PTableBox->viewport(), Qt::LeftButton, {}, row1.center());
  QTest::mouseDClick(table.PTableBox->viewport(), Qt::LeftButton, {}, row1.center());
  EXPECT_EQ(seen, "EditLine:1");
  EXPECT_EQ(table.SelectedFrequencyRow(), 1);
  EXPECT_EQ(table.IsRefresh, 1);

  // A one-port gets the one-port editor.
  Doc.Data()->CountPlots = 1;
  seen.clear();
  AnswerEditor(nullptr, nullptr, false, &seen);
  // Changing only the plot count is enough to switch editors. Enter then opens the one named
  // EditTwoPorts, on row 1, which the double click selected.
  QTest::keyClick(table.PTableBox, Qt::Key_Enter);
  EXPECT_EQ(seen, "EditTwoPorts:1");
}

// DataChanged counts how often the document is told of a change. It must fire only when the table
// loses the focus after an editor was opened, and only once for each such editor.
TEST(TableEdit, FocusLossAfterAnEditorTellsTheDocumentOfTheChange) {
  TDocument Doc;
  TDataScope scope(Doc, OneTwoThree());
  QWidget window;
  // The line edit gives the focus somewhere to go when it leaves the table.
  auto* other = new QLineEdit(&window);
  auto* table = new TChildTable(Doc, &window);
  int asked = 0;
  // Using the window as the context ties the connection to it, so the lambda cannot run after
  // `asked` is gone.
  QObject::connect(&Doc, &TDocument::DataChanged, &window, [&asked] { ++asked; });
  table->move(0, 30);
  window.resize(600, 400);
  window.show();
  QApplication::setActiveWindow(&window);
  // Focus changes need an active window; the test stops here if the window never becomes active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  table->setFocus();
  other->setFocus();  // no editor opened: nothing asked
  EXPECT_EQ(asked, 0);

  table->setFocus();
  AnswerEditor(nullptr, nullptr, false);
  // This editor is cancelled, yet the window is still marked for a refresh.
  QTest::keyClick(table->PTableBox, Qt::Key_Return);
  // The window is activated again and the matrix list has the keyboard.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), table->PTableBox);
  // The editor took the focus and gave it back: still nothing asked.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(table->IsRefresh, 1);
  other->setFocus();
  // Losing the focus sends the change once and clears the mark.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(table->IsRefresh, 0);
  table->setFocus();
  other->setFocus();
  // With the mark cleared, a second round trip of the focus sends nothing more.
  EXPECT_EQ(asked, 1);
}

// For each command, its actions are put on the window and enabled. Each key pressed while the list
// has the keyboard must then emit exactly one Command signal carrying that id, so the list must
// not keep keys such as Escape or F2 for itself.
TEST(TableEdit, MenuShortcutsWorkWhileTheListHasTheKeyboard) {
  TDocument Doc;
  TDataScope scope(Doc, OneTwoThree());
  QWidget window;
  auto* table = new TChildTable(Doc, &window);
  window.resize(500, 300);
  struct Key {
    int Id;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
  } keys[] = {{CM_FILEOPEN, Qt::Key_F3, {}},
              {CM_FILESAVE, Qt::Key_F2, {}},
              {CM_EXIT, Qt::Key_Escape, {}},
              {CM_ZMODULUS, Qt::Key_F5, Qt::ShiftModifier},
              {CM_STANDARD, Qt::Key_F9, {}}};
  for (const Key& k : keys) {
    // Actions added to the parent window are what let their shortcuts fire while its child list
    // has the focus.
    for (QAction* a : Commands().Actions(k.Id)) window.addAction(a);
    Commands().Enable(k.Id, true);
  }
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  table->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), table->PTableBox);
  for (const Key& k : keys) {
    // A fresh spy for each key, so the count belongs to that key alone.
    QSignalSpy commands(&Commands(), &TCommands::Command);
    QTest::keyClick(table->PTableBox, k.Key, k.Modifiers);
    ASSERT_EQ(commands.size(), 1) << k.Id;
    EXPECT_EQ(commands[0][0].toInt(), k.Id);
  }
  // Commands() is one object used by every test, so the enabled states set here are undone.
  Commands().Reset();
}
}  // namespace
