// Undoable changes of a document's data set: a line edited, inserted or
// deleted in the table, and the renormalisation of every line. Each step
// keeps the stored values it replaced and the values it wrote, so undoing and
// redoing it gives back the same bits.
#pragma once

#include <QUndoCommand>
#include <array>
#include <vector>

#include "Strings.h"
#include "data/Data.h"

class TDocument;

// Step names shown after "Отменить" and "Повторить" (string-table texts).
enum TStepName : unsigned {
  STEP_EDITLINE = kStepEditLine,
  STEP_INSERTLINE = kStepInsertLine,
  STEP_DELETELINE = kStepDeleteLine,
  STEP_RENORMALISE = kStepRenormalise,
  STEP_GATE = kGatingCaption,
  STEP_NETWORK = kStepNetworkAction,  // network arithmetic; the step is named by what was done
};

// One frequency line: its frequency and a sample of each element list.
struct TLineValues {
  double Frequencies = 0.0;  // Hz
  std::array<TComplexPoint, 4> S{};
  bool operator==(const TLineValues&) const = default;
};
TLineValues ReadLine(const TData& data, unsigned i);
void WriteLine(TData& data, unsigned i, const TLineValues& line);
// Equal to the last bit (0 and -0 differ).
bool SameBits(const TLineValues& a, const TLineValues& b);
static_assert(sizeof(TLineValues) == sizeof(double) * 9, "no padding: compared bytewise");

// Every step of the program's undo stack: it changes the data set of
// `document` (the one whose stack holds it).
class TDataStep : public QUndoCommand {
 public:
  TDataStep(TDocument& document, unsigned nameId);
  // The line to select in the table once the step was undone or redone; -1
  // when the step touched every line.
  virtual int Line() const = 0;

 protected:
  // The data set the step changes; null when the document holds none.
  TData* Data() const;
  // QUndoStack::push runs redo() at once; the change is made already then.
  bool Done = true;

 private:
  TDocument& Doc;
};

// Line i went from `before` to `after` in the line editor. The edited data
// are another circuit: the step takes the noise parameters away and undo
// gives them back.
class TEditStep : public TDataStep {
 public:
  TEditStep(TDocument& document, unsigned i, const TLineValues& before, const TLineValues& after);
  void undo() override;
  void redo() override;
  int Line() const override { return static_cast<int>(Index); }

 private:
  unsigned Index;
  TLineValues Before, After;
  std::vector<TNoisePoint> Noise;
};

// A line with `values` was inserted at position p (Inserted) or removed from
// it (!Inserted).
class TLineCountStep : public TDataStep {
 public:
  TLineCountStep(TDocument& document, bool inserted, unsigned p, const TLineValues& values);
  void undo() override;
  void redo() override;
  int Line() const override { return static_cast<int>(Position); }

 private:
  void Insert();
  void Remove();
  bool Inserted;
  unsigned Position;
  TLineValues Values;
};

// Rg, every sample and the noise parameters of a data set.
struct TSamples {
  float Rg = 0;
  std::vector<TComplexPoint> Matrix[4];
  std::vector<TNoisePoint> Noise;
};
TSamples ReadSamples(const TData& data);
void WriteSamples(TData& data, const TSamples& samples);

// Every sample replaced at once (gating): both sets are kept.
class TSamplesStep : public TDataStep {
 public:
  TSamplesStep(TDocument& document, unsigned nameId, TSamples before, TSamples after);
  void undo() override;
  void redo() override;
  int Line() const override { return -1; }

 private:
  TSamples Before, After;
};

// A renormalisation from the samples `before` to the reference `afterRg`.
// Only the samples before it are kept: redo computes the renormalisation
// again from them, which gives the same bits, so a step costs one copy of
// the data set rather than two.
class TRenormStep : public TDataStep {
 public:
  TRenormStep(TDocument& document, TSamples before, float afterRg);
  void undo() override;
  void redo() override;
  int Line() const override { return -1; }

 private:
  TSamples Before;
  float AfterRg;
};

// A network operation (cascade, de-embedding, ports swapped, resampling)
// replaced the whole data set. The step keeps the other state of the data
// set, and undo and redo swap it with the data set's contents, so a step costs one
// copy of the data set and gives back the same bits either way.
class TNetworkStep : public TDataStep {
 public:
  // `before`: the data set as it was; the document holds the result already.
  TNetworkStep(TDocument& document, TData before, const QString& text);
  void undo() override { Swap(); }
  void redo() override;
  int Line() const override { return -1; }

 private:
  void Swap();
  TData Other;
};
