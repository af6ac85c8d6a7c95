// The axis limits of a plot window as the scale dialog edits them.
#pragma once

// The four limits as texts, 10 bytes each (9 characters and the terminator);
// frequencies in MHz.
struct TScaleTexts {
  char fSmax[10];
  char fSmin[10];
  char fFmin[10];
  char fFmax[10];
};
static_assert(sizeof(TScaleTexts) == 40);
