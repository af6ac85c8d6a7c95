/*
 * Shows the quality of the document's data. Three metrics appear with coloured grades, with
 * buttons for the mending commands, a table of failing frequency lines, and the σmax and
 * reciprocity plots in a vertical splitter. Refresh runs once on construction and again on
 * DataChanged and DataReplaced. It recomputes TQuality from the whole network into Shown, refits
 * both plots' axes, and refills the labels and the table. The buttons mirror the frame's actions,
 * and resizeEvent switches them between a row and a column.
 */
#include "plots/QualityWindow.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "CommandTable.h"
#include "calc/DataNetwork.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/PlotKinds.h"
#include "plots/QualityPlots.h"
#include "text/Format.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {

// The colour a grade is written in: green, olive, orange, red.
QColor GradeColour(TQualityGrade grade) {
  // Poor, and any value not listed, ends in red.
  switch (grade) {
    case TQualityGrade::Good: return QColor(0x1a, 0x80, 0x1a);
    case TQualityGrade::Acceptable: return QColor(0x80, 0x70, 0x00);
    case TQualityGrade::Inconclusive: return QColor(0xc0, 0x58, 0x00);
    case TQualityGrade::Poor: break;
  }
  return QColor(0xc0, 0x00, 0x00);
}

// Three decimals, e.g. 0.0123 gives "0.012 %".
QString Percent(double metric) { return QString::number(metric, 'f', 3) + QStringLiteral(" %"); }

// Seven significant digits.
QString Number(double value) { return QString::fromStdString(Gcvt(value, 7)); }

// N_ marks the names for translation; they are translated where used, through TrQ.
const char* const kMetricNames[3] = {N_("Пассивность"), N_("Взаимность"), N_("Причинность")};

}  // namespace

