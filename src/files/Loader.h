// Opening and saving data files of every format the program knows, chosen by
// the file name's extension (and by the content when the extension is unknown).
#pragma once

#include <string>
#include <string_view>

#include "files/DataFile.h"

enum class TFileFormat { Dev, Touchstone };

// Format a file name asks for when saving: Touchstone for ".s1p", ".s2p",
// ".snp" and ".ts" (any case), ".dev" for every other name.
TFileFormat SaveFormatFor(std::string_view path);

// Reads a data file; on failure the result names the file and the fault.
// ".dev" files are read as ".dev", Touchstone names (".s1p", ".s2p", ".snp",
// ".ts") as Touchstone; any other name is read by what its bytes look like.
// With `progress` (see TLoadProgress) a long Touchstone read can be followed
// and cancelled from another thread.
TLoadResult LoadDataFile(const std::string& path, TLoadProgress* progress = nullptr);
// Lets a data set a reader produced reach the program only when it is
// consistent (DataSetFault); otherwise a failure naming the file and the breach.
TLoadResult CheckLoadedDataSet(TLoadResult loaded, const std::string& path);
// Writes `data` in the format its extension names, atomically. A ".s1p" name
// takes a one-port and a ".s2p" name a two-port; the other pairing is refused
// with a message and nothing is written.
// A read-only file is replaced only with `replaceReadOnly` (see WriteFileAtomically).
TSaveResult SaveDataFile(const TData& data, const std::string& path, bool replaceReadOnly = false);
