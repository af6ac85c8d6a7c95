#include "table/TableRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "calc/Conversions.h"

namespace {
// Stored S of element k of line i; 0 where the element list holds no sample.
Complex SampleAt(const TData& data, unsigned k, unsigned i) {
  if (k >= 4 || i >= data.Matrix[k].size()) return {0.0, 0.0};
  return data.S(k, i);
}

// Elements shown: CountPlots, at most 4 (the number of element lists).
unsigned ShownElements(unsigned countPlots) { return std::min(countPlots, 4u); }
}  // namespace

std::string CaptionText(unsigned countPlots, unsigned modeView, const TTextMeasure& measure) {
  if (modeView == ViewA) {
    std::string text;
    for (const char* name : {"A", "B", "C", "D"}) {
      text += FormatCaption(Sprintf("Re[%s]", name), measure);
      text += FormatCaption(Sprintf("Im[%s]", name), measure);
    }
    return text;
  }
  const char* first = "|S%d.%d|";
  const char* second = "arg(S%d.%d)";
  if (modeView == ViewZ) {
    first = "Re[Z%d.%d]";
    second = "Im[Z%d.%d]";
  } else if (modeView == ViewY) {
    first = "Re[Y%d.%d]";
    second = "Im[Y%d.%d]";
  }
  std::string text;
  for (unsigned i = 0; i < ShownElements(countPlots); ++i) {
    const auto [r, c] = IntToS(i, countPlots);
    text += FormatCaption(Sprintf(first, r, c), measure);
    text += FormatCaption(Sprintf(second, r, c), measure);
  }
  return text;
}

std::string FrequencyRowText(const TData& data, unsigned i) {
  const std::size_t lines = data.Frequencies.size();
  const double f = i < lines ? data.Mhz(i) : 0.0;
  // Two decimals, more (up to nine: millihertz) where a neighbouring line of
  // another frequency would read the same.
  const auto text = [&](std::size_t k, int decimals) { return Sprintf("%.*f", decimals, data.Mhz(k)); };
  int decimals = 2;
  if (i < lines)
    for (; decimals < 9; ++decimals) {
      const std::string own = text(i, decimals);
      const bool before = i > 0 && data.Frequencies[i - 1] != data.Frequencies[i] && text(i - 1, decimals) == own;
      const bool after = i + 1 < lines && data.Frequencies[i + 1] != data.Frequencies[i] && text(i + 1, decimals) == own;
      if (!before && !after) break;
    }
  const double kbv = Kbv(SampleAt(data, 0, i));
  return Sprintf("%-2.*f      %-1.2f", decimals, f, kbv);
}

std::string TableRowText(const TData& data, unsigned i, unsigned modeView, const TTextMeasure& measure) {
  std::string text = " ";
  const unsigned elements = modeView == ViewA ? 4u : ShownElements(data.CountPlots);
  for (const float value : ViewValues(data, i, modeView, elements))
    text += FormatNumber(value, measure);
  return text;
}

namespace {
// The digits the width of a frequency adds: how often a = |f| divides by 10
// (rounding each time) before it falls below 9.995, as "%-2.2f" carries.
int DividedDigits(double a) {
  int digits = 0;
  for (; a >= 9.995; a /= 10) ++digits;
  return digits;
}

// Entry k: the least double with DividedDigits >= k (entry 0 is 0). The
// count never falls as a grows (each rounded division keeps the order), so a
// frequency's count is the number of entries from 1 on that it reaches. The
// entries reach past the largest float (1e40 has 40 such digits).
const std::vector<double>& DigitSteps() {
  static const std::vector<double> steps = [] {
    std::vector<double> t{0.0};
    const double largest = std::numeric_limits<float>::max();
    for (int k = 1; k <= DividedDigits(largest) + 1; ++k) {
      // Positive doubles are ordered as their bit patterns: bisect those.
      std::uint64_t lo = 0, hi = std::bit_cast<std::uint64_t>(1e40);
      while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (DividedDigits(std::bit_cast<double>(mid)) >= k) hi = mid;
        else lo = mid + 1;
      }
      t.push_back(std::bit_cast<double>(lo));
    }
    return t;
  }();
  return steps;
}
}  // namespace

unsigned WidestFrequencyRow(const TData& data) {
  // Characters of "%-2.2f      %-1.2f": the integer digits and sign of the
  // frequency and the sign of КБВ decide it (its integer part is one digit
  // for |S11| up to 1 and beyond up to |S11| = 21). A line with a number that
  // is not finite is the widest; it is tested first, as the digit count of an
  // infinite frequency would never end.
  // КБВ = (1 − |S11|)/(1 + |S11|) is negative exactly when |S11| > 1; the
  // square of |S11| tells that without КБВ itself except close to 1.
  auto kbvLength = [&](unsigned i) {
    const Complex s = SampleAt(data, 0, i);
    const double square = s.real() * s.real() + s.imag() * s.imag();
    if (square < 0.999) return 0;
    if (square > 1.001 && std::isfinite(square)) return 1;
    const double kbv = Kbv(s);
    return std::isfinite(kbv) ? (kbv < 0) + (std::fabs(kbv) >= 9.995) : 1000;
  };
  const std::vector<double>& steps = DigitSteps();
  unsigned best = 0;
  int bestLength = -1;
  std::size_t digits = 0;
  for (unsigned i = 0; i < data.Frequencies.size(); ++i) {
    const double f = data.Mhz(i);
    int length = 1000;  // "inf", "nan": formatted to be sure
    if (std::isfinite(f)) {
      // Neighbouring lines mostly share their digit count: the search starts at the last one.
      const double a = std::fabs(f);
      while (digits > 0 && a < steps[digits]) --digits;
      while (digits + 1 < steps.size() && a >= steps[digits + 1]) ++digits;
      length = std::min(1000, (f < 0) + static_cast<int>(digits) + kbvLength(i));
    }
    if (length > bestLength) {
      bestLength = length;
      best = i;
    }
  }
  return best;
}

TTableLayout TableLayout(int headerClientHeight, int width, int height, int scrollBarHeight, int frequenceWidth) {
  const int h = headerClientHeight + 2;
  const int fw = frequenceWidth;
  TTableLayout layout;
  layout.FixedHeader = {0, 0, fw, h};
  layout.Caption = {fw, 0, width, h};
  layout.FrequencyBox = {0, h, fw, height - (h - 2) - scrollBarHeight};
  layout.TableBox = {fw, h, width - fw, height - (h - 2)};
  return layout;
}