TQualityWindow::TQualityWindow(QWidget* parent, TDocument& document) : QWidget(parent), Doc(document) {
  setObjectName(QStringLiteral("QualityWindow"));
  const QString title = TrQ("Качество данных");
  setWindowTitle(title);
  setAccessibleName(title);

  auto* metrics = new QGridLayout;
  // Row m holds the metric's name, its value aligned right, and its grade. The grade column takes
  // the spare width.
  for (int m = 0; m < 3; ++m) {
    auto* name = new QLabel(TrQ(kMetricNames[m]) + QLatin1Char(':'));
    Values[m] = new QLabel;
    Grades[m] = new QLabel;
    Values[m]->setObjectName(QStringLiteral("QualityValue%1").arg(m));
    Grades[m]->setObjectName(QStringLiteral("QualityGrade%1").arg(m));
    QFont bold = Grades[m]->font();
    bold.setBold(true);
    Grades[m]->setFont(bold);
    Grades[m]->setWordWrap(true);
    Values[m]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    metrics->addWidget(name, m, 0);
    metrics->addWidget(Values[m], m, 1, Qt::AlignRight);
    metrics->addWidget(Grades[m], m, 2);
  }
  metrics->setColumnStretch(2, 1);

  // The mending commands are the frame's (one undo step each): the buttons
  // trigger them and are grey while they are.
  auto* buttons = new QGridLayout;
  for (int id : {CM_MAKEPASSIVE, CM_MAKERECIPROCAL, CM_MAKECAUSAL}) {
    QAction* action = Commands().Action(id);
    // A command without an action gets no button, so there may be fewer than three.
    if (!action) continue;
    QString text = action->text();
    // Only the text before a tab is kept, which drops a shortcut after it. Text with no tab is
    // kept whole.
    text = text.left(text.indexOf(QLatin1Char('\t')) < 0 ? text.size() : text.indexOf(QLatin1Char('\t')));
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("Mend%1").arg(id));
    // The button takes the action's enabled state now and again on every change.
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    buttons->addWidget(button, 0, int(MendButtons.size()));
    MendButtons.push_back(button);
  }
  // The stretch in the column after the last button keeps the buttons to the left.
  buttons->setColumnStretch(int(MendButtons.size()), 1);
  Buttons = buttons;

  FailCount = new QLabel;
  FailCount->setObjectName(QStringLiteral("QualityFailCount"));
  FailCount->setWordWrap(true);
  Failing = new QTableWidget(0, 3);
  Failing->setObjectName(QStringLiteral("QualityFailing"));
  Failing->setAccessibleName(TrQ("Строки с нарушениями"));
  Failing->setHorizontalHeaderLabels({TrQ("f, МГц"), QStringLiteral("σmax"), QStringLiteral("|Sij − Sji|")});
  Failing->verticalHeader()->hide();
  Failing->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Failing->setSelectionBehavior(QAbstractItemView::SelectRows);
  Failing->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Failing->verticalHeader()->setDefaultSectionSize(Failing->fontMetrics().height() + 6);

  auto* listPart = new QWidget;
  auto* listLayout = new QVBoxLayout(listPart);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(FailCount);
  listLayout->addWidget(Failing);

  const TPlotKind* sigmaKind = PlotKindOf(CM_SIGMAMAXPLOT);
  const TPlotKind* errorKind = PlotKindOf(CM_RECIPROCITYPLOT);
  Sigma = static_cast<TQualityPlot*>(MakePlotWindow(*sigmaKind, Doc, PlotKindTitle(*sigmaKind)));
  Reciprocity = static_cast<TQualityPlot*>(MakePlotWindow(*errorKind, Doc, PlotKindTitle(*errorKind)));
  // Each plot under its title.
  const auto titled = [](QWidget* plot, const QString& title) {
    auto* part = new QWidget;
    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(title));
    layout->addWidget(plot, 1);
    plot->setMinimumHeight(100);
    return part;
  };
  auto* parts = new QSplitter(Qt::Vertical);
  parts->setObjectName(QStringLiteral("QualityParts"));
  parts->addWidget(listPart);
  parts->addWidget(titled(Sigma, PlotKindTitle(*sigmaKind)));
  ReciprocityPart = titled(Reciprocity, PlotKindTitle(*errorKind));
  parts->addWidget(ReciprocityPart);
  // The list gets one share of height and each plot two. No part can be collapsed away.
  parts->setStretchFactor(0, 1);
  parts->setStretchFactor(1, 2);
  parts->setStretchFactor(2, 2);
  parts->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(metrics);
  layout->addLayout(buttons);
  layout->addWidget(parts, 1);
  resize(560, 560);
  // Narrower than the row of buttons: they then stand one under another.
  setMinimumSize(200, 300);

  // Both signals lead to Refresh. The call below fills the window for the data already present.
  connect(&Doc, &TDocument::DataChanged, this, &TQualityWindow::Refresh);
  connect(&Doc, &TDocument::DataReplaced, this, &TQualityWindow::Refresh);
  Refresh();
}

void TQualityWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The buttons stand in a row where they fit, else one under another.
  int row = 0;
  // This adds each button's preferred width plus spacing. For example, three 150 px buttons with 6
  // px spacing make 468, so a 450 px content width (430 after the 20 px allowance) stacks them.
  for (QPushButton* button : MendButtons) row += button->sizeHint().width() + Buttons->horizontalSpacing();
  const bool column = row > contentsRect().width() - 20;
  // The buttons are laid out again only when the mode flips, at (k, 0) in a column or (0, k) in a
  // row.
  if (column == ButtonsStacked) return;
  ButtonsStacked = column;
  for (std::size_t k = 0; k < MendButtons.size(); ++k) {
    Buttons->removeWidget(MendButtons[k]);
    Buttons->addWidget(MendButtons[k], column ? int(k) : 0, column ? 0 : int(k));
  }
}

void TQualityWindow::ShowMetric(int metric, const QString& value, const QString& grade, TQualityGrade level,
                                bool defined) {
  Values[metric]->setText(value);
  Grades[metric]->setText(grade);
  QPalette palette = Grades[metric]->palette();
  // An undefined metric keeps the palette's text colour, so the grade passed for it has no effect.
  palette.setColor(QPalette::WindowText, defined ? GradeColour(level) : palette.color(QPalette::WindowText));
  Grades[metric]->setPalette(palette);
  const QString name = TrQ(kMetricNames[metric]);
  // Each value and grade also carries its text as an accessible name and description.
  Values[metric]->setAccessibleName(name);
  Values[metric]->setAccessibleDescription(value);
  Grades[metric]->setAccessibleName(name + QStringLiteral(": ") + TrQ("оценка"));
  Grades[metric]->setAccessibleDescription(grade);
}

