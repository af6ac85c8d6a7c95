// The plot selection dialog: lists from the window's series, add and remove
// rules, positions and selection.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

#include <memory>

#include "dialogs/PlotsDialog.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotFixture.h"
#include "ui/Commands.h"

namespace {

// Items collects list texts in display order, so whole lists compare in one expectation.
QStringList Items(const QListWidget* list) {
  QStringList result;
  for (int i = 0; i < list->count(); ++i) result << list->item(i)->text();
  return result;
}

// SelectedRow returns the row of the first selected item, or -1 when nothing is selected. The
// remove test relies on -1 for the end-of-list case.
int SelectedRow(const QListWidget* list) {
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

// Builds a two-port document and a modulus plot on it. TearDown destroys the plot before clearing
// Doc's data, so the plot never outlives the data it was built on.
class PlotsDialogTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);
    plot = std::make_unique<TSModulusPlot>(nullptr, Doc, "| S |");
  }
  void TearDown() override {
    plot.reset();
    Doc.SetData(nullptr);
  }
  // Show sets IsShow on exactly the listed series indices and clears all others. Indices 0 to 3
  // are "1.1", "1.2", "2.1" and "2.2", as the lists in these tests show.
  void Show(std::initializer_list<int> shown) {
    for (TPlot& p : plot->Plots) p.IsShow = false;
    for (int i : shown) plot->Plots[i].IsShow = true;
  }
  std::unique_ptr<TSModulusPlot> plot;
};

// PList1 lists all four series, while PList2 lists only the drawn ones in index order.
TEST_F(PlotsDialogTest, ListsEverySeriesAndTheDrawnOnes) {
  Show({0, 3});
  TPlotsDlg dialog(plot.get());
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Конфигурация графиков"));
  EXPECT_EQ(Items(dialog.PList1), (QStringList{"1.1", "1.2", "2.1", "2.2"}));
  EXPECT_EQ(Items(dialog.PList2), (QStringList{"1.1", "2.2"}));
  EXPECT_EQ(dialog.PText->text(), QString::fromUtf8("Выберите отображаемые графики."));
  if (const QString dir = qEnvironmentVariable("KOLDRAN_SHOTS"); !dir.isEmpty())
    dialog.grab().save(dir + "/plots-dialog.png");
}

TEST_F(PlotsDialogTest, OnePortListsOnlyItsElement) {
  MakeOnePort(Doc, {0.1, 0.2});
  TSModulusPlot onePort(nullptr, Doc, "| S |");
  TPlotsDlg dialog(&onePort);
  EXPECT_EQ(Items(dialog.PList1), QStringList{"1.1"});
}

// Each case first calls IdAdd with no current row, to check that it changes nothing. It then adds
// PList1 row `add`; IsShow ends up set in every case, including the duplicate.
TEST_F(PlotsDialogTest, AddKeepsElementOrderAndIgnoresDuplicates) {
  struct Case {
    std::initializer_list<int> shown;
    int add;
    QStringList after;
  } cases[] = {
      {{0, 3}, 1, {"1.1", "1.2", "2.2"}},  // between the two
      {{0}, 2, {"1.1", "2.1"}},            // position min(2, 1) = 1: the end
      {{0, 3}, 0, {"1.1", "2.2"}},         // already drawn: nothing changes
      {{}, 3, {"2.2"}},
  };
  for (const Case& c : cases) {
    Show(c.shown);
    TPlotsDlg dialog(plot.get());
    dialog.IdAdd();  // nothing selected: nothing happens
    dialog.PList1->setCurrentRow(c.add);
    dialog.IdAdd();
    EXPECT_EQ(Items(dialog.PList2), c.after);
    EXPECT_TRUE(plot->Plots[c.add].IsShow);
  }
}

// Removing row 0 moves its follower up to row 0 and selects it. Removing the last row leaves no
// follower, so nothing is selected.
TEST_F(PlotsDialogTest, RemoveClearsTheFlagAndSelectsTheFollower) {
  Show({0, 2, 3});
  TPlotsDlg dialog(plot.get());
  dialog.IdRemove();  // nothing selected
  EXPECT_EQ(dialog.PList2->count(), 3);
  dialog.PList2->setCurrentRow(0);
  dialog.IdRemove();
  EXPECT_EQ(Items(dialog.PList2), (QStringList{"2.1", "2.2"}));
  EXPECT_FALSE(plot->Plots[0].IsShow);
  EXPECT_EQ(SelectedRow(dialog.PList2), 0);  // the new first entry
  dialog.PList2->setCurrentRow(1);
  dialog.IdRemove();
  EXPECT_EQ(Items(dialog.PList2), QStringList{"2.1"});
  EXPECT_FALSE(plot->Plots[3].IsShow);
  EXPECT_EQ(SelectedRow(dialog.PList2), -1);  // the last one removed: nothing selected
}

// For these four names the index is (r−1)·2+(c−1), so "2.1" gives 2. "3.3" is outside that range
// and gives 0.
TEST_F(PlotsDialogTest, GetName) {
  EXPECT_EQ(TPlotsDlg::GetName("1.1"), 0);
  EXPECT_EQ(TPlotsDlg::GetName("1.2"), 1);
  EXPECT_EQ(TPlotsDlg::GetName("2.1"), 2);
  EXPECT_EQ(TPlotsDlg::GetName("2.2"), 3);
  EXPECT_EQ(TPlotsDlg::GetName("3.3"), 0);
}

}  // namespace
