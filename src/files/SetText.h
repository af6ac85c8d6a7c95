// Small text helpers of the CITI and MDIF readers: lines, words, numbers.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace settext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// True when the file name of `path` ends in "." and one of `extensions`, in any case.
inline bool HasExtensionNoCase(std::string_view path, std::initializer_list<std::string_view> extensions) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string_view::npos || path[dot] != '.') return false;
  const std::string_view ext = path.substr(dot + 1);
  for (std::string_view e : extensions)
    if (EqualNoCase(ext, e)) return true;
  return false;
}

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The next line from `p` (which moves past it); lines end in LF, CR LF or CR.
inline std::string_view NextLine(const char*& p, const char* end) {
  const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  if (!nl) nl = end;
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(nl - p)));
  if (cr && cr + 1 < nl) nl = cr;
  const std::string_view s(p, static_cast<std::size_t>(nl - p));
  p = nl < end ? nl + 1 : end;
  return s;
}

// Splits at blanks (and commas when `commas`); returns the count of words,
// max + 1 when there are more than `out` holds.
inline int Words(std::string_view s, std::string_view* out, int max, bool commas = false) {
  int n = 0;
  std::size_t i = 0;
  auto separator = [&](char c) { return IsBlank(c) || (commas && c == ','); };
  while (true) {
    while (i < s.size() && separator(s[i])) ++i;
    if (i == s.size()) return n;
    const std::size_t start = i;
    while (i < s.size() && !separator(s[i])) ++i;
    if (n == max) return max + 1;
    out[n++] = s.substr(start, i - start);
  }
}

// A whole word as a finite decimal number (a leading '+' allowed).
inline bool Number(std::string_view t, double& v) {
  const char* p = t.data();
  const char* end = p + t.size();
  if (p != end && *p == '+' && ++p != end && *p == '-') return false;
  const auto r = std::from_chars(p, end, v, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// The text of a decimal number `t` with its decimal exponent raised by
// `shift` ("1.5" and 9 give "1.5e9"), so that the number times 10^shift is
// read with one rounding: a frequency in its unit read to hertz exactly as
// its text in hertz would be. An exponent too long to hold says a value far
// out of range either way.
inline std::string ShiftedExponent(std::string_view t, int shift) {
  std::string_view mantissa = t;
  long exponent = 0;
  if (const std::size_t e = t.find_first_of("eE"); e != std::string_view::npos) {
    mantissa = t.substr(0, e);
    std::string_view power = t.substr(e + 1);
    const bool down = !power.empty() && power.front() == '-';
    if (!power.empty() && (power.front() == '+' || power.front() == '-')) power.remove_prefix(1);
    if (std::from_chars(power.data(), power.data() + power.size(), exponent).ec != std::errc()) exponent = 100000;
    if (down) exponent = -exponent;
  }
  return std::string(mantissa) + "e" + std::to_string(exponent + shift);
}

// A whole word as a finite decimal number times 10^shift, rounded once.
inline bool ShiftedNumber(std::string_view t, int shift, double& v) {
  if (!Number(t, v)) return false;
  return shift == 0 || Number(ShiftedExponent(t, shift), v);
}

// A whole word as a count from 0 to `max`.
inline bool Count(std::string_view t, long long max, long long& v) {
  double d;
  if (!Number(t, d) || d != std::floor(d) || d < 0 || d > static_cast<double>(max)) return false;
  v = static_cast<long long>(d);
  return true;
}

// The word without its invisible characters, shortened for a message.
std::string Shown(std::string_view word);

}  // namespace settext
