// The English catalogue, generated at build time from po/en.po by
// tools/po2cpp.py: entries sorted by the bytes of their Russian text.
#pragma once

#include <cstddef>

struct TCatalogueEntry {
  const char* Russian;
  const char* English;
};

extern const TCatalogueEntry EnglishCatalogue[];
extern const std::size_t EnglishCatalogueSize;
