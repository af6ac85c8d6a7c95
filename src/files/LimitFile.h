// The limits file: limit lines as plain UTF-8 text, one segment per line.
//
//   koldran-limits 1
//   # element  kind   quantity  f1, MHz  y1    f2, MHz  y2
//   S21        lower  db        950      -1    1050     -1
//   S21        upper  db        700      -40   900      -40
//   S11        upper  vswr      950      1.5   1050     1.5
//
// The first line that is neither blank nor a comment names the format and
// its version. "#" starts a comment that runs to the end of the line. Fields
// are separated by blanks or tabs; names are read in any case; numbers have
// "." as the decimal point and may have an exponent. Elements S11, S12, S21,
// S22; kinds upper, lower; quantities as LimitQuantityName (calc/LimitLines.h).
// Reading is strict: anything else is refused with the number of the line.
#pragma once

#include <string>
#include <string_view>

#include "calc/LimitLines.h"
#include "files/DataFile.h"

// The version this program writes and the newest it reads.
constexpr int kLimitFileVersion = 1;
// Most segments a limits file may hold.
constexpr std::size_t kMaxLimitSegments = 10000;

struct TLimitParse {
  bool Ok = false;
  TLimitLines Lines;
  int Line = 0;         // the line of the fault (from 1), 0 when none
  std::string Message;  // "строка 5: …" on failure
  explicit operator bool() const { return Ok; }
};

// Reads the text of a limits file (no segment at all is allowed here; the
// callers decide what an empty list means to them).
TLimitParse ParseLimits(std::string_view text);
// The text of a limits file holding `lines`: the version line, a comment
// naming the columns, one line per segment with numbers that read back the
// same doubles. ParseLimits(FormatLimits(x)).Lines == x.
std::string FormatLimits(const TLimitLines& lines);

// Reads a limits file from disk (a regular file of at most 1 MB); the message
// names the file.
TLimitParse ReadLimitFile(const std::string& path);
// Writes FormatLimits(lines) to `path` through the atomic write.
TSaveResult WriteLimitFile(const TLimitLines& lines, const std::string& path, bool replaceReadOnly = false);
