#include "text/AxisNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/Format.h"

std::string AxisNumber(double value, int digits, double zero) {
  if (!std::isfinite(value)) return Gcvt(value, digits);
  if (value == 0.0 || std::fabs(value) <= zero) return "0";
  // The decimal exponent after rounding to `digits` digits (999.96 to 4
  // digits is 1000, exponent 3).
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  int exponent = 0;
  if (const char* e = std::strchr(buffer, 'e')) exponent = std::atoi(e + 1);
  if (exponent < -4 || exponent >= 7) return Gcvt(value, digits);
  const int decimals = std::max(0, digits - 1 - exponent);
  std::string text = Sprintf("%.*f", decimals, value);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::vector<std::string> AxisNumbers(const std::vector<double>& values, double step) {
  // Anything nearer 0 than a millionth of a grid step is the sum's rounding.
  const double zero = std::fabs(step) * 1e-6;
  std::vector<std::string> texts;
  for (int digits = 3; digits <= 7; ++digits) {
    texts.clear();
    bool distinct = true;
    for (double v : values) {
      texts.push_back(AxisNumber(v, digits, zero));
      if (texts.size() >= 2 && texts[texts.size() - 1] == texts[texts.size() - 2]) distinct = false;
      // A number reads its grid line's value to a thousandth of a step
      // (87.25 GHz is not "87.2").
      if (std::fabs(std::strtod(texts.back().c_str(), nullptr) - v) > std::fabs(step) * 1e-3) distinct = false;
    }
    if (distinct) break;
  }
  return texts;
}