void TQualityWindow::Refresh() {
  const TData* data = Doc.Data();
  // Missing data, or data with no frequencies, clears the table, resets Shown and shows dashes
  // with "Нет данных."
  Valid = data && !data->Frequencies.empty();
  Failing->setRowCount(0);
  if (!Valid) {
    Shown = TQuality{};
    for (int m = 0; m < 3; ++m) ShowMetric(m, QStringLiteral("—"), QString(), TQualityGrade::Good, false);
    FailCount->setText(TrQ("Нет данных."));
    FailCount->setAccessibleName(FailCount->text());
    return;
  }
  const TPortNetwork net = PortNetworkOf(*data);
  Shown = QualityOf(net.View());
  // The plots made their series anew before this (they heard of the change
  // first); their value axes follow the new curves unless set by hand.
  ReciprocityPart->setVisible(Shown.Reciprocity.Defined);
  for (TQualityPlot* plot : {Sigma, Reciprocity}) plot->FitFigureScale();
  const TQualityGrade passivity = PassivityGrade(Shown.Passivity.Metric);
  ShowMetric(0, Percent(Shown.Passivity.Metric), QString::fromUtf8(GradeText(passivity)), passivity, true);
  if (Shown.Reciprocity.Defined) {
    const TQualityGrade reciprocity = ReciprocityGrade(Shown.Reciprocity.Metric);
    ShowMetric(1, Percent(Shown.Reciprocity.Metric), QString::fromUtf8(GradeText(reciprocity)), reciprocity, true);
  } else {
    ShowMetric(1, QStringLiteral("—"), TrQ("у двухполюсника не определяется"), TQualityGrade::Good, false);
  }
  const TQualityGrade causality = CausalityGrade(Shown.Causality.Metric);
  // The worst element is numbered from 1: WorstRow 1 and WorstColumn 0 read "S21".
  ShowMetric(2, Percent(Shown.Causality.Metric),
             TrQ("%1, хуже всего у S%2%3")
                 .arg(QString::fromUtf8(GradeText(causality)))
                 .arg(Shown.Causality.WorstRow + 1)
                 .arg(Shown.Causality.WorstColumn + 1),
             causality, true);

  // The failing lines of either kind, in line order, each once.
  const std::vector<std::size_t>& hot = Shown.Passivity.Failing;
  const std::vector<std::size_t>& lopsided = Shown.Reciprocity.Failing;
  std::vector<std::size_t> lines;
  lines.reserve(hot.size() + lopsided.size());
  // set_union and binary_search both need the two lists in ascending line order. The union lists a
  // line that fails both tests only once.
  std::set_union(hot.begin(), hot.end(), lopsided.begin(), lopsided.end(), std::back_inserter(lines));
  // At most kListedLines rows are shown; the count below says when more exist.
  const int listed = static_cast<int>(std::min<std::size_t>(lines.size(), kListedLines));
  Failing->setRowCount(listed);
  for (int r = 0; r < listed; ++r) {
    const std::size_t line = lines[std::size_t(r)];
    // A line missing from one list fails only the other test, so that column shows a dash.
    const bool passive = !std::binary_search(hot.begin(), hot.end(), line);
    const bool reciprocal = !std::binary_search(lopsided.begin(), lopsided.end(), line);
    auto cell = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Failing->setItem(r, column, item);
    };
    // The frequency is shown in MHz to nine significant digits.
    cell(0, QString::fromStdString(Gcvt(data->Mhz(line), 9)));
    cell(1, passive ? QStringLiteral("—") : Number(Shown.Passivity.SigmaMax[line]));
    cell(2, reciprocal ? QStringLiteral("—") : Number(Shown.Reciprocity.Error[line]));
  }
  QString count = lines.empty() ? TrQ("Ни одна строка не нарушает пассивность и взаимность.")
                                : TrQ("Строк с нарушениями: %1 из %2.").arg(lines.size()).arg(data->Frequencies.size());
  // When lines are cut off, the count says how many are shown.
  if (lines.size() > std::size_t(listed)) count += QLatin1Char(' ') + TrQ("Показаны первые %1.").arg(listed);
  FailCount->setText(count);
  FailCount->setAccessibleName(count);
}
