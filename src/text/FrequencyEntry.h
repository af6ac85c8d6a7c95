// A frequency typed on the command line or into a dialog: a number with an
// optional unit.
#pragma once

#include <optional>
#include <string>

// The frequency in MHz of `text`: a decimal number ("1500", "1.5e3") followed,
// with or without a space, by an optional unit Hz, kHz, MHz, GHz or Гц, кГц,
// МГц, ГГц (any case); without a unit the number is in MHz, or in units of
// `bareMHz` MHz where a window shows another unit (1000 for GHz). Nothing for
// a text that is not such a number, or for a negative or non-finite frequency.
std::optional<double> ParseFrequencyMHz(const std::string& text, double bareMHz = 1.0);
// The same in hertz, the decimal point moved in the text by the unit, so
// "1.1 GHz" is exactly what "1100000000 Hz" reads as.
std::optional<double> ParseFrequencyHz(const std::string& text, double bareMHz = 1.0);
