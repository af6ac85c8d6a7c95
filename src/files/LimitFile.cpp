#include "files/LimitFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <vector>

#include "text/Format.h"
#include "text/Translate.h"

namespace {

constexpr std::string_view kMagic = "koldran-limits";
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The fields of one line with its comment taken off.
std::vector<std::string_view> Fields(std::string_view line) {
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !IsBlank(line[j])) ++j;
    if (j > i) fields.push_back(line.substr(i, j - i));
    i = j;
  }
  return fields;
}

// A whole field as a finite double; a leading "+" is allowed.
std::optional<double> ReadNumber(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc{} || end != field.data() + field.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

TLimitParse Fault(int line, const std::string& why) {
  TLimitParse r;
  r.Line = line;
  r.Message = Sprintf(Tr("строка %d: "), line) + why;
  return r;
}

std::string Shortest(double v) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("nan");
}

TLimitParse FileFault(const std::string& path, const std::string& why) {
  TLimitParse r;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), why.c_str());
  return r;
}

}  // namespace

TLimitParse ParseLimits(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  TLimitParse result;
  bool versionSeen = false;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.find('\0') != std::string_view::npos) return Fault(number, Tr("в строке есть нулевой байт: это не текст"));
    const std::vector<std::string_view> f = Fields(line);
    if (f.empty()) continue;
    if (!versionSeen) {
      if (f[0] != kMagic)
        return Fault(number, Sprintf(Tr("файл линий допуска начинается строкой «koldran-limits 1», а здесь «%s»"),
                                     std::string(f[0]).c_str()));
      if (f.size() != 2) return Fault(number, Tr("после «koldran-limits» нужен один номер версии"));
      int version = 0;
      const auto [p, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), version);
      if (ec != std::errc{} || p != f[1].data() + f[1].size() || version < 1)
        return Fault(number, Sprintf(Tr("номер версии «%s» не целое число от 1"), std::string(f[1]).c_str()));
      if (version > kLimitFileVersion)
        return Fault(number, Sprintf(Tr("версия %d новее, чем понимает программа (%d)"), version, kLimitFileVersion));
      versionSeen = true;
      continue;
    }
    if (f.size() != 7)
      return Fault(number, Sprintf(Tr("нужно 7 полей (элемент, upper/lower, величина, f1, y1, f2, y2), а их %zu"),
                                   f.size()));
    TLimitSegment s;
    const auto element = LimitElementFromName(f[0]);
    if (!element)
      return Fault(number, Sprintf(Tr("элемент «%s» не известен: S11, S12, S21 или S22"), std::string(f[0]).c_str()));
    const auto kind = LimitKindFromName(f[1]);
    if (!kind)
      return Fault(number, Sprintf(Tr("вид линии «%s» не известен: upper или lower"), std::string(f[1]).c_str()));
    const auto quantity = LimitQuantityFromName(f[2]);
    if (!quantity)
      return Fault(number, Sprintf(Tr("величина «%s» не известна: db, mag, vswr, phase, uphase или delay"),
                                   std::string(f[2]).c_str()));
    s.Element = *element;
    s.Kind = *kind;
    s.Quantity = *quantity;
    double* const targets[4] = {&s.F1, &s.Y1, &s.F2, &s.Y2};
    static constexpr const char* names[4] = {"f1", "y1", "f2", "y2"};
    for (int k = 0; k < 4; ++k) {
      const auto v = ReadNumber(f[3 + k]);
      if (!v)
        return Fault(number, Sprintf(Tr("%s «%s» не конечное число"), names[k], std::string(f[3 + k]).c_str()));
      *targets[k] = *v;
    }
    if (const std::string why = LimitSegmentFault(s); !why.empty()) return Fault(number, why);
    if (result.Lines.size() >= kMaxLimitSegments)
      return Fault(number, Sprintf(Tr("больше %zu линий допуска"), kMaxLimitSegments));
    result.Lines.push_back(s);
  }
  if (!versionSeen) {
    TLimitParse r;
    r.Line = number > 0 ? number : 1;
    r.Message = Tr("файл пуст: нет строки «koldran-limits 1»");
    return r;
  }
  result.Ok = true;
  return result;
}

std::string FormatLimits(const TLimitLines& lines) {
  std::string text = std::string(kMagic) + " " + std::to_string(kLimitFileVersion) + "\n";
  text += "# element kind quantity f1,MHz y1 f2,MHz y2\n";
  for (const TLimitSegment& s : lines) {
    text += LimitElementName(s.Element) + " " + std::string(LimitKindName(s.Kind)) + " " +
            std::string(LimitQuantityName(s.Quantity)) + " " + Shortest(s.F1) + " " + Shortest(s.Y1) + " " +
            Shortest(s.F2) + " " + Shortest(s.Y2) + "\n";
  }
  return text;
}

TLimitParse ReadLimitFile(const std::string& path) {
  // O_NONBLOCK: a pipe named by mistake must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FileFault(path, FileErrorCause(errno) + ".");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FileFault(path, FileErrorCause(errno) + ".");
  if (!S_ISREG(st.st_mode))
    return FileFault(path,
                     S_ISDIR(st.st_mode) ? FileErrorCause(EISDIR) + "." : std::string(Tr("это не обычный файл.")));
  if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes)
    return FileFault(path, Tr("файл линий допуска больше 1 МБ."));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r < 0) {
      if (errno == EINTR) continue;
      return FileFault(path, Sprintf(Tr("ошибка чтения: %s."), FileErrorCause(errno).c_str()));
    }
    if (r == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(r));
    if (bytes.size() > kMaxFileBytes) return FileFault(path, Tr("файл линий допуска больше 1 МБ."));
  }
  TLimitParse parsed = ParseLimits(bytes);
  if (!parsed) parsed.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), parsed.Message.c_str());
  return parsed;
}

TSaveResult WriteLimitFile(const TLimitLines& lines, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically(FormatLimits(lines), path, replaceReadOnly);
}
