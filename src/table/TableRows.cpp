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

std::string FrequenceRowText(const TData& data, unsigned i) {
  const double f = i < data.Frequence.size() ? data.Frequence[i].X : 0.0f;
  const double kbv = Kbv(SampleAt(data, 0, i));
  return Sprintf("%-2.2f      %-1.2f", f, kbv);
}

std::string TableRowText(const TData& data, unsigned i, unsigned modeView, const TTextMeasure& measure) {
  std::string text = " ";
  for (const float value : ViewValues(data, i, modeView, ShownElements(data.CountPlots)))
    text += FormatNumber(value, measure);
  return text;
}

namespace {
// Characters the integer part of |f| has beyond the first in "%-2.2f": how
// often it can be divided by 10 and still print two digits (>= 9.995).
int ExtraDigits(double a) {
  int n = 0;
  for (; a >= 9.995; a /= 10) ++n;
  return n;
}

// Smallest values at which ExtraDigits reaches 1, 2, … for every float |f|.
// ExtraDigits grows with its argument (division by 10 keeps the order), so
// each step is found by bisection over the ordered bit patterns of the
// non-negative doubles; the table then gives ExtraDigits exactly with a few
// comparisons instead of a division per digit.
const std::vector<double>& DigitSteps() {
  static const std::vector<double> steps = [] {
    const double top = std::numeric_limits<float>::max();
    std::vector<double> t;
    for (int k = 1; k <= ExtraDigits(top); ++k) {
      std::uint64_t lo = 0, hi = std::bit_cast<std::uint64_t>(top);
      while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (ExtraDigits(std::bit_cast<double>(mid)) >= k) hi = mid;
        else lo = mid + 1;
      }
      t.push_back(std::bit_cast<double>(lo));
    }
    return t;
  }();
  return steps;
}

// How far |S11| of a sample may be from 1 before the sign of КБВ is taken
// from |S11|² alone; closer to 1 КБВ itself is formed.
constexpr double kUnitBand = 1e-6;
}  // namespace

unsigned WidestFrequenceRow(const TData& data) {
  // Characters of "%-2.2f      %-1.2f": the integer digits and sign of the
  // frequency and the sign of КБВ decide it. КБВ = (1 - |S11|) / (1 + |S11|)
  // lies in -1 .. 1 for every finite S11: one integer digit, negative when
  // |S11| > 1. A line with a number that is not finite is the widest.
  const std::vector<double>& steps = DigitSteps();
  unsigned best = 0;
  int bestLength = -1;
  for (unsigned i = 0; i < data.Frequence.size(); ++i) {
    const double f = data.Frequence[i].X;
    const Complex s11 = SampleAt(data, 0, i);
    int length = 1000;  // "inf", "nan": formatted to be sure
    if (std::isfinite(f) && std::isfinite(s11.real()) && std::isfinite(s11.imag())) {
      const double a = std::fabs(f);
      int digits = 0;
      while (digits < static_cast<int>(steps.size()) && a >= steps[static_cast<std::size_t>(digits)]) ++digits;
      const double m2 = std::norm(s11);
      const bool negative = std::fabs(m2 - 1.0) > kUnitBand ? m2 > 1.0 : Kbv(s11) < 0;
      length = (f < 0) + negative + digits;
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
  layout.FrequenceBox = {0, h, fw, height - (h - 2) - scrollBarHeight};
  layout.TableBox = {fw, h, width - fw, height - (h - 2)};
  return layout;
}
