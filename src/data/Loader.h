// Opening and saving data files of every format the program knows, chosen by
// the file name's extension (and by the content when the extension is unknown).
#pragma once

#include <string>

#include "data/DataFile.h"

// Reads a data file; on failure the result names the file and the fault.
TLoadResult LoadDataFile(const std::string& path);
// Writes `data` in the format its extension names, atomically.
TSaveResult SaveDataFile(const TData& data, const std::string& path);
