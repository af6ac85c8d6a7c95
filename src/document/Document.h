// The open document: the data set every window shows, the file it belongs
// to, the compared data sets and the undo stack of its changes. The frame
// owns one and hands it to each window it makes; the windows read the data
// from it and hear of every change through its signals.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "calc/LimitLines.h"
#include "calc/ReferenceSets.h"
#include "data/Data.h"

class QUndoStack;

class TDocument : public QObject {
  Q_OBJECT
 public:
  explicit TDocument(QObject* parent = nullptr);
  ~TDocument() override;
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // The data set; null until the first one exists.
  TData* Data() const;
  // `data` (may be null) becomes the data set and the old one is freed;
  // DataReplaced follows.
  void SetData(std::unique_ptr<TData> data);
  // Whoever changed the data set in place says so: DataChanged follows.
  void NotifyDataChanged();

  // The compared data sets, in the order they were added. The table,
  // editing, saving and printing never see them.
  std::vector<TReferenceSet>& References();
  const std::vector<TReferenceSet>& References() const;
  // Whoever added or removed compared data sets says so: ReferencesChanged follows.
  void NotifyReferencesChanged();

  // The limit lines of every quantity (the mask, as a limits file holds it):
  // each plot shows those of its own quantity, and the verdict counts them
  // all. They stay when another data set takes the old one's place.
  const TLimitLines& Limits() const { return Mask; }
  // LimitsChanged follows.
  void SetLimits(TLimitLines mask);

  // The file of the data set: "untitled.dev" for a new one, an absolute
  // name once a file was opened, received or saved.
  const QString& FileName() const { return Name; }
  void SetFileName(const QString& name);

  // Every change of the data set since it was made, loaded or saved.
  QUndoStack* Undo() const { return UndoStack; }
  // Empties the undo stack for a new data set and sizes it to that set: a
  // step may keep a copy of every sample, so long sweeps keep fewer steps.
  void ClearUndo();
  // Changed since it was made, loaded or saved (the undo stack is not at its clean index).
  bool IsModified() const;

 signals:
  // Another data set (or none) took the place of the old one.
  void DataReplaced();
  // The data set was changed in place.
  void DataChanged();
  // Compared data sets were added or removed.
  void ReferencesChanged();
  // The limit lines were replaced.
  void LimitsChanged();
  void FileNameChanged(const QString& name);
  // The data set became changed, or unchanged again (saved, or undone to the saved state).
  void ModifiedChanged(bool modified);

 private:
  std::unique_ptr<TData> DataSet;
  std::vector<TReferenceSet> ReferenceSets;
  TLimitLines Mask;
  QString Name = QStringLiteral("untitled.dev");
  QUndoStack* UndoStack = nullptr;
};
