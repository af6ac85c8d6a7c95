// ".dev" data files: one framed "TData" record holding Rg, the line count N,
// the element count K, N frequencies and four blocks of N complex samples.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Data.h"

// NotAFile: the path names a folder, a pipe or a device; the message says which.
// ReadOnly: the file to be replaced has no write permission bit; the writers
// replace it only when the caller says so (the user confirmed).
// SeveralSets: the file holds several data sets (a parameter sweep) and none
// was chosen; the result lists them (TLoadResult::Sets).
enum class TFileError { None, CannotOpen, Malformed, WriteFailed, NotAFile, Cancelled, ReadOnly, SeveralSets };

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
  // On success: what the reader passed over or changed on the way (other
  // data of the file, references taken to a common one), for the user to
  // see; empty when the file was read as it is.
  std::string Note;
  // With TFileError::SeveralSets: the data sets the file holds, in order, each
  // by the values of its outer variables ("C=1e-12 L=2e-9").
  std::vector<std::string> Sets;
  explicit operator bool() const { return Data != nullptr; }
};

struct TSaveResult {
  TFileError Error = TFileError::None;
  std::string Message;
  // After a write: what the file leaves out of the data set (noise
  // parameters it has no place for), for the user; empty when nothing.
  std::string Note;
  explicit operator bool() const { return Error == TFileError::None; }
};

// The framed record of `data` as bytes: 0x02 '[' 5 "TData" record ']'.
std::string EncodeDataFile(const TData& data);
// Parses framed bytes; `name` is used in the messages. Refuses wrong framing
// or class name, N < 0, K outside 1..4, a record shorter than its header
// promises, Rg not > 0 and non-finite numbers; never returns a half-filled
// data set. The unread remainder of the object (blocks K..3, ']') is ignored.
TLoadResult DecodeDataFile(std::string_view bytes, const std::string& name);
// Reads a regular file from disk: the header, then each block straight into
// its list (no copy of the whole file is made).
TLoadResult ReadDataFile(const std::string& path);
// The same from the regular file of `size` bytes open as `fd` (left open);
// `path` names it in the messages.
TLoadResult ReadDataFile(int fd, std::size_t size, const std::string& path);
// Writes to a temporary file beside `path` and renames it over `path` once
// every byte is written and flushed; the previous file survives any failure.
// Refuses a data set of more than 32767 lines (the record counts in 16 bits)
// and one whose lines float MHz would merge (FirstMergedInDev).
TSaveResult WriteDataFile(const TData& data, const std::string& path, bool replaceReadOnly = false);
// The first line that a ".dev" file (float MHz) would merge with the line
// before it, or put in another order, or whose MHz lie beyond float; the
// line count when there is none. WriteDataFile refuses a data set with such
// a line. (Frequencies that float MHz only rounds, keeping every line apart
// and in order, are what the format has always held.)
std::size_t FirstMergedInDev(const TData& data);
// True when |p| (computed in double) is a finite float: both parts may be
// floats while the modulus, 3e38 + j3e38 for one, is not.
// (Inline: the readers ask it of every sample.)
inline bool MagnitudeFitsFloat(TComplexPoint p) {
  const double x = p.real(), y = p.imag();
  const double largest = std::numeric_limits<float>::max();
  return x * x + y * y <= largest * largest;
}
// True when `path` (links followed) is a regular file with no write
// permission bit, or one this user may not write in place (another user's
// file in the user's own folder): the file WriteFileAtomically refuses
// without `replaceReadOnly`.
bool IsReadOnlyFile(const std::string& path);
// True when `a` and `b` name one existing file: the same device and inode
// (links of either kind followed), or the same path once symbolic links are
// resolved.
bool SameFile(const std::string& a, const std::string& b);
// The cause of a failed file operation (an errno value), in the program's language.
std::string FileErrorCause(int err);
// The system call both readers read file contents with (pread). Tests put a
// stand-in here that plays another program shortening the file meanwhile.
using TFilePread = ssize_t (*)(int fd, void* buffer, std::size_t size, off_t offset);
extern TFilePread FilePread;
// The same atomic replacement for any file contents (used by other formats).
// What `path` names decides how: a symbolic link is followed and the file it
// ends at is replaced from its own folder (the link stays); a character
// device or a pipe is written to directly, never replaced (a pipe nobody
// reads is refused); a block device or a socket is refused; a regular file
// with no write permission bit is refused (TFileError::ReadOnly) unless
// `replaceReadOnly`, and keeps its mode when replaced.
TSaveResult WriteFileAtomically(const std::string& bytes, const std::string& path, bool replaceReadOnly = false);
// The same for contents made while they are written: `produce` hands them to
// the sink it is given piece by piece, so that a large file is never held
// whole, and returns false as soon as the sink does (a write failed).
using TByteSink = std::function<bool(std::string_view bytes)>;
using TByteSource = std::function<bool(const TByteSink& write)>;
TSaveResult WriteFileAtomically(const TByteSource& produce, const std::string& path, bool replaceReadOnly = false);
