// Reference data sets: further files read for comparison and drawn beside
// the current data set. The table, editing, saving and printing never see
// them. Each keeps the data as read and, while it is shown at another
// reference resistance, a copy renormalised to that one, made again only
// when that resistance changes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Data.h"

// At most this many references at a time (one dash style each).
inline constexpr std::size_t kMaxReferences = 4;

struct TReferenceSet {
  TReferenceSet(std::string name, std::unique_ptr<TData> data) : Name(std::move(name)), Data(std::move(data)) {}

  std::string Name;              // the file's name, shown in the legend
  std::string Path;              // the file it was read from, absolute (empty when not known)
  int DataSet = 0;               // the set read of a file of several (CITI, MDIF), from 1; 0 none
  std::unique_ptr<TData> Data;   // as read

  // The data renormalised to `rg` ohms (the data as read when its Rg is `rg`).
  const TData& ShownAt(float rg);

 private:
  std::unique_ptr<TData> Shown;
};
