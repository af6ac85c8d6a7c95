// The unit frequencies are shown in (they are kept in MHz), and texts of
// frequencies and group delays in the unit that suits them.
#pragma once

#include <string>

#include "text/Translate.h"

// The user's choice: MHz, GHz, or GHz from kAutoGigahertzMHz up.
enum class TFrequencyUnit { MHz = 0, GHz = 1, Auto = 2 };
inline constexpr double kAutoGigahertzMHz = 10000.0;

// One unit as shown: MHz per unit and its names.
struct TShownFrequency {
  double PerUnit = 1.0;       // MHz in one unit: 1 or 1000
  const char* Latin = "MHz";  // in the texts the program writes in Latin ("f,MHz")
  const char* Russian = N_("МГц");  // shown through Tr()
  double Of(double mhz) const { return mhz / PerUnit; }
  bool Gigahertz() const { return PerUnit != 1.0; }
};

// The unit for frequencies up to `largestMHz` (the largest one shown).
TShownFrequency ShownFrequency(TFrequencyUnit unit, double largestMHz);

// A frequency of a readout or legend: "%.3f" in MHz (kHz steps); in GHz the
// same kHz steps with trailing zeros dropped down to three decimals
// ("82.000", "82.0755").
std::string FrequencyNumber(double mhz, const TShownFrequency& shown);

// FrequencyNumber of `mhz` with more decimals (up to millihertz) where the
// text would read the same as that of a neighbouring line `below` or
// `above` of another frequency (NaN: none); the same text as FrequencyNumber
// wherever the neighbours already read apart.
std::string FrequencyNumberApart(double mhz, double below, double above, const TShownFrequency& shown);

// The shortest text of at most `maxChars` characters that gcvt writes for v
// with 9 significant digits or fewer.
std::string ShortNumber(double v, std::size_t maxChars);

// A group delay given in ns with `digits` significant digits and its unit:
// "пс" below 1 ns in magnitude (0 stays in ns), "нс" from there up, in the
// language of the interface.
std::string DelayText(double ns, int digits);
