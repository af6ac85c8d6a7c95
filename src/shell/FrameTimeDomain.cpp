// The frame's time-domain commands: the settings of a time-domain plot and
// gating, which makes the plot's gated element the current data set.
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QUndoStack>

#include "CommandTable.h"
#include "calc/TimeDomainData.h"
#include "data/Data.h"
#include "dialogs/TimeDomainDialog.h"
#include "document/Document.h"
#include "plots/TimePlot.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "table/DataSteps.h"
#include "text/Format.h"

// Returns the active child when it is a time plot; otherwise the first time plot in ChildWindows
// order, which puts the current window first and then the rest from top to bottom of the stack;
// nullptr when none is open.
TTimePlot* TMainFrame::TimePlotWindow() const {
  if (auto* active = qobject_cast<TTimePlot*>(ActiveChild())) return active;
  for (QWidget* window : ChildWindows())
    if (auto* plot = qobject_cast<TTimePlot*>(window)) return plot;
  return nullptr;
}

void TMainFrame::CMTimeSettings() {
  TTimePlot* plot = TimePlotWindow();
  // Both a time plot and a data set are needed, because the dialog reads the plot's options and
  // the data set's port count.
  if (!plot || !Doc->Data()) {
    QMessageBox box(QMessageBox::Information, Text(kTimeDomainTitle), Text(kOpenTimeDomainFirst), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  // The third argument is 4 for a two-port data set and 1 otherwise; the options change only when
  // the dialog is accepted.
  TTimeDomainDialog dialog(this, plot->Options(), Doc->Data()->IsTwoPort() ? 4u : 1u);
  if (dialog.exec() == QDialog::Accepted) plot->SetOptions(dialog.Options());
}

bool TMainFrame::CMApplyGate() {
  TTimePlot* plot = TimePlotWindow();
  // Shows the refusal under the gating caption and returns false, so each check below is a single
  // return.
  const auto refuse = [this](const QString& text) {
    QMessageBox box(QMessageBox::Information, Text(kGatingCaption), text, QMessageBox::Ok, this);
    box.exec();
    return false;
  };
  if (!plot || !Doc->Data()) return refuse(Text(kOpenTimeDomainFirst));
  const TTimePlotOptions& options = plot->Options();
  if (!options.GateOn) return refuse(Text(kGateNotOn));
  // The gated element is worked out on a copy: a fault leaves the data set as it was.
  TData gated = *Doc->Data();
  const std::string fault = GateElement(gated, options.Element, options.Transform, options.Gate);
  if (!fault.empty()) return refuse(QString::fromStdString(Sprintf(LoadString(kGatingFailed), fault.c_str())));
  // `before` is read from the untouched data set before `after` is written in, so the undo step
  // holds both versions.
  TSamples before = ReadSamples(*Doc->Data());
  TSamples after = ReadSamples(gated);
  WriteSamples(*Doc->Data(), after);
  Doc->Undo()->push(new TSamplesStep(*Doc, STEP_GATE, std::move(before), std::move(after)));
  // RefreshAll makes every window redraw from the changed data set; ShowDataStatus then switches
  // the status line to its gated text.
  RefreshAll();
  ShowDataStatus();
  return true;
}

// Only steps below the stack index count, because they are applied; undone steps above it do not.
// For example, gate then undo gives index 0, so the result is false.
bool TMainFrame::DataGated() const {
  for (int k = 0; k < Doc->Undo()->index(); ++k)
    if (dynamic_cast<const TSamplesStep*>(Doc->Undo()->command(k))) return true;
  return false;
}

void TMainFrame::ShowDataStatus() {
  const bool gated = DataGated();
  // StatusGated caches the last state shown, so the status text is set only when the state flips.
  if (gated == StatusGated) return;
  StatusGated = gated;
  SetStatus(gated ? kStatusFileRgGated : kStatusServerFileAndRg);
}
