// The data set as delimited text for spreadsheets and scripts: one line per
// frequency line in the S, Z or Y view, frequency in MHz first, every number
// with enough digits ("%.9g") to give back the same float when read. The
// numbers are the table's except where the table's own rules would not give
// the value back (TViewRule::Export): arg S is atan2(im, re), and a Z or Y
// with no finite value (open, short, singular matrix) is written "inf", and
// so is the chain matrix of a line whose S21 is 0.
#pragma once

#include <string>
#include <vector>

#include "calc/TimeDomain.h"
#include "data/Data.h"
#include "files/DataFile.h"

// Elements written: the four of a two-port, S11 alone for a one-port.
unsigned CsvElements(const TData& data);
// Column names with units: "f [MHz]", then per element "|S11|" and
// "arg S11 [deg]", "Re Z11 [Ohm]" and "Im Z11 [Ohm]", or "Re Y11 [S]" and
// "Im Y11 [S]"; the A view has "Re A", "Im A", "Re B [Ohm]", "Im B [Ohm]",
// "Re C [S]", "Im C [S]", "Re D" and "Im D" (a two-port's chain matrix).
std::vector<std::string> CsvHeader(const TData& data, unsigned modeView);
// The numbers of the view at line i, as they are written (+infinity for "inf").
std::vector<float> CsvValues(const TData& data, unsigned i, unsigned modeView);
// The frequency of line i in MHz as the first field: the shortest text that
// reads back to its hertz (ShiftedDecimal), or "%.9g" of its float MHz for a
// data set of ".dev" precision, as such a set has always been written.
std::string CsvFrequency(const TData& data, std::size_t i);
// `value` as "%.9g" with "." as decimal point, whatever the locale; "inf"
// for +infinity.
std::string CsvNumber(float value);
// The header line and the given lines, fields separated by `separator`
// (',' for CSV, '\t' for the clipboard), each line ending in "\n". A field
// holding the separator, a quote or a line break is quoted. A line without a
// chain matrix (S21 = 0) has "inf" in each number field of the A view.
std::string DelimitedText(const TData& data, unsigned modeView, const std::vector<unsigned>& lines,
                          char separator);
// The header and every line of the data set, comma separated, UTF-8.
std::string CsvText(const TData& data, unsigned modeView);
// The same text handed to `write` about a megabyte at a time, so that it is
// never held whole; false as soon as `write` returns false.
bool WriteCsvText(const TData& data, unsigned modeView, const TByteSink& write);
// Writes CsvText to `path` through the atomic replacement of data files, a
// megabyte at a time (`replaceReadOnly` as there).
TSaveResult WriteCsvFile(const TData& data, unsigned modeView, const std::string& path, bool replaceReadOnly = false);

// The time domain as CSV: "t [ns]", then per element (as CsvElements) its
// response ("S11 step", "S11 impulse" or "|S11 impulse|" for band-pass) and,
// for the step of a reflection, "Z11 [Ohm]" (Rg·(1 + ρ)/(1 − ρ), "inf" where
// ρ ≥ 1 gives no finite impedance, as in the table's CSV). Ten significant
// digits, "." as decimal point. Empty with the reason in `fault` when the data
// give no response. With `distance`, the distance each time stands for by the
// options' velocity factor (DistanceOf) follows "t [ns]": "d reflection [m]"
// (vf·c·t/2) when an element is a reflection, then "d transmission [m]"
// (vf·c·t) when one is a transmission; without it nothing of that is written.
std::string TimeDomainCsvText(const TData& data, const TTimeOptions& options, std::string& fault,
                              bool distance = false);
// Writes TimeDomainCsvText to `path` through the atomic replacement of data
// files, a megabyte at a time. `note`, when given, receives what the
// responses say of their grid (ResponseNote; the same for every element).
TSaveResult WriteTimeDomainCsvFile(const TData& data, const TTimeOptions& options, const std::string& path,
                                   std::string* note = nullptr, bool distance = false);
// The figures of merit of a two-port, one line per frequency line: "f [MHz]",
// "K", "mu", "mu'", "|Delta|", "B1", "Gmax [dB]", "U [dB]", each number in
// double with 9 significant digits; "inf" and "-inf" where a value is
// infinite, "nan" where it has none. Empty for a one-port.
std::string GainCsvText(const TData& data);
// The same text handed to `write` about a megabyte at a time; false as soon
// as `write` returns false.
bool WriteGainCsvText(const TData& data, const TByteSink& write);
// Writes GainCsvText to `path` through the atomic replacement of data files,
// a megabyte at a time.
TSaveResult WriteGainCsvFile(const TData& data, const std::string& path);

// The noise parameters of a two-port, one line per noise frequency:
// "f [MHz]", "NFmin [dB]", "|Gamma opt|", "arg Gamma opt [deg]" (as stored,
// see TNoisePoint) and "Rn [Ohm]", each number the shortest text that reads
// back to the stored double (the frequency its hertz with the decimal point
// moved, ShiftedDecimal). The header
// alone when there are none.
std::string NoiseCsvText(const TData& data);
bool WriteNoiseCsvText(const TData& data, const TByteSink& write);
// Writes NoiseCsvText to `path` atomically; refuses, writing nothing, data
// without noise parameters.
TSaveResult WriteNoiseCsvFile(const TData& data, const std::string& path);
