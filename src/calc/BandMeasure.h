// Measurements on one curve read off between its lines: the bandwidth at a
// level below a peak (or above a notch), and the peak-to-peak ripple between
// two lines. Pure arithmetic in double; no window is needed.
//
// Conventions, once for the whole family:
// - A curve is a list of lines: frequency in MHz (not falling; equal
//   neighbours allowed) and value in dB (|S| in dB, or any level in dB).
// - The start line is the active marker's line; its value is the start level.
// - A band edge is the first line, walking outwards from the start line on
//   that side, whose value reaches the target level: start − N for a peak,
//   start + N for a notch. Between that line and its inner neighbour the
//   crossing frequency is found by linear interpolation of the value against
//   frequency; a line exactly on the target is the crossing itself.
// - A line with a value that is not finite (NaN, ±∞) before the edge is
//   reached ends the search on that side: the crossing is not known there
//   (a gap in the curve), and it is reported so, never as a number.
// - The centre is given both ways: arithmetic (f₁ + f₂)/2 and geometric
//   √(f₁·f₂). The loaded Q is the geometric centre over the bandwidth, as the
//   resonant frequency of a single resonator lies at the geometric centre of
//   its half-power points. The value at the centre is the curve interpolated
//   linearly at the geometric centre; the loss there is minus that value.
// - Values without a result are NaN; whether a side has a crossing is said
//   explicitly, not by the NaN alone.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Why one side of a bandwidth search has or has no crossing.
enum class TEdge {
  Found,    // crossing found (interpolated or exactly on a line)
  NoCross,  // the end of the curve was reached without reaching the target level
  Gap,      // a line without a finite value lay before any crossing
};

struct TBandResult {
  bool Valid = false;     // a start line with a finite value and a finite N > 0
  bool Notch = false;     // searched above the start level
  double Start = 0.0;     // start level, dB
  double Target = 0.0;    // level searched, dB
  TEdge LowerEdge = TEdge::NoCross;
  TEdge UpperEdge = TEdge::NoCross;
  double Lower = 0.0;     // MHz, NaN unless LowerEdge is Found
  double Upper = 0.0;     // MHz, NaN unless UpperEdge is Found
  // NaN unless both edges are found:
  double Bandwidth = 0.0;          // Upper − Lower, MHz
  double CentreArithmetic = 0.0;   // (Lower + Upper)/2, MHz
  double CentreGeometric = 0.0;    // √(Lower·Upper), MHz; NaN when Lower ≤ 0
  double Q = 0.0;                  // CentreGeometric / Bandwidth; NaN for a zero bandwidth
  double CentreValue = 0.0;        // the curve at the geometric centre, dB
  double CentreLoss = 0.0;         // −CentreValue, dB
};

// Reads line i of a curve: its frequency (MHz) or its value (dB).
using TLineReader = std::function<double(std::size_t)>;

// Bandwidth at N dB (`n` > 0) from line `start` of a curve of `count` lines.
// Only the lines between the start and the crossings are read.
TBandResult BandSearch(std::size_t count, const TLineReader& frequency, const TLineReader& value, std::size_t start,
                       double n, bool notch);
// The same on two lists of equal length.
TBandResult BandSearch(const std::vector<double>& frequency, const std::vector<double>& value, std::size_t start,
                       double n, bool notch);

// Whether the start line sits in a notch: walking outwards on each side past
// values equal to the start's, the first different finite value is higher on
// both sides (at the end of the curve, or at a gap, a side counts as
// higher). A peak, a slope or a flat curve is not a notch.
bool IsNotchAt(const std::vector<double>& value, std::size_t start);
bool IsNotchAt(std::size_t count, const TLineReader& value, std::size_t start);

// Peak-to-peak of the values of lines a … b (either order, both included):
// the largest finite value minus the smallest. Lines without a finite value
// are stepped over and counted in `Skipped`; NaN without any finite value.
struct TRippleResult {
  double PeakToPeak = 0.0;
  double Max = 0.0, Min = 0.0;
  std::size_t MaxLine = 0, MinLine = 0;  // the first line of each extreme
  std::size_t First = 0, Last = 0;       // the lines a … b in ascending order
  std::size_t Skipped = 0;               // lines without a finite value
};
TRippleResult Ripple(std::size_t a, std::size_t b, const TLineReader& value);
TRippleResult Ripple(const std::vector<double>& value, std::size_t a, std::size_t b);
