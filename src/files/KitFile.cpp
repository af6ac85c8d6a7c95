/*
 * Reads and writes the calibration-kit text format. ParseKit hands each line after the version
 * line to a lambda, which looks up the standard's keys through KeysOf and checks each key and
 * value pair before writing the value straight into result.Kit. KeysOf is the one table of keys:
 * it serves both parsing and FormatKit, so the writer emits exactly the names and order the reader
 * accepts. Keys a file leaves out keep the values of a default-constructed TCalKit. ReadKitFile
 * reads the bytes through ReadLineFile, parses them and puts the path in front of any message.
 * WriteKitFile formats the kit and writes it atomically.
 */
#include "files/KitFile.h"

#include <optional>
#include <vector>

#include "files/LineFormat.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

constexpr std::string_view kMagic = "koldran-kit";
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

TKitParse Fault(int line, const std::string& why) {
  TKitParse r;
  r.Line = line;
  r.Message = Sprintf(Tr("строка %d: "), line) + why;
  return r;
}

// A fault in reading the file rather than in its text, so Line stays 0.
TKitParse FileFault(const std::string& path, const std::string& why) {
  TKitParse r;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), why.c_str());
  return r;
}

// What a value must be.
enum class TRange { Any, Positive, NotNegative };

// Target points into the kit that was handed to KeysOf, so a key is usable only while that kit
// lives.
struct TKey {
  const char* Name;
  double* Target;
  TRange Range;
};

// The keys a standard of `kit` takes.
std::vector<TKey> KeysOf(const std::string& standard, TCalKit& kit) {
  // An unknown standard gives no offset and an empty key list, and ParseKit treats that empty list
  // as the "unknown standard" fault.
  TKitOffset* offset = standard == "open"    ? &kit.Open.Offset
                       : standard == "short" ? &kit.Short.Offset
                       : standard == "load"  ? &kit.Load.Offset
                       : standard == "thru"  ? &kit.Thru.Offset
                                             : nullptr;
  if (!offset) return {};
  // Every standard takes the three offset keys first, so FormatKit writes them before the
  // standard's own keys.
  std::vector<TKey> keys = {{"delay_ps", &offset->DelayPs, TRange::NotNegative},
                            {"z0", &offset->Z0, TRange::Positive},
                            {"loss_gohm_s", &offset->LossGOhmPerS, TRange::NotNegative}};
  if (standard == "open") {
    // The four names map in order to C[0]…C[3], so "c2_e36" writes into C[2].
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

// Joins the names for a fault message; for the load this gives "delay_ps, z0, loss_gohm_s, r".
std::string KeyList(const std::vector<TKey>& keys) {
  std::string list;
  for (const TKey& k : keys) list += (list.empty() ? "" : ", ") + std::string(k.Name);
  return list;
}

}  // namespace

TKitParse ParseKit(std::string_view text) {
  TKitParse result;
  std::vector<std::string> standardsSeen;
  // One line after the version line: its fault, or nothing.
  const auto take = [&](const std::vector<std::string_view>& f) -> std::string {
    // The name is lowercased, so "OPEN" and "open" are the same standard, and a repeated standard
    // is also caught whatever its case.
    const std::string standard = Lower(f[0]);
    const std::vector<TKey> keys = KeysOf(standard, result.Kit);
    if (keys.empty())
      return Sprintf(Tr("мера «%s» не известна: open, short, load или thru"), std::string(f[0]).c_str());
    for (const std::string& seen : standardsSeen)
      if (seen == standard) return Sprintf(Tr("мера «%s» описана второй раз"), standard.c_str());
    standardsSeen.push_back(standard);
    std::vector<const char*> keysSeen;
    // Fields after the standard are read in pairs: f[k] is a key and f[k+1] its value. With an
    // even field count, the last key has no value, which is caught below.
    for (std::size_t k = 1; k < f.size(); k += 2) {
      const std::string key = Lower(f[k]);
      const TKey* target = nullptr;
      for (const TKey& candidate : keys)
        if (key == candidate.Name) target = &candidate;
      if (!target)
        return Sprintf(Tr("у меры «%s» нет ключа «%s»; её ключи: %s"), standard.c_str(),
                                     std::string(f[k]).c_str(), KeyList(keys).c_str());
      // The check compares pointers, not text. This works because every name in keysSeen comes
      // from the same keys list built for this line.
      for (const char* seen : keysSeen)
        if (seen == target->Name) return Sprintf(Tr("ключ «%s» задан второй раз"), target->Name);
      keysSeen.push_back(target->Name);
      if (k + 1 >= f.size()) return Sprintf(Tr("у ключа «%s» нет значения"), target->Name);
      const auto v = FieldNumber(f[k + 1]);
      if (!v)
        return Sprintf(Tr("%s «%s» не конечное число"), target->Name, std::string(f[k + 1]).c_str());
      // Written as !(v > 0) so that 0 is refused for z0; FieldNumber has already refused NaN.
      if (target->Range == TRange::Positive && !(*v > 0.0))
        return Sprintf(Tr("%s должно быть больше 0"), target->Name);
      if (target->Range == TRange::NotNegative && *v < 0.0)
        return Sprintf(Tr("%s не может быть отрицательным"), target->Name);
      *target->Target = *v;
    }
    // An empty string tells WalkLines that the line was taken.
    return {};
  };
  const TLineWalk walk =
      WalkLines(text, kMagic, kKitFileVersion, Tr("файл набора мер начинается строкой «koldran-kit 1», а здесь «%s»"),
                take);
  if (!walk.Fault.empty()) return Fault(walk.Line, walk.Fault);
  if (!walk.VersionSeen) {
    TKitParse r;
    r.Line = walk.Line > 0 ? walk.Line : 1;
    r.Message = Tr("файл пуст: нет строки «koldran-kit 1»");
    return r;
  }
  result.Ok = true;
  return result;
}

std::string FormatKit(const TCalKit& kit) {
  std::string text = std::string(kMagic) + " " + std::to_string(kKitFileVersion) + "\n";
  text += "# standard key value ...\n";
  // KeysOf hands out non-const pointers, so it is given a copy; the caller's kit stays const.
  TCalKit copy = kit;
  for (const char* standard : {"open", "short", "load", "thru"}) {
    text += standard;
    for (const TKey& key : KeysOf(standard, copy))
      text += std::string(" ") + key.Name + " " + ShortestNumber(*key.Target);
    text += "\n";
  }
  return text;
}

TKitParse ReadKitFile(const std::string& path) {
  std::string why;
  const std::optional<std::string> bytes = ReadLineFile(path, kMaxFileBytes, Tr("файл набора мер больше 1 МБ."), why);
  if (!bytes) return FileFault(path, why);
  TKitParse parsed = ParseKit(*bytes);
  // The "строка N: …" message keeps its line number and gains the file name in front.
  if (!parsed) parsed.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), parsed.Message.c_str());
  return parsed;
}

TSaveResult WriteKitFile(const TCalKit& kit, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically(FormatKit(kit), path, replaceReadOnly);
}
