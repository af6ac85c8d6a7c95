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

std::optional<double> ParseFrequencyMHz(const std::string& text, double bareMHz) {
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
  double perUnit = 0.0;  // MHz per unit
  if (unit.empty()) perUnit = bareMHz;
  else if (unit == "mhz" || unit == RU_("мгц")) perUnit = 1.0;
  else if (unit == "hz" || unit == RU_("гц")) perUnit = 1e-6;
  else if (unit == "khz" || unit == RU_("кгц")) perUnit = 1e-3;
  else if (unit == "ghz" || unit == RU_("ггц")) perUnit = 1e3;
  else return {};
  const double mhz = value * perUnit;
  if (!std::isfinite(mhz) || mhz < 0.0) return {};
  return mhz;
}
