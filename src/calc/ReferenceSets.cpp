#include "calc/ReferenceSets.h"

#include "calc/Renorm.h"

std::vector<TReferenceSet> References;

std::unique_ptr<TData>& TReferenceSet::ShownAt(float rg) {
  if (!Shown || Shown->Rg != rg) {
    Shown = std::make_unique<TData>(*Data);
    if (Data->Rg != rg) {
      Shown->Rg = rg;
      FullRecalc(*Shown, Data->Rg);
    }
  }
  return Shown;
}
