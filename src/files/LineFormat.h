// The program's own small line formats (limit lines "koldran-limits 1",
// calibration kits "koldran-kit 1"): a first line naming the format and its
// version, then lines of blank-separated fields, "#" starting a comment. The
// parts every such format shares: its lines walked with their numbers, its
// fields, its numbers, and the reading of its file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fields of one line with its comment taken off.
std::vector<std::string_view> LineFields(std::string_view line);
// A whole field as a finite double; a leading "+" is allowed.
std::optional<double> FieldNumber(std::string_view field);
// The shortest text that reads back to `v`.
std::string ShortestNumber(double v);

// How a walk over a format's lines ended.
struct TLineWalk {
  int Line = 0;         // the line of the fault, or the last line read
  std::string Fault;    // empty when every line was taken
  bool VersionSeen = false;
};

// Walks `text` (a byte-order mark allowed) line by line: blank and comment
// lines are passed over; the first other line must be `magic` and a version
// from 1 to `newest`; every later one goes to `take(fields)`, which
// returns the fault of that line or an empty string. `magicLine` is the fault
// of a first line that is not `magic` (a "%s" there is the word found), in the
// language of the interface. A line holding a zero byte is no text.
template <class Take>
TLineWalk WalkLines(std::string_view text, std::string_view magic, int newest, const char* magicLine, Take&& take);

// The bytes of the format's file at `path`, at most `maxBytes` of them;
// otherwise the reason, in the language of the interface, for "Файл … не
// прочитан: …" (`tooBig` when the file is larger). A pipe or a device named by
// mistake is refused without waiting on it.
std::optional<std::string> ReadLineFile(const std::string& path, std::size_t maxBytes, const std::string& tooBig,
                                        std::string& why);

// ---- the walk itself

// The fault of a first line (empty when it names `magic` and a version from
// 1 to `newest`), and of a line holding a zero byte.
std::string LineWalkVersion(const std::vector<std::string_view>& fields, std::string_view magic, int newest,
                            const char* magicLine);
std::string LineWalkNoText();

template <class Take>
TLineWalk WalkLines(std::string_view text, std::string_view magic, int newest, const char* magicLine, Take&& take) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  TLineWalk walk;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++walk.Line;
    if (line.find('\0') != std::string_view::npos) {
      walk.Fault = LineWalkNoText();
      return walk;
    }
    const std::vector<std::string_view> fields = LineFields(line);
    if (fields.empty()) continue;
    walk.Fault = walk.VersionSeen ? take(fields) : LineWalkVersion(fields, magic, newest, magicLine);
    if (!walk.Fault.empty()) return walk;
    walk.VersionSeen = true;
  }
  return walk;
}
