#include "document/Document.h"

#include <QUndoStack>
#include <algorithm>
#include <utility>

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

}  // namespace

TDocument::TDocument(QObject* parent) : QObject(parent), UndoStack(new QUndoStack(this)) {
  UndoStack->setUndoLimit(UndoLimit);
  connect(UndoStack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
}

TDocument::~TDocument() = default;

TData* TDocument::Data() const { return DataSet.get(); }

void TDocument::SetData(std::unique_ptr<TData> data) {
  // The old data set goes only after the new one is in place: nothing is
  // left pointing at a freed one while the windows hear of the change.
  std::unique_ptr<TData> old = std::exchange(DataSet, std::move(data));
  emit DataReplaced();
}

void TDocument::NotifyDataChanged() { emit DataChanged(); }

std::vector<TReferenceSet>& TDocument::References() { return ReferenceSets; }
const std::vector<TReferenceSet>& TDocument::References() const { return ReferenceSets; }

void TDocument::NotifyReferencesChanged() { emit ReferencesChanged(); }

void TDocument::SetLimits(TLimitLines mask) {
  Mask = std::move(mask);
  emit LimitsChanged();
}

void TDocument::SetFileName(const QString& name) {
  if (name == Name) return;
  Name = name;
  emit FileNameChanged(Name);
}

void TDocument::ClearUndo() {
  UndoStack->clear();
  // The limit can only change while the stack is empty.
  UndoStack->setUndoLimit(UndoLimitFor(Data()));
}

bool TDocument::IsModified() const { return Data() && !UndoStack->isClean(); }
