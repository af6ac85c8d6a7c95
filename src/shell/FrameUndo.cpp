// The document's undo stack and the question that keeps unsaved changes from
// being lost: the data set is given up only when it was saved, or the user
// said so.
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

#include "CommandTable.h"
#include "data/Data.h"
#include "document/Document.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "table/DataSteps.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {

// Undo and redo texts: the command's own text, then the step's name.
QString StepText(unsigned commandText, const QString& step) {
  const QString command = Text(commandText);
  // For example, a step named "Gate" gives "<command> «Gate»", and an empty step name gives the
  // command text alone.
  return step.isEmpty() ? command : QStringLiteral("%1 «%2»").arg(command, step);
}

}  // namespace

void TMainFrame::SetupUndo() {
  connect(Doc->Undo(), &QUndoStack::indexChanged, this, &TMainFrame::UndoTexts);
  // NoteNoiseDropped compares against NoiseSeen. DataReplaced sets NoiseSeen from the new data
  // set, so loading a set without noise is not reported as noise being dropped.
  connect(Doc->Undo(), &QUndoStack::indexChanged, this, &TMainFrame::NoteNoiseDropped);
  connect(Doc, &TDocument::DataReplaced, this, [this] { NoiseSeen = Doc->Data() && !Doc->Data()->Noise.empty(); });
  connect(Doc->Undo(), &QUndoStack::cleanChanged, this, &TMainFrame::UndoTexts);
  // Sets the menu texts and enabled states before the first stack change.
  UndoTexts();
}

void TMainFrame::ClearUndo() {
  Doc->ClearUndo();
  // An emptied stack has no gating step, so the cache must agree; otherwise ShowDataStatus would
  // skip the next change.
  StatusGated = false;
}

void TMainFrame::UndoTexts() {
  const bool canUndo = Doc->Undo()->canUndo();
  const bool canRedo = Doc->Undo()->canRedo();
  Commands().Enable(CM_UNDO, canUndo);
  Commands().Enable(CM_REDO, canRedo);
  const QString undoText = StepText(kUndoMenuItem, canUndo ? Doc->Undo()->undoText() : QString());
  const QString redoText = StepText(kRedoMenuItem, canRedo ? Doc->Undo()->redoText() : QString());
  // Every action bound to the command takes the text, so menu and toolbar entries stay the same.
  for (QAction* action : Commands().Actions(CM_UNDO)) action->setText(undoText);
  for (QAction* action : Commands().Actions(CM_REDO)) action->setText(redoText);
}

void TMainFrame::NoteNoiseDropped() {
  const bool noise = Doc->Data() && !Doc->Data()->Noise.empty();
  // The note is given only on the change from noise to no noise; NoiseSeen then records the new
  // state.
  if (NoiseSeen && !noise) NoteLater(QString::fromStdString(NoiseDroppedNote()));
  NoiseSeen = noise;
}

void TMainFrame::NoteLater(const QString& text) {
  // The zero timer defers the append until the event loop runs again, so the note follows text the
  // current step writes to the plot line.
  QTimer::singleShot(0, this, [this, text] { PlotLine->SetText(PlotLine->GetText() + QStringLiteral("   ") + text); });
}

bool TMainFrame::IsModified() const { return IsFull && Doc->IsModified(); }

void TMainFrame::CMUndo() {
  if (!Doc->Data() || !Doc->Undo()->canUndo()) return;
  // The step to be undone sits just below the index. Its line and the old Rg are read before
  // undo() changes the data set.
  const auto* step = static_cast<const TDataStep*>(Doc->Undo()->command(Doc->Undo()->index() - 1));
  const int line = step->Line();
  const float oldRg = Doc->Data()->Rg;
  // Only network steps report to the network status; their text is taken before the step is
  // undone.
  const QString network = dynamic_cast<const TNetworkStep*>(step) ? step->text() : QString();
  Doc->Undo()->undo();
  AfterUndoStep(line, oldRg);
  if (!network.isEmpty()) NetworkStatus(kActionCancelled, network);
}

void TMainFrame::CMRedo() {
  if (!Doc->Data() || !Doc->Undo()->canRedo()) return;
  // The step to be redone sits at the index itself.
  const auto* step = static_cast<const TDataStep*>(Doc->Undo()->command(Doc->Undo()->index()));
  const int line = step->Line();
  const float oldRg = Doc->Data()->Rg;
  const QString network = dynamic_cast<const TNetworkStep*>(step) ? step->text() : QString();
  Doc->Undo()->redo();
  AfterUndoStep(line, oldRg);
  if (!network.isEmpty()) NetworkStatus(kActionDone, network);
}

void TMainFrame::AfterUndoStep(int line, float oldRg) {
  // Every window shows the data set anew; the table selects the line of the step.
  RefreshAll();
  // A negative line means the step has no table line to select.
  if (line >= 0) StepTable(line);
  if (Doc->Data()->Rg != oldRg) SetStatus(kStatusServerFileAndRg);
  ShowDataStatus();
}

// Returns true when the caller may give up the data set: it is unmodified, it was saved, or the
// user chose to discard.
bool TMainFrame::SaveChanges() {
  if (!IsModified()) return true;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Koldran"), Text(kAskSaveChanges),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("SaveChangesQuestion"));
  box.setAccessibleName(Text(kAskSaveChanges));
  box.button(QMessageBox::Save)->setText(TrQ("&Записать"));
  box.button(QMessageBox::Discard)->setText(TrQ("&Не записывать"));
  box.button(QMessageBox::Cancel)->setText(TrQ("&Отказ"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      // The save dialog may be cancelled or the file refused: then the data
      // set stays, as after "Отказ".
      CMFileSave();
      // Checked again, because a cancelled or failed save leaves the data modified.
      return !IsModified();
    case QMessageBox::Discard:
      return true;
    // This covers Cancel and the Escape key, which is mapped to Cancel.
    default:
      return false;
  }
}
