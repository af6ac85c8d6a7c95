// ".dev" data files: one framed "TData" record holding Rg, the line count N,
// the element count K, N frequencies and four blocks of N complex samples.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/Data.h"

enum class TFileError { None, CannotOpen, Malformed, WriteFailed };

struct TLoadResult {
  std::unique_ptr<TData> Data;  // null on failure
  TFileError Error = TFileError::None;
  std::string Message;          // names the file and the fault on failure
  explicit operator bool() const { return Data != nullptr; }
};

struct TSaveResult {
  TFileError Error = TFileError::None;
  std::string Message;
  explicit operator bool() const { return Error == TFileError::None; }
};

// The framed record of `data` as bytes: 0x02 '[' 5 "TData" record ']'.
std::string EncodeDataFile(const TData& data);
// Parses framed bytes; `name` is used in the messages. Never returns a
// half-filled data set.
TLoadResult DecodeDataFile(std::string_view bytes, const std::string& name);
// Reads a file from disk.
TLoadResult ReadDataFile(const std::string& path);
// Writes to a temporary file beside `path` and renames it over `path` once
// every byte is written and flushed; the previous file survives any failure.
TSaveResult WriteDataFile(const TData& data, const std::string& path);
// The same atomic replacement for any file contents (used by other formats).
TSaveResult WriteFileAtomically(const std::string& bytes, const std::string& path);
