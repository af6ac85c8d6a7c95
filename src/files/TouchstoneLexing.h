// The Touchstone reader's handling of text: lines, tokens and numbers,
// locale-free and without copies, and the first character that tells a
// Touchstone text. Used by the parser (TouchstoneParser.h) and the file
// reading; not for use elsewhere. The calls made for every number and line
// are inline here: a million-line file holds nine million numbers.
#pragma once

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

#include <fast_float/fast_float.h>

#include "files/SetText.h"

namespace touchstone {

constexpr int kMaxTokens = 16;  // a line with more numbers than this is wrong anyway

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualNoCase(std::string_view a, std::string_view b);

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Separator characters of a data line: blanks, and commas as some writers use.
struct TSeparators {
  bool is[256] = {};
  constexpr TSeparators() {
    for (unsigned char c : {' ', '\t', '\r', '\f', '\v', ','}) is[c] = true;
  }
};
inline constexpr TSeparators kSeparators;

// Splits at separators. Returns the token count; max + 1 when there are more
// tokens than `out` holds.
int Split(std::string_view s, std::string_view* out, int max);

// What Windows tools put around a text: a UTF-8 byte-order mark before it and
// DOS end-of-file bytes (0x1A) after it. Neither is part of the file's text.
std::string_view WithoutWindowsMarks(std::string_view text);

// Finds, a piece of text at a time, the first character of the first line
// that is neither blank nor a comment: the one that tells a Touchstone text.
// Lines end in LF; blanks around a line and everything from '!' on do not count.
class TFirstContent {
 public:
  // Looks through the next piece of the text; true once the character is found.
  bool Feed(std::string_view text);
  // True when that character starts an option line, a keyword or a number.
  bool Touchstone() const;

 private:
  bool found_ = false;
  bool inComment_ = false;
  char first_ = 0;
};

// Locale-free, correctly rounded decimal to binary conversion; fast_float is
// inlined here where the library's from_chars is a call per number, and a
// million-line file holds nine million of them.
template <class T>
inline std::from_chars_result FromChars(const char* first, const char* last, T& v) {
  const auto r = fast_float::from_chars(first, last, v, fast_float::chars_format::general);
  return {r.ptr, r.ec};
}

// Whole-token conversion; a leading '+' is allowed. False for anything else
// than a complete finite decimal number.
bool ParseDouble(std::string_view t, double& v);
// The same for the number times 10^shift, rounded once (the token's decimal
// exponent raised by `shift`): a frequency in its unit read to hertz exactly
// as a text in hertz would be.
bool ParseDoubleShifted(std::string_view t, int shift, double& v);
// The same, straight to single precision (so that a written float reads back
// to the same bits); values below the float range become 0 or subnormal.
bool ParseFloat(std::string_view t, float& v);

// Reads the number that starts at p (separators already skipped) and moves p
// past it. On failure p moves past the token, which `token` then holds.
template <class T>
inline bool NumberAt(const char*& p, const char* end, T& v, std::string_view& token) {
  const char* start = p;
  const char* q = p;
  if (q != end && *q == '+' && ++q != end && *q == '-') q = start;  // "+-1" is no number
  const auto r = FromChars(q, end, v);
  if (r.ec == std::errc() && (r.ptr == end || kSeparators.is[static_cast<unsigned char>(*r.ptr)]) &&
      std::isfinite(v)) {
    p = r.ptr;
    return true;
  }
  while (p != end && !kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
  token = std::string_view(start, static_cast<std::size_t>(p - start));
  return false;
}

// Reads the frequency that starts at p (separators already skipped) times
// 10^shift, rounded once: the token's decimal exponent raised by `shift`, so
// that a frequency in its unit reads to hertz exactly as its text in hertz
// would. Moves p past the token; on failure `token` holds it, and v is
// infinite when the token is a number whose hertz lie beyond double.
inline bool FrequencyAt(const char*& p, const char* end, int shift, double& v, std::string_view& token) {
  const char* start = p;
  while (p != end && !kSeparators.is[static_cast<unsigned char>(*p)]) ++p;
  token = std::string_view(start, static_cast<std::size_t>(p - start));
  bool ok;
  if (shift == 0 || token.size() > 40 || token.find_first_of("eE") != std::string_view::npos) {
    ok = ParseDoubleShifted(token, shift, v);
  } else {
    // No exponent: the token with "e<shift>" after it, without a copy on the heap.
    char text[48];
    std::memcpy(text, token.data(), token.size());
    std::size_t n = token.size();
    text[n++] = 'e';
    text[n++] = static_cast<char>('0' + shift);
    ok = ParseDouble(std::string_view(text, n), v);
  }
  if (ok) return true;
  double plain;
  v = ParseDouble(token, plain) ? HUGE_VAL : 0.0;
  return false;
}

// The next line of the text from p, which moves past its end (LF, CR LF or a
// lone CR end a line): the same splitting the CITI and MDIF readers use.
using settext::NextLine;

// A line without its comment and the blanks around what is left.
inline std::string_view Content(std::string_view s) {
  if (const std::size_t bang = s.find('!'); bang != std::string_view::npos) s = s.substr(0, bang);
  return Trim(s);
}

}  // namespace touchstone
