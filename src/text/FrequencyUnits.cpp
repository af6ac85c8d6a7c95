/*
 * Chooses MHz or GHz for showing frequencies, which are always passed in as MHz, and writes
 * frequencies and delays in the chosen unit. ShownFrequency yields the TShownFrequency that the
 * formatters take. FrequencyNumberApart falls back on FrequencyNumber and adds decimals only where
 * a neighbour would read the same.
 */
#include "text/FrequencyUnits.h"

#include <cmath>

#include "text/Format.h"
#include "text/Translate.h"

TShownFrequency ShownFrequency(TFrequencyUnit unit, double largestMHz) {
  // Auto switches at |largestMHz| >= 10000. The default-constructed TShownFrequency is MHz.
  const bool giga = unit == TFrequencyUnit::GHz ||
                    (unit == TFrequencyUnit::Auto && std::fabs(largestMHz) >= kAutoGigahertzMHz);
  if (!giga) return {};
  return {1000.0, "GHz", N_("ГГц")};
}

std::string FrequencyNumber(double mhz, const TShownFrequency& shown) {
  if (!shown.Gigahertz()) return Sprintf("%.3f", mhz);
  std::string text = Sprintf("%.6f", shown.Of(mhz));
  const std::size_t point = text.find('.');
  if (point != std::string::npos && std::isfinite(mhz))
    while (text.size() > point + 4 && text.back() == '0') text.pop_back();
  return text;
}

std::string FrequencyNumberApart(double mhz, double below, double above, const TShownFrequency& shown) {
  const std::string plain = FrequencyNumber(mhz, shown);
  const auto clashes = [&](double other, const auto& text) {
    // A NaN neighbour, or one with the same value, never clashes.
    return std::isfinite(other) && other != mhz && text(other) == text(mhz);
  };
  const auto base = [&](double f) { return FrequencyNumber(f, shown); };
  if (!clashes(below, base) && !clashes(above, base)) return plain;
  // Decimals of the unit shown: MHz from 4 (100 Hz) to 9, GHz from 7 to 12.
  const int first = shown.Gigahertz() ? 7 : 4;
  // Tries six decimal counts in turn; if none of them separates the texts, the largest count is
  // used anyway.
  for (int decimals = first; decimals <= first + 5; ++decimals) {
    const auto text = [&](double f) { return Sprintf("%.*f", decimals, shown.Of(f)); };
    if (!clashes(below, text) && !clashes(above, text)) return text(mhz);
  }
  return Sprintf("%.*f", first + 5, shown.Of(mhz));
}

std::string ShortNumber(double v, std::size_t maxChars) {
  std::string text;
  // If no count of digits fits, the 1-digit text is returned even though it is longer than
  // maxChars.
  for (int digits = 9; digits >= 1; --digits) {
    text = Gcvt(v, digits);
    if (text.size() <= maxChars) return text;
  }
  return text;
}

std::string DelayText(double ns, int digits) {
  // Values of 0.25 ns and below 1 ns in magnitude are shown in picoseconds, so 0.25 ns reads "250
  // пс".
  if (std::isfinite(ns) && ns != 0.0 && std::fabs(ns) < 1.0) return Gcvt(ns * 1000.0, digits) + " " + Tr("пс");
  return Gcvt(ns, digits) + " " + Tr("нс");
}
