/*
 * Builds the plot selection dialog from a TPlotSelection owner: the left list shows every listed
 * series name, the right list those whose IsShow is set. Plots refers to the owner's own series
 * vector, so the add and remove buttons flip IsShow in the window's series at once, whether the
 * dialog is later accepted or rejected. Names keeps the listed names by index so IndexOf can map a
 * name back to its series, with GetName as the fallback for names not listed. SelectionCount and
 * SelectionName supply the interface's default listing.
 */
#include "dialogs/PlotsDialog.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "data/Data.h"
#include "ui/DialogUnits.h"
#include "ui/Translated.h"

TPlotsDlg::TPlotsDlg(TPlotSelection* owner)
    : QDialog(owner->SelectionWindow()), Plots(owner->SelectionSeries()) {
  setObjectName(QStringLiteral("SetPlots"));
  setWindowTitle(TrQ("Конфигурация графиков"));
  setAccessibleName(windowTitle());
  setFont(HelvDialogFont());
  // Every geometry below is in dialog units of the dialog's own font and becomes pixels through
  // these units.
  const TDialogUnits units = DialogUnitsOf(QFontMetrics(font()));
  const auto du = [&units](int x, int y, int w, int h) { return units.Rect(x, y, w, h); };
  setFixedSize(du(0, 0, 267, 134).size());

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(du(9, 2, 254, 12));
  PText = new QLabel(this);
  PText->setObjectName(QStringLiteral("3085"));
  PText->setAlignment(Qt::AlignCenter);
  PText->setGeometry(du(12, 4, 247, 8));
  // The two column titles above the lists; their texts are translated only when the labels are
  // created.
  for (auto [x, w, text] : {std::tuple{7, 91, N_("Существующие")}, std::tuple{169, 90, N_("Отображаемые")}}) {
    auto* title = new QLabel(TrQ(text), this);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(du(x, 25, w, 8));
  }
  PList1 = new QListWidget(this);
  PList1->setObjectName(QStringLiteral("3081"));
  PList1->setAccessibleName(TrQ("Существующие"));
  PList1->setGeometry(du(9, 35, 87, 56));
  PList2 = new QListWidget(this);
  PList2->setObjectName(QStringLiteral("3082"));
  PList2->setAccessibleName(TrQ("Отображаемые"));
  PList2->setGeometry(du(171, 36, 87, 57));
  for (QListWidget* list : {PList1, PList2}) list->setSelectionMode(QAbstractItemView::SingleSelection);
  PButton1 = new QPushButton(TrQ("&Добавить >>"), this);
  PButton1->setObjectName(QStringLiteral("3083"));
  PButton1->setGeometry(du(108, 43, 53, 14));
  PButton2 = new QPushButton(TrQ("&Удалить <<"), this);
  PButton2->setObjectName(QStringLiteral("3084"));
  PButton2->setGeometry(du(108, 72, 54, 14));
  connect(PButton1, &QPushButton::clicked, this, &TPlotsDlg::IdAdd);
  connect(PButton2, &QPushButton::clicked, this, &TPlotsDlg::IdRemove);
  auto* ok = new QPushButton(TrQ("&Ввод"), this);
  ok->setGeometry(du(5, 114, 92, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(TrQ("Возврат"), this);
  cancel->setGeometry(du(169, 113, 92, 14));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  line->setGeometry(du(5, 104, 257, 1));

  // Every series on the left, the drawn ones on the right.
  const size_t count = owner->SelectionCount();
  // Names gains one entry per listed series in index order, so Names[i] is the name of Plots[i]
  // and IndexOf can reverse it.
  for (size_t i = 0; i < count; ++i) {
    const TPlot& plot = Plots[i];
    const QString name = owner->SelectionName(i);
    Names << name;
    PList1->addItem(name);
    if (plot.IsShow) PList2->addItem(name);
  }
  PText->setText(TrQ("Выберите отображаемые графики."));
}

std::size_t TPlotSelection::SelectionCount() {
  const std::vector<TPlot>& plots = SelectionSeries();
  const TData* data = SelectionData();
  // With a data set the count is its CountPlots, but never more than the series held, so Plots[i]
  // stays in range: CountPlots 4 with 2 series gives 2. Without a data set every series is listed.
  return std::min<size_t>(data ? data->CountPlots : plots.size(), plots.size());
}

QString TPlotSelection::SelectionName(std::size_t n) {
  const TPlot& plot = SelectionSeries()[n];
  // The name is row.column of the series' indices: RowIndex 2 and ColumnIndex 1 give "2.1".
  return QString::asprintf("%1d.%1d", plot.RowIndex, plot.ColumnIndex);
}

int TPlotsDlg::IndexOf(const QString& text) const {
  const qsizetype k = Names.indexOf(text);
  // indexOf gives -1 for a name not in Names, and only then is the fixed table of GetName
  // consulted.
  return k >= 0 ? int(k) : GetName(text);
}

int TPlotsDlg::GetName(const QString& text) {
  if (text == QLatin1String("1.1")) return 0;
  if (text == QLatin1String("1.2")) return 1;
  if (text == QLatin1String("2.1")) return 2;
  if (text == QLatin1String("2.2")) return 3;
  // Unknown names fall back to index 0, the same as "1.1".
  return 0;
}

void TPlotsDlg::IdAdd() {
  const QList<QListWidgetItem*> selected = PList1->selectedItems();
  if (selected.isEmpty()) return;
  const QString name = selected.front()->text();
  // A series already in the drawn list is not added a second time.
  if (!PList2->findItems(name, Qt::MatchExactly).isEmpty()) return;
  const int index = IndexOf(name);
  // The index is checked against the series count before IsShow is written.
  if (size_t(index) < Plots.size()) Plots[index].IsShow = true;
  // The entry goes in at its series index, capped at the list's end: index 3 into a list of one
  // entry lands at row 1.
  PList2->insertItem(std::min(index, PList2->count()), name);
}

void TPlotsDlg::IdRemove() {
  const QList<QListWidgetItem*> selected = PList2->selectedItems();
  if (selected.isEmpty()) return;
  // The row is taken before removal so the entry that moves up into it can be selected afterwards.
  const int row = PList2->row(selected.front());
  const int index = IndexOf(selected.front()->text());
  if (size_t(index) < Plots.size()) Plots[index].IsShow = false;
  // takeItem only detaches the item from the list, so it is deleted here.
  delete PList2->takeItem(row);
  // The entry that followed the removed one becomes the selected one.
  PList2->clearSelection();
  // Resetting to -1 first leaves nothing current when the removed entry was the last one.
  PList2->setCurrentRow(-1);
  if (row < PList2->count()) PList2->setCurrentRow(row);
}
