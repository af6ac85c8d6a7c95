/*
 * Text handling for the Touchstone reader: case-blind comparison, splitting a line at blanks and
 * commas into views of the input, removing a leading byte-order mark and trailing 0x1A bytes,
 * finding the first character outside comments across separately fed pieces, and whole-token
 * number conversion. TFirstContent keeps its comment state between Feed calls, so a comment may
 * run over a piece boundary. ParseDoubleShifted and ParseFloat apply the same token checks as
 * ParseDouble.
 */
#include "files/TouchstoneLexing.h"

#include <string>

namespace touchstone {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int Split(std::string_view s, std::string_view* out, int max) {
  int n = 0;
  const char* p = s.data();
  const char* const end = p + s.size();
  while (true) {
    while (p != end && kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
    if (p == end) return n;
    const char* start = p;
    while (p != end && !kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
    // A further token with `out` full gives max + 1 without writing it; for example, max 2 and "1
    // 2 3" returns 3.
    if (n == max) return max + 1;
    out[n++] = std::string_view(start, static_cast<std::size_t>(p - start));
  }
}

std::string_view WithoutWindowsMarks(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
  return text;
}

bool TFirstContent::Feed(std::string_view text) {
  for (const char c : text) {
    if (found_) break;
    if (inComment_) {
      // The LF that ends a comment is neither content nor comment.
      inComment_ = c != '\n';
    } else if (c == '!') {
      inComment_ = true;
    } else if (c != '\n' && !IsBlank(c)) {
      found_ = true;
      first_ = c;
    }
  }
  return found_;
}

bool TFirstContent::Touchstone() const {
  const char c = first_;
  return found_ && (c == '#' || c == '[' || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-');
}

bool ParseDouble(std::string_view t, double& v) {
  const char* p = t.data();
  const char* end = p + t.size();
  // After skipping '+', a following '-' would otherwise read "+-5" as -5.
  if (p != end && *p == '+' && ++p != end && *p == '-') return false;
  const auto r = FromChars(p, end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

bool ParseDoubleShifted(std::string_view t, int shift, double& v) {
  if (!ParseDouble(t, v)) return false;
  return shift == 0 || ParseDouble(settext::ShiftedExponent(t, shift), v);
}

// The same, straight to single precision (so that a written float reads back
// to the same bits); values below the float range become 0 or subnormal.
bool ParseFloat(std::string_view t, float& v) {
  const char* p = t.data();
  const char* end = p + t.size();
  if (p != end && *p == '+' && ++p != end && *p == '-') return false;
  const auto r = FromChars(p, end, v);
  // A range error is retried through double and narrowed; a value beyond the float range becomes
  // infinite and is refused.
  if (r.ptr != end) return false;
  if (r.ec == std::errc()) return std::isfinite(v);
  double d;
  if (!ParseDouble(t, d)) return false;
  v = static_cast<float>(d);
  return std::isfinite(v);
}

}  // namespace touchstone
