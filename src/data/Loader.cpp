/*
 * Both calls pass straight to the ".dev" record reader and writer, whatever the path's extension.
 */
#include "data/Loader.h"

TLoadResult LoadDataFile(const std::string& path) { return ReadDataFile(path); }

TSaveResult SaveDataFile(const TData& data, const std::string& path) { return WriteDataFile(data, path); }
