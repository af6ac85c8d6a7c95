// The frame's undo stack and the question that keeps unsaved changes from
// being lost: the data set is given up only when it was saved, or the user
// said so.
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>
#include <algorithm>

#include "CommandTable.h"
#include "data/Data.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "table/DataSteps.h"
#include "ui/Commands.h"
#include "ui/Messages.h"
#include "ui/Translated.h"

namespace {

// Steps kept for undo. A renormalisation keeps a copy of every sample, so on
// long sweeps the steps are fewer, to hold such copies within about 512 MB;
// at least a few steps are always kept.
constexpr int UndoLimit = 100;
constexpr int FewestUndoSteps = 4;
constexpr std::size_t UndoBytes = std::size_t{512} << 20;

int UndoLimitFor(const TData* data) {
  if (!data) return UndoLimit;
  std::size_t samples = 0;
  for (const auto& list : data->Matrix) samples += list.size();
  const std::size_t copy = samples * sizeof(TComplexPoint);
  if (copy == 0) return UndoLimit;
  return static_cast<int>(std::clamp<std::size_t>(UndoBytes / copy, FewestUndoSteps, UndoLimit));
}

// Undo and redo texts: the command's own text, then the step's name.
QString StepText(unsigned commandText, const QString& step) {
  const QString command = Text(commandText);
  return step.isEmpty() ? command : QStringLiteral("%1 «%2»").arg(command, step);
}

}  // namespace

void TMyMDIFrame::SetupUndo() {
  Undo = new QUndoStack(this);
  Undo->setUndoLimit(UndoLimit);
  connect(Undo, &QUndoStack::indexChanged, this, &TMyMDIFrame::UndoTexts);
  connect(Undo, &QUndoStack::cleanChanged, this, &TMyMDIFrame::UndoTexts);
  UndoTexts();
}

void TMyMDIFrame::ClearUndo() {
  Undo->clear();
  StatusGated = false;
  // The limit can only change while the stack is empty.
  Undo->setUndoLimit(UndoLimitFor(MainData.get()));
}

void TMyMDIFrame::UndoTexts() {
  const bool canUndo = Undo->canUndo();
  const bool canRedo = Undo->canRedo();
  Commands().Enable(CM_UNDO, canUndo);
  Commands().Enable(CM_REDO, canRedo);
  const QString undoText = StepText(9107, canUndo ? Undo->undoText() : QString());
  const QString redoText = StepText(9108, canRedo ? Undo->redoText() : QString());
  for (QAction* action : Commands().Actions(CM_UNDO)) action->setText(undoText);
  for (QAction* action : Commands().Actions(CM_REDO)) action->setText(redoText);
}

bool TMyMDIFrame::IsModified() const { return IsFull && MainData && Undo && !Undo->isClean(); }

void TMyMDIFrame::CMUndo() {
  if (!MainData || !Undo->canUndo()) return;
  const auto* step = static_cast<const TDataStep*>(Undo->command(Undo->index() - 1));
  const int line = step->Line();
  const float oldRg = MainData->Rg;
  const QString network = dynamic_cast<const TNetworkStep*>(step) ? step->text() : QString();
  Undo->undo();
  AfterUndoStep(line, oldRg);
  if (!network.isEmpty()) NetworkStatus(9518, network);
}

void TMyMDIFrame::CMRedo() {
  if (!MainData || !Undo->canRedo()) return;
  const auto* step = static_cast<const TDataStep*>(Undo->command(Undo->index()));
  const int line = step->Line();
  const float oldRg = MainData->Rg;
  const QString network = dynamic_cast<const TNetworkStep*>(step) ? step->text() : QString();
  Undo->redo();
  AfterUndoStep(line, oldRg);
  if (!network.isEmpty()) NetworkStatus(9507, network);
}

void TMyMDIFrame::AfterUndoStep(int line, float oldRg) {
  // Every window shows the data set anew; the table selects the line of the step.
  RefreshAll();
  if (line >= 0) SendMessage(GetTableHandle(), UM_STEPFREQUENCE, static_cast<quint32>(line), 0);
  if (MainData->Rg != oldRg) SetStatus(25);
  ShowDataStatus();
}

bool TMyMDIFrame::SaveChanges() {
  if (!IsModified()) return true;
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Koldran"), Text(9101),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("SaveChangesQuestion"));
  box.setAccessibleName(Text(9101));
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
      return !IsModified();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}
