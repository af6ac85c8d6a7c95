// Limit lines: straight segments of an upper or a lower limit on one element
// of S in one of the plotted quantities, and the judgement of a data set
// against them. Pure functions in double.
//
// Conventions:
// - A segment runs from (F1, Y1) to (F2, Y2): frequencies in MHz, F1 < F2,
//   values in the unit of its quantity (dB, degrees, ns, or none).
// - A segment judges every data line whose frequency f lies in its band,
//   F1 ≤ f ≤ F2, both edges included, f the line's hertz / 10^6 in double (so
//   that a limit typed as "900.1" judges the line written as 900.1); for a
//   data set of ".dev" precision (float MHz) the edges are rounded to float
//   for this test, as its frequencies are. Lines outside the band are not
//   judged by it.
// - The limit at f is interpolated linearly between the two ends.
// - Margin: limit − value for an upper limit, value − limit for a lower one;
//   a line passes when its margin is ≥ 0 (a value on the limit passes).
// - Values are worked out in double from the stored samples. |S| = 0 is
//   −∞ dB and |S| ≥ 1 an infinite КСВ, which an upper limit fails and a lower
//   one passes. A value that is not a number (a group delay where two lines
//   share a frequency) fails the line, with the reason given.
// - A segment whose band holds no data line fails: a mask that judges
//   nothing is no proof of a good unit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Data.h"

// The quantities a limit may be set in (the plot that shows it):
//   Decibel     |S| in dB, 20·log₁₀|S|           ("Модуль S, дБ")
//   Modulus       |S|                              ("Модуль S")
//   Vswr        КСВ (1 + |S|)/(1 − |S|) of S11 or S22 ("КСВ")
//   Phase       arg S in degrees, −180 … 180    ("Фаза S"; 0 where Im S is exactly 0, as the plot)
//   Unwrapped   arg S in degrees without the ±180° jumps ("Фаза S (развёрнутая)")
//   GroupDelay  group delay in ns                ("Групповое время")
enum class TLimitQuantity { Decibel, Modulus, Vswr, Phase, Unwrapped, GroupDelay };
enum class TLimitKind { Upper, Lower };

struct TLimitSegment {
  unsigned Element = 2;  // 0 S11, 1 S12, 2 S21, 3 S22
  TLimitQuantity Quantity = TLimitQuantity::Decibel;
  TLimitKind Kind = TLimitKind::Upper;
  double F1 = 0.0, Y1 = 0.0;  // MHz, unit of the quantity
  double F2 = 0.0, Y2 = 0.0;
  bool operator==(const TLimitSegment&) const = default;
};

// A list of segments in the order the user gave them.
using TLimitLines = std::vector<TLimitSegment>;

// The names the limits file and the messages use.
std::string_view LimitQuantityName(TLimitQuantity q);  // "db", "mag", "vswr", "phase", "uphase", "delay"
// "дБ", "", "", "°", "°", "нс", in the language of the interface.
std::string_view LimitQuantityUnit(TLimitQuantity q);
std::string_view LimitKindName(TLimitKind k);          // "upper", "lower"
std::string LimitElementName(unsigned element);        // "S11" … "S22"
std::optional<TLimitQuantity> LimitQuantityFromName(std::string_view name);  // any case
std::optional<TLimitKind> LimitKindFromName(std::string_view name);          // any case
std::optional<unsigned> LimitElementFromName(std::string_view name);         // "S21", "s21"

// Why a segment cannot be used (empty when it can): ends not finite, F1 not
// below F2, a negative frequency, an element outside S11 … S22, КСВ of a
// transmission element (S12, S21). In Russian, for messages.
std::string LimitSegmentFault(const TLimitSegment& segment);

// The limit of `segment` at f MHz, linear between its ends (f is clamped to
// the band).
double LimitAt(const TLimitSegment& segment, double f);
// Whether f (a line's frequency, MHz) is judged by `segment`; `single` for
// a data set of ".dev" precision.
bool InLimitBand(const TLimitSegment& segment, double f, bool single = false);

// A run of consecutive failing lines, data line indexes First … Last.
struct TLimitStretch {
  std::size_t First = 0;
  std::size_t Last = 0;
  bool operator==(const TLimitStretch&) const = default;
};

struct TSegmentVerdict {
  bool Pass = false;
  std::size_t Judged = 0;        // lines in the band
  double WorstMargin = 0.0;      // least margin of the lines with a value (NaN when none has one)
  double WorstF = 0.0;           // its frequency, MHz (NaN when none)
  std::size_t WorstLine = 0;     // its data line
  double FirstFailF = 0.0;       // first failing frequency, MHz (NaN on a pass)
  std::vector<TLimitStretch> Failing;  // in line order
  std::string Reason;            // a fail that no margin explains: no line in the band, no value
};

struct TLimitVerdict {
  bool Pass = true;  // every segment passed (also when there is none)
  std::vector<TSegmentVerdict> Segments;  // one per segment, in order
};

// Judges one segment against a curve: frequencies (MHz, the lines' hertz
// / 10^6) and the values of the segment's quantity, index-aligned, in rising
// frequency order; `single` for a data set of ".dev" precision.
TSegmentVerdict JudgeSegment(const TLimitSegment& segment, const std::vector<double>& frequencies,
                             const std::vector<double>& values, bool single = false);

// The values of `quantity` for `element` at every line of `data`, in double
// from the stored samples (see the conventions above); the group delay over
// `aperture` lines on each side. Empty when the data set has no such element.
std::vector<double> LimitValues(const TData& data, unsigned element, TLimitQuantity quantity, int aperture = 1);

// Whether `data` has `element`: S11 always, the other three in a two-port.
bool HasLimitElement(const TData& data, unsigned element);

// Judges every segment against `data`. A segment on an element the data set
// does not have is an error: the result is empty with the reason in `error`.
std::optional<TLimitVerdict> JudgeLimits(const TLimitLines& lines, const TData& data, std::string& error,
                                         int aperture = 1);

// One line of text about a segment's verdict for people, e.g.
// "S21 lower db 950…1050 МГц: годен, запас 0.52 дБ на 1000 МГц" or
// "… не годен, запас -1.2 дБ на 990 МГц, первый отказ 980 МГц, 3 строки в 1 участке".
std::string DescribeSegment(const TLimitSegment& segment);
std::string DescribeVerdict(const TLimitSegment& segment, const TSegmentVerdict& verdict);
