#include "text/Format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int TFixedMeasure::Width(std::string_view utf8) const {
  int chars = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++chars;  // count UTF-8 lead bytes only
  return chars * Cell;
}

std::string Sprintf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < static_cast<int>(sizeof buffer)) return std::string(buffer, n < 0 ? 0 : n);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(static_cast<size_t>(n));
  return big;
}

std::string Gcvt(double value, int digits) {
  char buffer[64];
  // More than 17 significant digits carry no information; the bound keeps the buffer safe.
  gcvt(value, digits < 1 ? 1 : digits > 17 ? 17 : digits, buffer);
  return buffer;
}

std::string Alltrim(std::string_view String) {
  const auto last = String.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  const auto first = String.find_first_not_of(' ');
  return std::string(String.substr(first, last - first + 1));
}

std::string PadR(std::string String, unsigned Len) {
  if (String.size() < Len) String.append(Len - String.size(), ' ');
  return String;
}

std::string FormatCaption(std::string String, const TTextMeasure& measure) {
  const int reference = measure.ReferenceWidth();
  while (measure.Width(String) < reference) String.push_back(' ');
  return String;
}

std::string FormatNumberText(float Number) {
  const float temp = std::fabs(Number);
  const double t = temp;
  const bool fixed = temp == 0.0f || (t > 0.001 && t < 999.999);
  const bool negative = Number < 0.0f;
  std::string text;
  if (fixed) {
    // Not negative prints |Number|, which differs from Number only for −0.0:
    // a negative zero shows as 0.000 like every other zero.
    text = negative ? "--" + Alltrim(Sprintf("%9.3f", t)) : Sprintf("%9.3f", t);
  } else {
    text = negative ? "--" + Alltrim(Sprintf("%1.2e", t))
                    : Alltrim(Sprintf("+%1.2e", static_cast<double>(Number)));
  }
  return Alltrim(PadR(text, 10));
}

std::string FormatNumber(float Number, const TTextMeasure& measure) {
  return FormatCaption(FormatNumberText(Number), measure);
}

std::pair<unsigned, unsigned> IntToS(unsigned i, unsigned n) {
  unsigned k = static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
  if (k == 0) k = 1;  // n = 0 has no elements; answer as for n = 1 rather than divide by 0
  return {i / k + 1, i % k + 1};
}
