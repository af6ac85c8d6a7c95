#include "files/Touchstone.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "files/TouchstoneLexing.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

char* PutFloat(char* out, float v) {
  return std::to_chars(out, out + 24, v).ptr;
}

char* PutDouble(char* out, double v) { return std::to_chars(out, out + 32, v).ptr; }

// The frequency of line i in MHz as the file gets it: the shortest text that
// reads back to the line's hertz (the decimal point moved from hertz), or,
// for a data set of ".dev" precision, the shortest text of its float MHz as
// such a set has always been written.
char* PutFrequency(char* out, const TData& data, std::size_t i) {
  if (data.SinglePrecision) return PutFloat(out, static_cast<float>(data.Mhz(i)));
  const std::string text = ShiftedDecimal(data.Frequencies[i], 6);
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A sample's part: the shortest text of the double, or of the float for a
// data set of ".dev" precision.
char* PutPart(char* out, const TData& data, double v) {
  return data.SinglePrecision ? PutFloat(out, static_cast<float>(v)) : PutDouble(out, v);
}

std::string Megahertz(const TData& data, std::size_t i) {
  char text[48];
  return std::string(text, PutFrequency(text, data, i)) + " " + Tr("МГц");
}

// Why the data set cannot go into a Touchstone file of `version`, or empty.
// Readers of the format require frequencies that do not fall and are not
// negative (a fall in a version 1 two-port file would start its noise part);
// version 2 requires at least one frequency.
std::string Unwritable(const TData& data, int version) {
  const std::size_t n = data.Frequencies.size();
  const std::string advice = Tr("; такие данные можно записать в файл \".dev\".");
  for (std::size_t i = 0; i < n; ++i) {
    const double f = data.Frequencies[i];
    const std::string at = std::to_string(i + 1), mhz = Megahertz(data, i);
    if (!std::isfinite(f))
      return Sprintf(Tr("частота строки %s (%s) не является конечным числом"), at.c_str(), mhz.c_str()) + advice;
    if (f < 0.0)
      return Sprintf(Tr("частота строки %s (%s) отрицательна, а в файле Touchstone частоты не бывают отрицательными"),
                     at.c_str(), mhz.c_str()) +
             advice;
    if (i > 0 && f < data.Frequencies[i - 1])
      return Sprintf(Tr("частота строки %s (%s) ниже частоты строки %zu (%s), а в файле Touchstone частоты не должны "
                        "убывать"),
                     at.c_str(), mhz.c_str(), i, Megahertz(data, i - 1).c_str()) +
             advice;
  }
  if (version == 2 && n == 0)
    return Tr("в наборе данных нет ни одной частоты, а файл Touchstone 2.0 должен содержать хотя бы одну; пустой набор "
              "можно записать в файл \".dev\" или \".s1p\"/\".s2p\".");
  return {};
}

// The shortest text of a double that the reader, multiplying what it reads
// by `scale`, takes back to `v` exactly: v itself for scale 1, else the
// shortest among the doubles next to v / scale that give v (a version 1 Rn
// read at this Rg always has one; after a renormalisation the nearest).
char* PutScaled(char* out, double v, double scale) {
  if (scale == 1.0) return std::to_chars(out, out + 32, v).ptr;
  const double guess = v / scale;
  char best[32];
  std::size_t bestSize = 0;
  double c = guess;
  for (int i = 0; i < 8; ++i) c = std::nextafter(c, -HUGE_VAL);
  for (int i = 0; i <= 16; ++i, c = std::nextafter(c, HUGE_VAL)) {
    if (c * scale != v) continue;
    char text[32];
    const std::size_t size = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, c).ptr - text);
    if (bestSize == 0 || size < bestSize) {
      std::memcpy(best, text, size);
      bestSize = size;
    }
  }
  if (bestSize == 0) return std::to_chars(out, out + 32, guess).ptr;
  std::memcpy(out, best, bestSize);
  return out + bestSize;
}

bool IsVersionTwoName(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.' || path.size() - dot != 3) return false;
  return (path[dot + 1] | 0x20) == 't' && (path[dot + 2] | 0x20) == 's';
}

}  // namespace

bool NoiseFits(const TData& data, int version) {
  if (data.Noise.empty() || data.CountPlots != 4) return false;
  if (version == 2) return true;
  // Version 1 knows the noise part by a first frequency below the last one of S,
  // and writes Rn / Rg, which must be a number.
  if (data.Frequencies.empty()) return false;
  for (const TNoisePoint& p : data.Noise)
    if (!std::isfinite(p.Rn / data.Rg)) return false;
  // The reader compares the hertz of the texts written.
  char text[48];
  const std::string_view last(text, static_cast<std::size_t>(PutFrequency(text, data, data.Frequencies.size() - 1) - text));
  double lastHertz = 0.0, noiseHertz = 0.0;
  return touchstone::ParseDoubleShifted(last, 6, lastHertz) &&
         touchstone::ParseDoubleShifted(ShiftedDecimal(data.Noise.front().Frequency, 6), 6, noiseHertz) &&
         noiseHertz < lastHertz;
}

bool EncodeTouchstone(const TData& data, int version, const TByteSink& write) {
  const bool twoPort = data.CountPlots == 4;
  const bool v2 = version == 2;
  const std::size_t n = data.Frequencies.size();
  const int elements = twoPort ? 4 : 1;
  // The text goes out through a buffer of 1 MB, handed on whenever less than
  // the longest line (1 + 2 · 4 numbers of at most 32 characters and their
  // separators) is left in it.
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  constexpr std::size_t kLongestLine = 9 * 33 + 1;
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
    if (NoiseFits(data, 2)) {
      put("\n[Number of Noise Frequencies] ");
      q = std::to_chars(q, q + 24, data.Noise.size()).ptr;
    }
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
    q = PutFrequency(q, data, i);
    for (int e = 0; e < elements; ++e) {
      const auto& list = data.Matrix[order[e]];
      const TComplexPoint s = i < list.size() ? list[i] : TComplexPoint{};
      *q++ = ' ';
      q = PutPart(q, data, s.real());
      *q++ = ' ';
      q = PutPart(q, data, s.imag());
    }
    *q++ = '\n';
  }
  // The noise parameters: frequencies in MHz as the option line says, Rn
  // normalised to Rg in version 1 and in ohms in version 2.
  if (NoiseFits(data, version)) {
    if (v2) put("[Noise Data]\n");
    const double rnScale = v2 ? 1.0 : static_cast<double>(data.Rg);
    for (const TNoisePoint& p : data.Noise) {
      if (q > full && !flush()) return false;
      put(ShiftedDecimal(p.Frequency, 6));
      *q++ = ' ';
      q = PutScaled(q, p.NFminDb, 1.0);
      *q++ = ' ';
      q = PutScaled(q, p.GammaMagnitude, 1.0);
      *q++ = ' ';
      q = PutScaled(q, p.GammaDegrees, 1.0);
      *q++ = ' ';
      q = PutScaled(q, p.Rn, rnScale);
      *q++ = '\n';
    }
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
  TSaveResult r = WriteFileAtomically([&](const TByteSink& write) { return EncodeTouchstone(data, version, write); },
                                      path, replaceReadOnly);
  if (r && !data.Noise.empty() && !NoiseFits(data, version))
    r.Note = Tr("Шумовые параметры отброшены: в файле Touchstone 1 они должны начинаться с частоты ниже последней "
                "частоты S-параметров (запишите данные в .ts).");
  return r;
}
