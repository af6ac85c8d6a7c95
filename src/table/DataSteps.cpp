#include "table/DataSteps.h"

#include <cstring>

#include "Strings.h"
#include "calc/Renorm.h"

TLineValues ReadLine(const TData& data, unsigned i) {
  TLineValues line;
  if (i < data.Frequence.size()) line.Frequence = data.Frequence[i];
  for (unsigned k = 0; k < data.ElementLists(); ++k)
    if (i < data.Matrix[k].size()) line.S[k] = data.Matrix[k][i];
  return line;
}

void WriteLine(TData& data, unsigned i, const TLineValues& line) {
  if (i < data.Frequence.size()) data.Frequence[i] = line.Frequence;
  for (unsigned k = 0; k < data.ElementLists(); ++k)
    if (i < data.Matrix[k].size()) data.Matrix[k][i] = line.S[k];
}

bool SameBits(const TLineValues& a, const TLineValues& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TDataStep::TDataStep(unsigned nameId) { setText(QString::fromUtf8(LoadString(nameId))); }

// ------------------------------------------------------------ line edited

TEditStep::TEditStep(unsigned i, const TLineValues& before, const TLineValues& after)
    : TDataStep(STEP_EDITLINE), Index(i), Before(before), After(after) {}

void TEditStep::undo() {
  if (MainData) WriteLine(*MainData, Index, Before);
}

void TEditStep::redo() {
  if (Done) {
    Done = false;
    return;
  }
  if (MainData) WriteLine(*MainData, Index, After);
}

// ------------------------------------------------------ line added, removed

TLineCountStep::TLineCountStep(bool inserted, unsigned p, const TLineValues& values)
    : TDataStep(inserted ? STEP_INSERTLINE : STEP_DELETELINE), Inserted(inserted), Position(p), Values(values) {}

void TLineCountStep::Insert() {
  if (!MainData || Position > MainData->Frequence.size()) return;
  TData& data = *MainData;
  data.Frequence.insert(data.Frequence.begin() + Position, Values.Frequence);
  for (unsigned k = 0; k < data.ElementLists(); ++k) {
    auto& list = data.Matrix[k];
    if (Position <= list.size()) list.insert(list.begin() + Position, Values.S[k]);
  }
  ++data.CountFrequence;
}

void TLineCountStep::Remove() {
  if (MainData && Position < MainData->Frequence.size()) MainData->RemoveLine(Position);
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
  return samples;
}

void WriteSamples(TData& data, const TSamples& samples) {
  data.Rg = samples.Rg;
  for (unsigned k = 0; k < 4; ++k)
    if (data.Matrix[k].size() == samples.Matrix[k].size()) data.Matrix[k] = samples.Matrix[k];
}

TRenormStep::TRenormStep(TSamples before, float afterRg)
    : TDataStep(STEP_RENORMALISE), Before(std::move(before)), AfterRg(afterRg) {}

void TRenormStep::undo() {
  if (MainData) WriteSamples(*MainData, Before);
}

void TRenormStep::redo() {
  if (Done) {
    Done = false;
    return;
  }
  if (!MainData) return;
  WriteSamples(*MainData, Before);
  MainData->Rg = AfterRg;
  FullRecalc(*MainData, Before.Rg);
}

TSamplesStep::TSamplesStep(unsigned nameId, TSamples before, TSamples after)
    : TDataStep(nameId), Before(std::move(before)), After(std::move(after)) {}

void TSamplesStep::undo() {
  if (MainData) WriteSamples(*MainData, Before);
  Done = false;
}

void TSamplesStep::redo() {
  if (MainData && !Done) WriteSamples(*MainData, After);
  Done = false;
}

// ----------------------------------------------------- network operations

TNetworkStep::TNetworkStep(TData before, const QString& text) : TDataStep(STEP_NETWORK), Other(std::move(before)) {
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
  if (MainData) std::swap(*MainData, Other);
}
