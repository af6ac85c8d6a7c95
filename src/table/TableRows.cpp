#include "table/TableRows.h"

#include <algorithm>
#include <cmath>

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

std::string FrequenceRowText(const TData& data, unsigned i) {
  const double f = i < data.Frequence.size() ? data.Frequence[i].X : 0.0f;
  const double kbv = Kbv(SampleAt(data, 0, i));
  return Sprintf("%-2.2f      %-1.2f", f, kbv);
}

std::string TableRowText(const TData& data, unsigned i, unsigned modeView, const TTextMeasure& measure) {
  std::string text = " ";
  const unsigned elements = modeView == ViewA ? 4u : ShownElements(data.CountPlots);
  for (const float value : ViewValues(data, i, modeView, elements))
    text += FormatNumber(value, measure);
  return text;
}

unsigned WidestFrequenceRow(const TData& data) {
  // Characters of "%-2.2f      %-1.2f": the integer digits and sign of the
  // frequency and the sign of КБВ decide it (its integer part is one digit
  // for |S11| up to 1 and beyond up to |S11| = 21). A line with a number that
  // is not finite is the widest; it is tested first, as the digit count of an
  // infinite frequency would never end.
  unsigned best = 0;
  int bestLength = -1;
  for (unsigned i = 0; i < data.Frequence.size(); ++i) {
    const double f = data.Frequence[i].X;
    const double kbv = Kbv(SampleAt(data, 0, i));
    int length = 1000;  // "inf", "nan": formatted to be sure
    if (std::isfinite(f) && std::isfinite(kbv)) {
      length = (f < 0) + (kbv < 0) + (std::fabs(kbv) >= 9.995);
      for (double a = std::fabs(f); a >= 9.995; a /= 10) ++length;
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
