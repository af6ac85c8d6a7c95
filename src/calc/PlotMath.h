// Quantities the frequency plots derive from S over a whole frequency list,
// and the round value range that auto-scaling gives an axis. Pure functions;
// a value that has no finite result is NaN, which the plots leave as a gap.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// 20·log₁₀|S| in dB; NaN for |S| = 0 (no −∞ point) or a non-finite |S|.
double DecibelOf(double modul);
// Standing-wave ratio (1 + |S|)/(1 − |S|); NaN for |S| ≥ 1 (no finite ratio).
inline double VswrOf(double modul) {
  if (!std::isfinite(modul) || modul < 0.0 || modul >= 1.0) return std::numeric_limits<double>::quiet_NaN();
  return (1.0 + modul) / (1.0 - modul);
}

// Phase in degrees without the ±180° jumps: each value is moved by a whole
// number of turns so that it lies within 180° of its predecessor (the first
// value stays). Non-finite values stay as they are and are stepped over.
std::vector<double> UnwrapDegrees(const std::vector<double>& degrees);

// Group delay τ = −(1/360°)·dφ/df in ns from the unwrapped phase φ (degrees)
// over frequencies f in MHz (1/MHz = µs, hence × 1000). Central differences
// over k points on each side, one-sided at the ends of the list (the span is
// cut to the points that exist). A span whose two ends have equal frequency
// gives no slope: that point is NaN. Fewer than two points give NaN.
std::vector<double> GroupDelayNs(const std::vector<double>& frequencyMHz, const std::vector<double>& unwrappedDegrees,
                                 int k = 1);

// A value range for an axis of `divisions` grid steps: the step is 1, 2, 2.5
// or 5 × 10ⁿ, the lower limit a whole number of steps, and the smallest such
// step whose `divisions` steps from that limit reach the largest value. A
// range of zero width (one value, or all equal) is first widened by 10 % of
// the value each way (±1 round 0). Non-finite limits give {0, 1}.
struct TValueRange {
  double Min = 0.0;
  double Max = 1.0;
};
TValueRange NiceRange(double lo, double hi, int divisions = 10);

// A value axis that fits the data: `Divisions` grid steps of `Step` (1, 2 or
// 5 × 10ⁿ; dB per division on a dB axis) from `Min` to `Max`, both whole
// numbers of steps. Of the steps that span lo … hi in 4 to 12 divisions the
// one whose range the data fill the most is taken; equal fills go to the
// division count nearer 10. A range of zero width is first widened by 10 %
// of the value each way (±1 round 0); non-finite limits give 0 … 1 in 10.
struct TValueScale {
  double Min = 0.0;
  double Max = 1.0;
  int Divisions = 10;
  double Step = 0.1;
};
TValueScale FitScale(double lo, double hi);

// The value range auto-scaling fits for a quantity whose curves can have far
// tails (the impedance of a step towards an open end, the standing-wave ratio
// of a near-total reflection, the group delay at a phase jump), so that the
// rest of the curve stays readable:
//   1. of the finite values, those whose magnitude exceeds `bound` are left
//      out; when that leaves none, all finite values are kept;
//   2. the kept values are sorted; p₁ and p₉₉ are the values of sorted rank
//      ⌊0.01·(n−1)⌋ and ⌈0.99·(n−1)⌉ (so under 101 values: the least and the
//      largest), and the range always holds p₁ … p₉₉, the middle 98 %;
//   3. values more than a quarter of p₉₉ − p₁ below p₁ or above p₉₉ are left
//      out too (narrow spikes); the range is the least … the largest of the rest.
// A curve without tails thus gets its whole range, as FitScale's callers took it. Nothing when no value is
// finite. An infinite `bound` (the default) leaves out nothing in step 1.
std::optional<TValueRange> TailTrimmedRange(std::vector<double> values,
                                            double bound = std::numeric_limits<double>::infinity());

// The divisions for limits typed by hand: the count from 4 to 12 nearest 10
// whose step is 1, 2 or 5 × 10ⁿ, otherwise `current` (4 … 12) when its step
// has at most three significant digits, otherwise 10.
int DivisionsFor(double min, double max, int current);

// ---- ticks of an axis at round values ----

// The step between ticks for a range of `span` (> 0) cut into at most
// `maxIntervals` (≥ 1) intervals: the smallest 1, 2 or 5 × 10ⁿ with
// span / step ≤ maxIntervals. NaN for a span that is not finite and > 0.
double TickStep(double span, int maxIntervals);

// The ticks of an axis from lo to hi (either order; the list ascends): the
// whole multiples k·step of TickStep(|hi − lo|, maxIntervals) inside the
// range, ends included, each worked out as k·step (no sum of steps drifts;
// −0 reads 0). A multiple within a millionth of a step outside an end counts
// as that end's. Empty for a range of zero width or with a non-finite end.
std::vector<double> AxisTicks(double lo, double hi, int maxIntervals);

// The range of a frequency axis zoomed by `factor` (> 1 in, < 1 out) about
// the frequency `at` (which stays where it is on the axis), held inside
// the band [bandLo, bandHi]: a range wider than the band becomes the band,
// one that leaves it is moved back in whole. No narrower than `minSpan`.
TValueRange ZoomRange(TValueRange shown, double at, double factor, TValueRange band, double minSpan);
// The range moved by `delta` (the same units), held inside the band as above.
TValueRange PanRange(TValueRange shown, double delta, TValueRange band);
