// Opening and saving data files of every format the program knows, chosen by
// the file name's extension (and by the content when the extension is unknown).
#pragma once

#include <string>
#include <string_view>

#include "files/DataFile.h"

enum class TFileFormat { Dev, Touchstone };

// Format a file name asks for when saving: Touchstone for ".s1p", ".s2p",
// ".snp" and ".ts" (any case), ".dev" for every other name (SaveDataFile
// refuses the names of the formats that are only read, IsReadOnlyFormat).
TFileFormat SaveFormatFor(std::string_view path);

// Reads a data file; on failure the result names the file and the fault.
// ".dev" files are read as ".dev", Touchstone names (".s1p", ".s2p", ".snp",
// ".ts") as Touchstone, ".cti" and ".citi" as CITI, ".mdf" and ".mdif" as
// MDIF; any other name is read by what its bytes look like (a CITIFILE line,
// an MDIF's VAR or BEGIN, else as DecodeDataFile or Touchstone decide).
// With `progress` (see TLoadProgress) a long Touchstone read can be followed
// and cancelled from another thread. A file of several data sets (CITI, MDIF)
// is refused with TFileError::SeveralSets and their list.
TLoadResult LoadDataFile(const std::string& path, TLoadProgress* progress = nullptr);
// The same, reading data set `dataset` (from 1) of a file that holds several;
// 0 as LoadDataFile. A file of one data set is read whatever `dataset` is.
TLoadResult LoadDataSet(const std::string& path, int dataset, TLoadProgress* progress = nullptr);
// True for the formats that are only read: CITI and MDIF names.
bool IsReadOnlyFormat(std::string_view path);
// Lets a data set a reader produced reach the program only when it is
// consistent (DataSetFault); otherwise a failure naming the file and the breach.
TLoadResult CheckLoadedDataSet(TLoadResult loaded, const std::string& path);
// Writes `data` in the format its extension names, atomically. A ".s1p" name
// takes a one-port and a ".s2p" name a two-port; the other pairing is refused
// with a message and nothing is written.
// A read-only file is replaced only with `replaceReadOnly` (see WriteFileAtomically).
// Noise parameters a file cannot carry (".dev", or a version 1 Touchstone
// file where NoiseFits fails) are left out and the result's Note says so.
TSaveResult SaveDataFile(const TData& data, const std::string& path, bool replaceReadOnly = false);
