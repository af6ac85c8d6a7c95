/*
 * Turns numbers into the short texts of table cells, axes and reports. Sprintf and Gcvt are the
 * printf and gcvt layers the other formatters build on. FormatNumber first builds a text with
 * FormatNumberText, then FormatCaption appends blanks until a TTextMeasure finds it as wide as its
 * reference. ShiftedDecimal moves the decimal point within the shortest round-trip digits instead
 * of dividing, and IntToS maps a flat index onto a square grid.
 */
#include "text/Format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// A byte counts unless its top two bits are 10 (a continuation byte), so "МГц", six bytes, is
// three characters, which is 3 * Cell.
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
  // vsnprintf returns the length the whole text needs, so anything up to 511 characters is done in
  // one pass; a negative result (an output error) gives an empty string.
  if (n < static_cast<int>(sizeof buffer)) return std::string(buffer, n < 0 ? 0 : n);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  // The first pass used up the argument list, so it is started again for the second pass into a
  // buffer of exactly n characters plus the terminator, which resize then drops.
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

std::string ShiftedDecimal(double value, int shift) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  char buffer[40];
  // Example: 1500 with shift 3 gives "1.5e+03", so the digits are "15" and the exponent is 3 - 3 =
  // 0; the split after one digit then reads "1.5".
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  // "-d.ddde±xx": the sign, the digits and the exponent of the first digit.
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view power = text.substr(e + 1);
  const bool down = power.front() == '-';
  if (power.front() == '+' || power.front() == '-') power.remove_prefix(1);
  std::from_chars(power.data(), power.data() + power.size(), exponent);
  if (down) exponent = -exponent;
  if (digits == "0") exponent = 0;  // zero stays zero at any shift
  else exponent -= shift;
  std::string out = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  // Outside -5 … 15 the result is exponential, with at least two exponent digits and a sign:
  // "1.5e+20", "4.5e-07".
  if (exponent < -5 || exponent > 15) {
    out += digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    char power10[8];
    std::snprintf(power10, sizeof power10, "e%+03d", exponent);
    return out + power10;
  }
  // Exponent -2 and digits "45" give "0." followed by one zero and "45", which is "0.045".
  if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  // Exponent 3 and digits "2" give "2" followed by three zeros, which is "2000".
  if (exponent + 1 >= count)
    return out + digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  return out + digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<std::size_t>(exponent + 1));
}

std::string Alltrim(std::string_view String) {
  // Only the character ' ' counts as a blank; an empty or all-blank text gives "".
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
  // The bounds are exclusive, so 1000 takes the exponential branch ("+1.00e+03") and so does
  // 0.001.
  const bool fixed = temp == 0.0f || (t > 0.001 && t < 999.999);
  const bool negative = Number < 0.0f;
  std::string text;
  if (fixed) {
    // Not negative prints |Number|, which differs from Number only for −0.0:
    // a negative zero shows as 0.000 like every other zero.
    text = negative ? "--" + Alltrim(Sprintf("%9.3f", t)) : Sprintf("%9.3f", t);
  } else {
    // -1500 gives "--1.50e+03"; a positive number carries an explicit '+'.
    text = negative ? "--" + Alltrim(Sprintf("%1.2e", t))
                    : Alltrim(Sprintf("+%1.2e", static_cast<double>(Number)));
  }
  // Alltrim takes back what PadR added, so the net effect is that the leading blanks of "%9.3f"
  // go: "    1.500" becomes "1.500". FormatCaption does the widening.
  return Alltrim(PadR(text, 10));
}

std::string FormatNumber(float Number, const TTextMeasure& measure) {
  return FormatCaption(FormatNumberText(Number), measure);
}

std::pair<unsigned, unsigned> IntToS(unsigned i, unsigned n) {
  // k is the floor of sqrt(n): i = 5 with n = 9 gives k = 3 and the result (2, 3).
  unsigned k = static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
  if (k == 0) k = 1;  // n = 0 has no elements; answer as for n = 1 rather than divide by 0
  return {i / k + 1, i % k + 1};
}
