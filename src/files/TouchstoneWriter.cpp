#include "files/Touchstone.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "text/Format.h"
#include "text/Translate.h"

namespace {

char* PutFloat(char* out, float v) {
  return std::to_chars(out, out + 24, v).ptr;
}

std::string Megahertz(float f) {
  char text[32];
  return std::string(text, PutFloat(text, f)) + " " + Tr("МГц");
}

// Why the data set cannot go into a Touchstone file of `version`, or empty.
// Readers of the format require frequencies that do not fall and are not
// negative (a fall in a version 1 two-port file would start its noise part);
// version 2 requires at least one frequency.
std::string Unwritable(const TData& data, int version) {
  const std::size_t n = data.Frequencies.size();
  const std::string advice = Tr("; такие данные можно записать в файл \".dev\".");
  for (std::size_t i = 0; i < n; ++i) {
    const float f = data.Frequencies[i].X;
    const std::string at = std::to_string(i + 1), mhz = Megahertz(f);
    if (!std::isfinite(f))
      return Sprintf(Tr("частота строки %s (%s) не является конечным числом"), at.c_str(), mhz.c_str()) + advice;
    if (f < 0.0f)
      return Sprintf(Tr("частота строки %s (%s) отрицательна, а в файле Touchstone частоты не бывают отрицательными"),
                     at.c_str(), mhz.c_str()) +
             advice;
    if (i > 0 && f < data.Frequencies[i - 1].X)
      return Sprintf(Tr("частота строки %s (%s) ниже частоты строки %zu (%s), а в файле Touchstone частоты не должны "
                        "убывать"),
                     at.c_str(), mhz.c_str(), i, Megahertz(data.Frequencies[i - 1].X).c_str()) +
             advice;
  }
  if (version == 2 && n == 0)
    return Tr("в наборе данных нет ни одной частоты, а файл Touchstone 2.0 должен содержать хотя бы одну; пустой набор "
              "можно записать в файл \".dev\" или \".s1p\"/\".s2p\".");
  return {};
}

bool IsVersionTwoName(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.' || path.size() - dot != 3) return false;
  return (path[dot + 1] | 0x20) == 't' && (path[dot + 2] | 0x20) == 's';
}

}  // namespace

bool EncodeTouchstone(const TData& data, int version, const TByteSink& write) {
  const bool twoPort = data.CountPlots == 4;
  const bool v2 = version == 2;
  const std::size_t n = data.Frequencies.size();
  const int elements = twoPort ? 4 : 1;
  // The text goes out through a buffer of 1 MB, handed on whenever less than
  // the longest line (1 + 2 · 4 numbers of at most 24 characters and their
  // separators) is left in it.
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  constexpr std::size_t kLongestLine = 9 * 25 + 1;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
  char* q = buffer.get();
  auto flush = [&] {
    const std::string_view bytes(buffer.get(), static_cast<std::size_t>(q - buffer.get()));
    q = buffer.get();
    return write(bytes);
  };
  auto put = [&](std::string_view s) {
    std::memcpy(q, s.data(), s.size());
    q += s.size();
  };
  put(twoPort ? "! KOLDRAN data set: two-port, S parameters\n" : "! KOLDRAN data set: one-port, S parameters\n");
  if (v2) put("[Version] 2.0\n");
  put("# MHz S RI R ");
  q = PutFloat(q, data.Rg);
  *q++ = '\n';
  if (v2) {
    put(twoPort ? "[Number of Ports] 2\n[Two-Port Data Order] 12_21\n" : "[Number of Ports] 1\n");
    put("[Number of Frequencies] ");
    q = std::to_chars(q, q + 24, n).ptr;
    // The references on a line of their own, one per port.
    put("\n[Reference]\n");
    q = PutFloat(q, data.Rg);
    if (twoPort) {
      *q++ = ' ';
      q = PutFloat(q, data.Rg);
    }
    put("\n[Network Data]\n");
  }
  // Version 1 two-port lines carry S11 S21 S12 S22, version 2 ones (order
  // 12_21) S11 S12 S21 S22; the data set keeps S11 S12 S21 S22.
  static constexpr int kOrder21_12[4] = {0, 2, 1, 3};
  static constexpr int kOrder12_21[4] = {0, 1, 2, 3};
  const int* order = v2 ? kOrder12_21 : kOrder21_12;
  char* const full = buffer.get() + kBuffer - kLongestLine;
  for (std::size_t i = 0; i < n; ++i) {
    if (q > full && !flush()) return false;
    q = PutFloat(q, data.Frequencies[i].X);
    for (int e = 0; e < elements; ++e) {
      const auto& list = data.Matrix[order[e]];
      const TComplexPoint s = i < list.size() ? list[i] : TComplexPoint{};
      *q++ = ' ';
      q = PutFloat(q, s.X);
      *q++ = ' ';
      q = PutFloat(q, s.Y);
    }
    *q++ = '\n';
  }
  if (v2) put("[End]\n");
  return flush();
}

std::string EncodeTouchstone(const TData& data, int version) {
  std::string out;
  out.reserve(400 + data.Frequencies.size() * (data.CountPlots == 4 ? 9 : 3) * 12);
  EncodeTouchstone(data, version, [&](std::string_view bytes) {
    out += bytes;
    return true;
  });
  return out;
}

TSaveResult WriteTouchstoneFile(const TData& data, const std::string& path, bool replaceReadOnly) {
  const int version = IsVersionTwoName(path) ? 2 : 1;
  if (const std::string fault = Unwritable(data, version); !fault.empty()) {
    TSaveResult r;
    r.Error = TFileError::WriteFailed;
    r.Message = Sprintf(Tr("Файл \"%s\" не записан: %s"), path.c_str(), fault.c_str());
    return r;
  }
  return WriteFileAtomically([&](const TByteSink& write) { return EncodeTouchstone(data, version, write); }, path,
                             replaceReadOnly);
}
