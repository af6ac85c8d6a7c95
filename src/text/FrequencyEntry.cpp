#include "text/FrequencyEntry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "text/Translate.h"

namespace {

// Lower case of the ASCII letters and of the Cyrillic capitals the units use (Г, К, М).
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::pair<const char*, const char*> cyrillic[] = {
      {RU_("Г"), RU_("г")}, {RU_("К"), RU_("к")}, {RU_("М"), RU_("м")}, {RU_("Ц"), RU_("ц")}};
  for (const auto& [upper, lower] : cyrillic)
    for (std::size_t at = s.find(upper); at != std::string::npos; at = s.find(upper, at)) s.replace(at, 2, lower);
  return s;
}

}  // namespace

std::optional<double> ParseFrequencyHz(const std::string& text, double bareMHz) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  // Only plain decimal numbers: no hexadecimal, no "inf" or "nan".
  if (!std::isdigit(static_cast<unsigned char>(*begin)) && *begin != '.' && *begin != '+' && *begin != '-') return {};
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return {};
  for (const char* c = begin; c != end; ++c)
    if (!std::isdigit(static_cast<unsigned char>(*c)) && std::string_view(".eE+-").find(*c) == std::string_view::npos)
      return {};
  std::string unit = Lower(end);
  while (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  int shift = 0;  // decimal places from the unit to hertz
  if (unit.empty()) shift = bareMHz == 1.0 ? 6 : bareMHz == 1e3 ? 9 : -1;
  else if (unit == "mhz" || unit == RU_("мгц")) shift = 6;
  else if (unit == "hz" || unit == RU_("гц")) shift = 0;
  else if (unit == "khz" || unit == RU_("кгц")) shift = 3;
  else if (unit == "ghz" || unit == RU_("ггц")) shift = 9;
  else return {};
  double hz = value * bareMHz * 1e6;  // a unit of another size: by multiplying
  if (shift >= 0) {
    // The decimal point moved in the text: "1.1" GHz reads as 1100000000 Hz does.
    std::string number(begin, static_cast<const char*>(end));
    long exponent = 0;
    if (const std::size_t e = number.find_first_of("eE"); e != std::string::npos) {
      exponent = std::strtol(number.c_str() + e + 1, nullptr, 10);
      number.erase(e);
    }
    number += "e" + std::to_string(exponent + shift);
    hz = std::strtod(number.c_str(), nullptr);
  }
  if (!std::isfinite(hz) || hz < 0.0) return {};
  return hz;
}

std::optional<double> ParseFrequencyMHz(const std::string& text, double bareMHz) {
  const std::optional<double> hz = ParseFrequencyHz(text, bareMHz);
  if (!hz) return {};
  return *hz / 1e6;
}
