// The frame's data-quality commands: the window "Качество данных" and
// mending the data set to be passive, reciprocal or causal, each one undo step.
#include <QMdiSubWindow>
#include <QUndoStack>

#include "CommandTable.h"
#include "Strings.h"
#include "calc/DataNetwork.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/QualityPlots.h"
#include "plots/QualityWindow.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "table/DataSteps.h"
#include "text/Format.h"
#include "ui/Translated.h"

TQualityWindow* TMainFrame::CMQuality() {
  if (!Doc->Data() || Doc->Data()->Frequencies.empty()) return nullptr;
  for (QWidget* window : ChildWindows())
    if (auto* quality = qobject_cast<TQualityWindow*>(window)) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(quality->parentWidget())) ClientWnd->setActiveSubWindow(sub);
      return quality;
    }
  auto* quality = new TQualityWindow(nullptr, *Doc);
  for (TQualityPlot* plot : {quality->SigmaPlot(), quality->ReciprocityPlot()})
    ApplyPlotSettings(plot);
  QMdiSubWindow* sub = AddChild(quality);
  // No taller or wider than the window area.
  const QSize area = ClientWnd->viewport()->size();
  if (sub->height() > area.height() || sub->width() > area.width())
    sub->resize(sub->size().boundedTo(area));
  return quality;
}

bool TMainFrame::CMMend(int id) {
  if (!Doc->Data() || Doc->Data()->Frequencies.empty() || Loading) return false;
  TMending how = TMending::Passive;
  QString what = TrQ("Сделать пассивной");
  if (id == CM_MAKERECIPROCAL) {
    how = TMending::Reciprocal;
    what = TrQ("Сделать взаимной");
  } else if (id == CM_MAKECAUSAL) {
    how = TMending::Causal;
    what = TrQ("Сделать причинной");
  }
  auto mended = std::make_unique<TData>(*Doc->Data());
  const TMendReport report = MendData(*mended, how);
  if (!report.Fault.empty()) {
    ShowNetworkRefusal(id, what, report.Fault);
    return false;
  }
  const QString detail =
      report.ChangedLines == 0
          ? TrQ("%1 — ни одна строка не изменилась").arg(what)
          : TrQ("%1 — изменено строк: %2, наибольшее изменение %3 на %4 МГц")
                .arg(what)
                .arg(report.ChangedLines)
                .arg(QString::fromStdString(Gcvt(report.LargestChange, 4)),
                     QString::fromStdString(Gcvt(Doc->Data()->Mhz(report.LargestLine), 9)));
  if (report.ChangedLines == 0) {
    NetworkStatus(kActionDone, detail);
    return false;
  }
  // The data set keeps its object and takes the mended contents; the data
  // set before goes into the undo step.
  std::swap(*Doc->Data(), *mended);
  Doc->Undo()->push(new TNetworkStep(*Doc, std::move(*mended), what));
  RefreshAll();
  NetworkStatus(kActionDone, detail);
  return true;
}
