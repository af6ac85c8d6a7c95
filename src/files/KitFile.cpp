#include "files/KitFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "text/Format.h"
#include "text/Translate.h"

namespace {

constexpr std::string_view kMagic = "koldran-kit";
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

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

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<double> ReadNumber(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc{} || end != field.data() + field.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string Shortest(double v) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("nan");
}

TKitParse Fault(int line, const std::string& why) {
  TKitParse r;
  r.Line = line;
  r.Message = Sprintf(Tr("строка %d: "), line) + why;
  return r;
}

TKitParse FileFault(const std::string& path, const std::string& why) {
  TKitParse r;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), why.c_str());
  return r;
}

// What a value must be.
enum class TRange { Any, Positive, NotNegative };

struct TKey {
  const char* Name;
  double* Target;
  TRange Range;
};

// The keys a standard of `kit` takes.
std::vector<TKey> KeysOf(const std::string& standard, TCalKit& kit) {
  TKitOffset* offset = standard == "open"    ? &kit.Open.Offset
                       : standard == "short" ? &kit.Short.Offset
                       : standard == "load"  ? &kit.Load.Offset
                       : standard == "thru"  ? &kit.Thru.Offset
                                             : nullptr;
  if (!offset) return {};
  std::vector<TKey> keys = {{"delay_ps", &offset->DelayPs, TRange::NotNegative},
                            {"z0", &offset->Z0, TRange::Positive},
                            {"loss_gohm_s", &offset->LossGOhmPerS, TRange::NotNegative}};
  if (standard == "open") {
    static constexpr const char* names[4] = {"c0_ff", "c1_e27", "c2_e36", "c3_e45"};
    for (int k = 0; k < 4; ++k) keys.push_back({names[k], &kit.Open.C[static_cast<std::size_t>(k)], TRange::Any});
  } else if (standard == "short") {
    static constexpr const char* names[4] = {"l0_ph", "l1_e24", "l2_e33", "l3_e42"};
    for (int k = 0; k < 4; ++k) keys.push_back({names[k], &kit.Short.L[static_cast<std::size_t>(k)], TRange::Any});
  } else if (standard == "load") {
    keys.push_back({"r", &kit.Load.R, TRange::NotNegative});
  }
  return keys;
}

std::string KeyList(const std::vector<TKey>& keys) {
  std::string list;
  for (const TKey& k : keys) list += (list.empty() ? "" : ", ") + std::string(k.Name);
  return list;
}

}  // namespace

TKitParse ParseKit(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  TKitParse result;
  bool versionSeen = false;
  std::vector<std::string> standardsSeen;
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
        return Fault(number, Sprintf(Tr("файл набора мер начинается строкой «koldran-kit 1», а здесь «%s»"),
                                     std::string(f[0]).c_str()));
      if (f.size() != 2) return Fault(number, Tr("после «koldran-kit» нужен один номер версии"));
      int version = 0;
      const auto [p, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), version);
      if (ec != std::errc{} || p != f[1].data() + f[1].size() || version < 1)
        return Fault(number, Sprintf(Tr("номер версии «%s» не целое число от 1"), std::string(f[1]).c_str()));
      if (version > kKitFileVersion)
        return Fault(number, Sprintf(Tr("версия %d новее, чем понимает программа (%d)"), version, kKitFileVersion));
      versionSeen = true;
      continue;
    }
    const std::string standard = Lower(f[0]);
    const std::vector<TKey> keys = KeysOf(standard, result.Kit);
    if (keys.empty())
      return Fault(number, Sprintf(Tr("мера «%s» не известна: open, short, load или thru"), std::string(f[0]).c_str()));
    for (const std::string& seen : standardsSeen)
      if (seen == standard) return Fault(number, Sprintf(Tr("мера «%s» описана второй раз"), standard.c_str()));
    standardsSeen.push_back(standard);
    std::vector<const char*> keysSeen;
    for (std::size_t k = 1; k < f.size(); k += 2) {
      const std::string key = Lower(f[k]);
      const TKey* target = nullptr;
      for (const TKey& candidate : keys)
        if (key == candidate.Name) target = &candidate;
      if (!target)
        return Fault(number, Sprintf(Tr("у меры «%s» нет ключа «%s»; её ключи: %s"), standard.c_str(),
                                     std::string(f[k]).c_str(), KeyList(keys).c_str()));
      for (const char* seen : keysSeen)
        if (seen == target->Name) return Fault(number, Sprintf(Tr("ключ «%s» задан второй раз"), target->Name));
      keysSeen.push_back(target->Name);
      if (k + 1 >= f.size()) return Fault(number, Sprintf(Tr("у ключа «%s» нет значения"), target->Name));
      const auto v = ReadNumber(f[k + 1]);
      if (!v)
        return Fault(number, Sprintf(Tr("%s «%s» не конечное число"), target->Name, std::string(f[k + 1]).c_str()));
      if (target->Range == TRange::Positive && !(*v > 0.0))
        return Fault(number, Sprintf(Tr("%s должно быть больше 0"), target->Name));
      if (target->Range == TRange::NotNegative && *v < 0.0)
        return Fault(number, Sprintf(Tr("%s не может быть отрицательным"), target->Name));
      *target->Target = *v;
    }
  }
  if (!versionSeen) {
    TKitParse r;
    r.Line = number > 0 ? number : 1;
    r.Message = Tr("файл пуст: нет строки «koldran-kit 1»");
    return r;
  }
  result.Ok = true;
  return result;
}

std::string FormatKit(const TCalKit& kit) {
  std::string text = std::string(kMagic) + " " + std::to_string(kKitFileVersion) + "\n";
  text += "# standard key value ...\n";
  TCalKit copy = kit;
  for (const char* standard : {"open", "short", "load", "thru"}) {
    text += standard;
    for (const TKey& key : KeysOf(standard, copy)) text += std::string(" ") + key.Name + " " + Shortest(*key.Target);
    text += "\n";
  }
  return text;
}

TKitParse ReadKitFile(const std::string& path) {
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
  if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) return FileFault(path, Tr("файл набора мер больше 1 МБ."));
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
    if (bytes.size() > kMaxFileBytes) return FileFault(path, Tr("файл набора мер больше 1 МБ."));
  }
  TKitParse parsed = ParseKit(bytes);
  if (!parsed) parsed.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), parsed.Message.c_str());
  return parsed;
}

TSaveResult WriteKitFile(const TCalKit& kit, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically(FormatKit(kit), path, replaceReadOnly);
}
