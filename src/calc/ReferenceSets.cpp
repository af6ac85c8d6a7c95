#include "calc/ReferenceSets.h"

#include "calc/Renorm.h"

const TData& TReferenceSet::ShownAt(float rg) {
  // At its own resistance the data as read is shown: no second copy.
  if (Data->Rg == rg) {
    Shown.reset();
    return *Data;
  }
  if (!Shown || Shown->Rg != rg) {
    Shown = std::make_unique<TData>(*Data);
    Shown->Rg = rg;
    FullRecalc(*Shown, Data->Rg);
  }
  return *Shown;
}
