/*
 * Holds the parts shared by the program's line formats. LineFields splits a line into fields,
 * FieldNumber reads whole finite numbers, and ShortestNumber writes doubles that read back
 * exactly. LineWalkVersion checks the first meaningful line that WalkLines hands it. ReadLineFile
 * reads a format's file from disk, accepting only a regular file within a byte limit.
 */
#include "files/LineFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>

#include "files/DataFile.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::vector<std::string_view> LineFields(std::string_view line) {
  // The comment is cut before splitting, so "50#x" yields only "50".
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  // Runs of blanks, including '\r', are skipped, so lines ending in CRLF give the same fields as
  // LF lines.
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    if (j > i) fields.push_back(line.substr(i, j - i));
    i = j;
  }
  return fields;
}

std::optional<double> FieldNumber(std::string_view field) {
  // std::from_chars refuses a leading '+', so one is dropped here; "++1" still fails.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  // The parse must use the whole field ("50abc" is refused). An out-of-range value fails through
  // ec, and text reading as infinity or NaN fails the isfinite test.
  if (ec != std::errc{} || end != field.data() + field.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string ShortestNumber(double v) {
  char buffer[32];
  // std::to_chars with no format gives the shortest text that reads back to the same double, and
  // that text fits in 32 bytes.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("nan");
}

std::string LineWalkNoText() { return Tr("в строке есть нулевой байт: это не текст"); }

std::string LineWalkVersion(const std::vector<std::string_view>& f, std::string_view magic, int newest,
                            const char* magicLine) {
  if (f[0] != magic) return Sprintf(magicLine, std::string(f[0]).c_str());
  if (f.size() != 2) return Sprintf(Tr("после «%s» нужен один номер версии"), std::string(magic).c_str());
  int version = 0;
  // A whole decimal integer is required: "1.0" stops at '.' and "+1" is refused, and version 0
  // fails the test below.
  const auto [p, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), version);
  if (ec != std::errc{} || p != f[1].data() + f[1].size() || version < 1)
    return Sprintf(Tr("номер версии «%s» не целое число от 1"), std::string(f[1]).c_str());
  if (version > newest) return Sprintf(Tr("версия %d новее, чем понимает программа (%d)"), version, newest);
  return {};
}

std::optional<std::string> ReadLineFile(const std::string& path, std::size_t maxBytes, const std::string& tooBig,
                                        std::string& why) {
  // O_NONBLOCK: a pipe named by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = FileErrorCause(errno) + ".";
    return std::nullopt;
  }
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = FileErrorCause(errno) + ".";
    return std::nullopt;
  }
  // Only regular files are read; a folder is reported with the EISDIR cause, anything else as not
  // a regular file.
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? FileErrorCause(EISDIR) + "." : std::string(Tr("это не обычный файл."));
    return std::nullopt;
  }
  // This early refusal uses the size from fstat; the size is checked again while reading, since
  // the file may grow after fstat.
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    why = tooBig;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0) {
      // A read interrupted by a signal is tried again rather than reported.
      if (errno == EINTR) continue;
      why = Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(errno).c_str());
      return std::nullopt;
    }
    if (r == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(r));
    if (bytes.size() > maxBytes) {
      why = tooBig;
      return std::nullopt;
    }
  }
  return bytes;
}
