/*
 * Reads and writes the limit-lines text format with the same line walk as the kit file. Each line
 * after the version line must hold exactly seven fields, which the lambda turns into a
 * TLimitSegment. It checks the segment with LimitSegmentFault and appends it to result.Lines, up
 * to kMaxLimitSegments. FormatLimits writes segments in the same column order, with shortest
 * round-trip numbers. ReadLimitFile and WriteLimitFile add the disk side: a size-limited read, and
 * an atomic write.
 */
#include "files/LimitFile.h"

#include <vector>

#include "files/LineFormat.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

constexpr std::string_view kMagic = "koldran-limits";
constexpr std::size_t kMaxFileBytes = 1 << 20;

TLimitParse Fault(int line, const std::string& why) {
  TLimitParse r;
  r.Line = line;
  r.Message = Sprintf(Tr("строка %d: "), line) + why;
  return r;
}

TLimitParse FileFault(const std::string& path, const std::string& why) {
  TLimitParse r;
  r.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), why.c_str());
  return r;
}

}  // namespace

TLimitParse ParseLimits(std::string_view text) {
  TLimitParse result;
  // One line after the version line: its fault, or nothing.
  const auto take = [&](const std::vector<std::string_view>& f) -> std::string {
    // The count is checked first, so every f[0]…f[6] used below exists.
    if (f.size() != 7)
      return Sprintf(Tr("нужно 7 полей (элемент, upper/lower, величина, f1, y1, f2, y2), а их %zu"), f.size());
    TLimitSegment s;
    const auto element = LimitElementFromName(f[0]);
    if (!element)
      return Sprintf(Tr("элемент «%s» не известен: S11, S12, S21 или S22"), std::string(f[0]).c_str());
    const auto kind = LimitKindFromName(f[1]);
    if (!kind)
      return Sprintf(Tr("вид линии «%s» не известен: upper или lower"), std::string(f[1]).c_str());
    const auto quantity = LimitQuantityFromName(f[2]);
    if (!quantity)
      return Sprintf(Tr("величина «%s» не известна: db, mag, vswr, phase, uphase или delay"),
                     std::string(f[2]).c_str());
    s.Element = *element;
    s.Kind = *kind;
    s.Quantity = *quantity;
    // Fields 3 to 6 fill F1, Y1, F2, Y2 in order. "S21 lower db 950 -1 1050 -1" gives F1 950, Y1
    // -1, F2 1050, Y2 -1.
    double* const targets[4] = {&s.F1, &s.Y1, &s.F2, &s.Y2};
    static constexpr const char* names[4] = {"f1", "y1", "f2", "y2"};
    for (int k = 0; k < 4; ++k) {
      const auto v = FieldNumber(f[3 + k]);
      if (!v)
        return Sprintf(Tr("%s «%s» не конечное число"), names[k], std::string(f[3 + k]).c_str());
      *targets[k] = *v;
    }
    // The segment-level rules come from LimitSegmentFault, and its text becomes this line's fault.
    if (const std::string why = LimitSegmentFault(s); !why.empty()) return why;
    // The limit is checked before the append, so at most kMaxLimitSegments segments are kept and
    // the next segment line is refused.
    if (result.Lines.size() >= kMaxLimitSegments)
      return Sprintf(Tr("больше %zu линий допуска"), kMaxLimitSegments);
    result.Lines.push_back(s);
    return {};
  };
  const TLineWalk walk =
      WalkLines(text, kMagic, kLimitFileVersion,
                Tr("файл линий допуска начинается строкой «koldran-limits 1», а здесь «%s»"), take);
  if (!walk.Fault.empty()) return Fault(walk.Line, walk.Fault);
  if (!walk.VersionSeen) {
    TLimitParse r;
    r.Line = walk.Line > 0 ? walk.Line : 1;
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
            std::string(LimitQuantityName(s.Quantity)) + " " + ShortestNumber(s.F1) + " " + ShortestNumber(s.Y1) + " " +
            ShortestNumber(s.F2) + " " + ShortestNumber(s.Y2) + "\n";
  }
  return text;
}

TLimitParse ReadLimitFile(const std::string& path) {
  std::string why;
  const std::optional<std::string> bytes =
      ReadLineFile(path, kMaxFileBytes, Tr("файл линий допуска больше 1 МБ."), why);
  if (!bytes) return FileFault(path, why);
  TLimitParse parsed = ParseLimits(*bytes);
  // The parser's "строка N: …" message gains the file name in front, while Line keeps the number.
  if (!parsed) parsed.Message = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), path.c_str(), parsed.Message.c_str());
  return parsed;
}

TSaveResult WriteLimitFile(const TLimitLines& lines, const std::string& path, bool replaceReadOnly) {
  return WriteFileAtomically(FormatLimits(lines), path, replaceReadOnly);
}
