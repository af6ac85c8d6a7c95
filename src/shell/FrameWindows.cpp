#include "shell/Frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include "CommandTable.h"
#include "Strings.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotKinds.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "shell/FrameGeometry.h"
#include "shell/FrameText.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"
#include "ui/Settings.h"

// ---------------------------------------------------------------- children
// The frame's windows: finding them, adding them and placing them.

QList<QWidget*> TMainFrame::ChildWindows() const {
  QList<QWidget*> result;
  QMdiSubWindow* current = ClientWnd->currentSubWindow();
  if (current && !current->isHidden() && current->widget()) result << current->widget();
  const auto stack = ClientWnd->subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
    QMdiSubWindow* window = *it;
    if (window == current || window->isHidden() || !window->widget()) continue;
    result << window->widget();
  }
  return result;
}

unsigned TMainFrame::GetChildCount() const { return 1 + static_cast<unsigned>(ChildWindows().size()); }

TChildTable* TMainFrame::GetTableHandle() const {
  for (QWidget* window : ChildWindows())
    if (auto* table = qobject_cast<TChildTable*>(window)) return table;
  return nullptr;
}

TBasePlot* TMainFrame::ActivePlot() const {
  QWidget* child = ActiveChild();
  if (auto* plot = qobject_cast<TBasePlot*>(child)) return plot;
  // A plot inside another window (the quality window's) while it has the focus there.
  return child ? qobject_cast<TBasePlot*>(child->focusWidget()) : nullptr;
}

TChildTable* TMainFrame::ActiveTable() const { return qobject_cast<TChildTable*>(ActiveChild()); }

TComplexPlanePlot* TMainFrame::ActiveChart() const { return qobject_cast<TComplexPlanePlot*>(ActiveChild()); }

QWidget* TMainFrame::ActiveChild() const {
  QMdiSubWindow* current = ClientWnd->currentSubWindow();
  return current && !current->isHidden() ? current->widget() : nullptr;
}

QMdiSubWindow* TMainFrame::AddChild(QWidget* window) {
  // The window's own size (the table's 500 × 300 pixels) is its client area
  // inside the MDI child's title bar and border.
  const QSize inner = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
  QMdiSubWindow* sub = ClientWnd->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  sub->show();
  if (inner.isValid()) {
    const QMargins frame = sub->contentsMargins();
    sub->resize(inner.grownBy(frame));
  }
  // A plot's marker steps the table.
  if (auto* plot = qobject_cast<TBasePlot*>(window))
    connect(plot, &TBasePlot::LineChosen, this, &TMainFrame::StepTable);
  ClientWnd->setActiveSubWindow(sub);
  window->setFocus();
  return sub;
}

void TMainFrame::CreateChild() {
  UpdateNetworkCommands();
  if (!Doc->Data()) return;
  auto* table = new TChildTable(*Doc);
  table->Undo = Doc->Undo();
  AddChild(table);
}

TBasePlot* TMainFrame::ReportPlot() const {
  for (QWidget* window : ChildWindows())
    if (auto* plot = qobject_cast<TBasePlot*>(window)) return plot;
  return nullptr;
}

void TMainFrame::CloseAllChildren() {
  ClientWnd->closeAllSubWindows();
  // Closed windows are deleted at once: none of them may outlive the data set.
  for (QMdiSubWindow* window : ClientWnd->subWindowList())
    if (window->isHidden()) delete window;
}

void TMainFrame::OpenPlot(int id) {
  const TPlotKind* kind = PlotKindOf(id);
  if (!kind) return;
  const TPlotRefusal refusal = PlotKindRefusal(*kind, Doc->Data());
  if (refusal != TPlotRefusal::None) {
    const QString text = Text(refusal == TPlotRefusal::NeedsTwoPort ? kAmplifierNeedsTwoPort : kNoFrequencyLines);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Koldran"), text, QMessageBox::Ok, this);
    box.exec();
    return;
  }
  QWidget* plot = MakePlotWindow(*kind, *Doc, PlotKindTitle(*kind));
  ApplyPlotSettings(plot);
  PlacePlots(AddChild(plot));
}

void TMainFrame::PlacePlots(QMdiSubWindow* added) {
  // A window the user has moved or sized, or one maximised or minimised,
  // keeps its place; the new plot and those still where they were put share
  // the area beside the table.
  const char* placed = "koldranPlace";
  QRect table;
  QList<QMdiSubWindow*> plots;
  for (QMdiSubWindow* sub : ClientWnd->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isHidden() || !sub->widget()) continue;
    if (sub->isMaximized()) return;
    if (qobject_cast<TChildTable*>(sub->widget())) {
      if (!sub->isMinimized()) table = sub->geometry();
      continue;
    }
    if (sub->isMinimized()) continue;
    if (sub == added || sub->property(placed).toRect() == sub->geometry()) plots << sub;
  }
  const std::vector<QRect> places = PlotPlaces(ClientWnd->viewport()->rect(), table, int(plots.size()));
  for (qsizetype k = 0; k < plots.size() && size_t(k) < places.size(); ++k) {
    plots[k]->setGeometry(places[size_t(k)]);
    plots[k]->setProperty(placed, plots[k]->geometry());
  }
}

void TMainFrame::RefreshAll() {
  // The network commands and every window follow the document's DataChanged.
  Doc->NotifyDataChanged();
}

void TMainFrame::CheckFrequencyUnit() {
  const TFrequencyUnit unit = FrequencyUnitSetting();
  Commands().Check(CM_FUNIT_MHZ, unit == TFrequencyUnit::MHz);
  Commands().Check(CM_FUNIT_GHZ, unit == TFrequencyUnit::GHz);
  Commands().Check(CM_FUNIT_AUTO, unit == TFrequencyUnit::Auto);
}

void TMainFrame::SetFrequencyUnit(TFrequencyUnit unit) {
  SetFrequencyUnitSetting(unit);
  CheckFrequencyUnit();
  // Every plot and its marker table show the new unit.
  for (QWidget* window : ChildWindows())
    if (auto* plot = qobject_cast<TBasePlot*>(window)) plot->UnitsChanged();
}

void TMainFrame::StandardArrangement() {
  if (GetChildCount() <= 1) return;
  const QWidget* client = centralWidget();
  const TStandardLayout layout = StandardLayout(client->width(), client->height());
  for (QWidget* window : ChildWindows()) {
    QWidget* sub = window->parentWidget();
    if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
    sub->setGeometry(qobject_cast<TChildTable*>(window) ? layout.Table : layout.Plot);
  }
}
