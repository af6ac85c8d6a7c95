/*
 * Implements the undoable steps of the data set. Each step is built after its change is already in
 * the document, so the first redo() that QUndoStack::push runs only clears Done, and only later
 * undo and redo calls rewrite values. Line steps move single lines in and out with ReadLine and
 * WriteLine; whole-set steps copy TSamples or swap a whole TData. Every step reaches the data set
 * through Data() and does nothing when the document holds none.
 */
#include "table/DataSteps.h"

#include <cstring>

#include "Strings.h"
#include "calc/Renorm.h"
#include "document/Document.h"

// Lists shorter than i+1 are skipped, so their fields keep the default zero.
TLineValues ReadLine(const TData& data, unsigned i) {
  TLineValues line;
  if (i < data.Frequencies.size()) line.Frequencies = data.Frequencies[i];
  for (unsigned k = 0; k < data.ElementLists(); ++k)
    if (i < data.Matrix[k].size()) line.S[k] = data.Matrix[k][i];
  return line;
}

// Writes only where line i exists in a list; no list grows here.
void WriteLine(TData& data, unsigned i, const TLineValues& line) {
  if (i < data.Frequencies.size()) data.Frequencies[i] = line.Frequencies;
  for (unsigned k = 0; k < data.ElementLists(); ++k)
    if (i < data.Matrix[k].size()) data.Matrix[k][i] = line.S[k];
}

// Compares raw bytes, which is meaningful because TLineValues has no padding; a NaN therefore
// equals itself here, while == says it does not.
bool SameBits(const TLineValues& a, const TLineValues& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TDataStep::TDataStep(TDocument& document, unsigned nameId) : Doc(document) {
  setText(QString::fromUtf8(LoadString(nameId)));
}

TData* TDataStep::Data() const { return Doc.Data(); }

// ------------------------------------------------------------ line edited

TEditStep::TEditStep(TDocument& document, unsigned i, const TLineValues& before, const TLineValues& after)
    : TDataStep(document, STEP_EDITLINE), Index(i), Before(before), After(after) {
  // The edit is already made: the swap empties the data set's noise and keeps the old noise for
  // undo.
  if (TData* data = Data()) Noise.swap(data->Noise);
}

void TEditStep::undo() {
  if (TData* data = Data()) {
    WriteLine(*data, Index, Before);
    data->Noise = Noise;
  }
}

void TEditStep::redo() {
  if (Done) {
    Done = false;
    return;
  }
  if (TData* data = Data()) {
    WriteLine(*data, Index, After);
    data->Noise.clear();
  }
}

// ------------------------------------------------------ line added, removed

TLineCountStep::TLineCountStep(TDocument& document, bool inserted, unsigned p, const TLineValues& values)
    : TDataStep(document, inserted ? STEP_INSERTLINE : STEP_DELETELINE), Inserted(inserted), Position(p), Values(values) {}

void TLineCountStep::Insert() {
  TData* set = Data();
  // Position may equal the line count, which appends; beyond it nothing is inserted and
  // CountFrequency is unchanged.
  if (!set || Position > set->Frequencies.size()) return;
  TData& data = *set;
  data.Frequencies.insert(data.Frequencies.begin() + Position, Values.Frequencies);
  for (unsigned k = 0; k < data.ElementLists(); ++k) {
    auto& list = data.Matrix[k];
    // An element list shorter than Position gets no sample for the new line.
    if (Position <= list.size()) list.insert(list.begin() + Position, Values.S[k]);
  }
  ++data.CountFrequency;
}

void TLineCountStep::Remove() {
  if (TData* data = Data(); data && Position < data->Frequencies.size()) data->RemoveLine(Position);
}

void TLineCountStep::undo() { Inserted ? Remove() : Insert(); }

void TLineCountStep::redo() {
  if (Done) {
    Done = false;
    return;
  }
  Inserted ? Insert() : Remove();
}

// ----------------------------------------------------------- renormalised

TSamples ReadSamples(const TData& data) {
  TSamples samples;
  samples.Rg = data.Rg;
  for (unsigned k = 0; k < 4; ++k) samples.Matrix[k] = data.Matrix[k];
  samples.Noise = data.Noise;
  return samples;
}

void WriteSamples(TData& data, const TSamples& samples) {
  data.Rg = samples.Rg;
  for (unsigned k = 0; k < 4; ++k)
    if (data.Matrix[k].size() == samples.Matrix[k].size()) data.Matrix[k] = samples.Matrix[k];
  data.Noise = samples.Noise;
}

TRenormStep::TRenormStep(TDocument& document, TSamples before, float afterRg)
    : TDataStep(document, STEP_RENORMALISE), Before(std::move(before)), AfterRg(afterRg) {}

void TRenormStep::undo() {
  if (TData* data = Data()) WriteSamples(*data, Before);
}

void TRenormStep::redo() {
  if (Done) {
    Done = false;
    return;
  }
  TData* data = Data();
  if (!data) return;
  // Restoring the kept samples first gives FullRecalc the same input on every redo, renormalising
  // from the old reference Before.Rg.
  WriteSamples(*data, Before);
  data->Rg = AfterRg;
  FullRecalc(*data, Before.Rg);
}

TSamplesStep::TSamplesStep(TDocument& document, unsigned nameId, TSamples before, TSamples after)
    : TDataStep(document, nameId), Before(std::move(before)), After(std::move(after)) {}

void TSamplesStep::undo() {
  if (TData* data = Data()) WriteSamples(*data, Before);
  Done = false;
}

void TSamplesStep::redo() {
  // After push Done is true, so After, already in place, is not written again; once undone, Done
  // is false and redo writes After.
  if (TData* data = Data(); data && !Done) WriteSamples(*data, After);
  Done = false;
}

// ----------------------------------------------------- network operations

TNetworkStep::TNetworkStep(TDocument& document, TData before, const QString& text)
    : TDataStep(document, STEP_NETWORK), Other(std::move(before)) {
  setText(text);
}

void TNetworkStep::redo() {
  if (Done) {
    Done = false;
    return;
  }
  Swap();
}

void TNetworkStep::Swap() {
  // One swap exchanges the current and the kept state, so undo and redo are the same call.
  if (TData* data = Data()) std::swap(*data, Other);
}
