// ".dev" data files: one framed "TData" record holding Rg, the line count N,
// the element count K, N frequencies and four blocks of N complex samples.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "data/Data.h"

// NotAFile: the path names a folder, a pipe or a device; the message says which.
enum class TFileError { None, CannotOpen, Malformed, WriteFailed, NotAFile, Cancelled };

// Shared between a reader running on a worker thread and the window waiting
// for it: the reader publishes the share of the file read so far and stops,
// with TFileError::Cancelled, soon after Cancel is set.
struct TLoadProgress {
  std::atomic<float> Done{0.0f};
  std::atomic<bool> Cancel{false};
};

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
// Parses framed bytes; `name` is used in the messages. Refuses wrong framing
// or class name, N < 0, K outside 1..4, a record shorter than its header
// promises, Rg not > 0 and non-finite numbers; never returns a half-filled
// data set. The unread remainder of the object (blocks K..3, ']') is ignored.
TLoadResult DecodeDataFile(std::string_view bytes, const std::string& name);
// Reads a regular file from disk (at most 16 MB).
TLoadResult ReadDataFile(const std::string& path);
// Writes to a temporary file beside `path` and renames it over `path` once
// every byte is written and flushed; the previous file survives any failure.
// Refuses a data set of more than 32767 lines (the record counts in 16 bits).
TSaveResult WriteDataFile(const TData& data, const std::string& path);
// The cause of a failed file operation (an errno value), in the program's language.
std::string FileErrorCause(int err);
// The same atomic replacement for any file contents (used by other formats).
TSaveResult WriteFileAtomically(const std::string& bytes, const std::string& path);
