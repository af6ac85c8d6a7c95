/*
 * Numeric helpers for plots: decibels, phase unwrapping and group delay from phase samples, round
 * axis ranges and division counts, ticks at round values, and zooming or panning a shown range
 * within a band. NiceRange and FitScale first widen an empty or nearly empty range, then search
 * step sizes. FitScale falls back to NiceRange with 10 divisions when no 1-2-5 step gives 4 to 12
 * divisions. ZoomRange and PanRange share HeldInBand, which moves a range back inside the band
 * without changing its span.
 */
#include "calc/PlotMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double DecibelOf(double modul) {
  // Zero, negative and non-finite magnitudes give NaN; 0.1 gives −20 dB.
  if (!std::isfinite(modul) || modul <= 0.0) return kNaN;
  return 20.0 * std::log10(modul);
}

std::vector<double> UnwrapDegrees(const std::vector<double>& degrees) {
  std::vector<double> out(degrees);
  bool have = false;
  double previous = 0.0;
  for (double& v : out) {
    // Non-finite samples are left as they are and skipped, so the next finite sample is compared
    // with the last finite one.
    if (!std::isfinite(v)) continue;
    if (have) {
      // Whole turns that bring v within ±180° of its predecessor.
      const double turns = std::round((previous - v) / 360.0);
      // 170 followed by −170 gives turns = round(340/360) = 1, so −170 becomes 190.
      v += 360.0 * turns;
    }
    previous = v;
    have = true;
  }
  return out;
}

std::vector<double> GroupDelayNs(const std::vector<double>& f, const std::vector<double>& phase, int k) {
  const size_t n = std::min(f.size(), phase.size());
  std::vector<double> tau(n, kNaN);
  if (n < 2) return tau;
  const size_t span = size_t(std::max(1, k));
  for (size_t i = 0; i < n; ++i) {
    // A centred difference over up to 2·span intervals, cut to one side at either end.
    const size_t lo = i >= span ? i - span : 0;
    const size_t hi = std::min(n - 1, i + span);
    const double df = f[hi] - f[lo];
    // Repeated frequencies leave that entry NaN.
    if (df == 0.0) continue;
    // φ in degrees over f in MHz: −dφ/df / 360 is in µs.
    const double t = -(phase[hi] - phase[lo]) / (360.0 * df) * 1000.0;
    if (std::isfinite(t)) tau[i] = t;
  }
  return tau;
}

TValueRange NiceRange(double lo, double hi, int divisions) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
  if (lo > hi) std::swap(lo, hi);
  if (divisions < 1) divisions = 1;
  // A range of nearly zero width widens by 10 % of lo each way, or by 1 when lo is 0: 5..5 becomes
  // 4.5..5.5.
  if (hi - lo <= std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) {
    const double widen = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= widen;
    hi += widen;
  }
  // The smallest step of the 1, 2, 2.5, 5 series not below the raw step;
  // rounding the lower limit down may then need the next step of the series.
  static const double mantissas[] = {1.0, 2.0, 2.5, 5.0};
  const double raw = (hi - lo) / divisions;
  // For 0..7 in 5 divisions, raw is 1.4 and the exponent 0; step 1 is too small, so step 2 gives
  // 0..10.
  int exponent = static_cast<int>(std::floor(std::log10(raw)));
  for (int tries = 0; tries < 12; ++tries) {
    for (double m : mantissas) {
      const double step = m * std::pow(10.0, exponent);
      if (step < raw * (1.0 - 1e-12)) continue;
      const double min = std::floor(lo / step + 1e-9) * step;
      const double max = min + divisions * step;
      // Comparing with 0 turns a −0 limit into +0.
      if (max >= hi - step * 1e-9) return {min == 0.0 ? 0.0 : min, max == 0.0 ? 0.0 : max};
    }
    ++exponent;
  }
  // Reached only when twelve decades of steps all fail.
  return {lo, hi};
}

namespace {
// Whether `step` is 1, 2 or 5 × 10ⁿ (to a relative 10⁻⁹).
bool OneTwoFive(double step) {
  if (!(step > 0.0) || !std::isfinite(step)) return false;
  const double exponent = std::floor(std::log10(step));
  const double mantissa = step / std::pow(10.0, exponent);
  // The mantissa 10 catches a log10 that floors a hair below a whole power.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (std::fabs(mantissa - m) <= m * 1e-9) return true;
  return false;
}

double NoNegativeZero(double v) { return v == 0.0 ? 0.0 : v; }
}  // namespace

TValueScale FitScale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  if (lo > hi) std::swap(lo, hi);
  if (hi - lo <= std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) {
    const double widen = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= widen;
    hi += widen;
  }
  const double span = hi - lo;
  // Steps from about span/12 up to span/4 cover every count from 4 to 12.
  const int first = static_cast<int>(std::floor(std::log10(span / 12.0))) - 1;
  TValueScale best;
  double bestFill = -1.0;
  for (int exponent = first; exponent <= first + 3; ++exponent) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double step = m * std::pow(10.0, exponent);
      const double min = std::floor(lo / step + 1e-9) * step;
      const double max = std::ceil(hi / step - 1e-9) * step;
      const int divisions = static_cast<int>(std::lround((max - min) / step));
      if (divisions < 4 || divisions > 12) continue;
      const double fill = span / (max - min);
      // Equal fill, within 10⁻⁹, goes to the count nearer 10. For 0..7 this picks step 1 with 7
      // divisions and fill 1.
      const bool better = fill > bestFill * (1.0 + 1e-9) ||
                          (fill >= bestFill * (1.0 - 1e-9) && std::abs(divisions - 10) < std::abs(best.Divisions - 10));
      if (!better) continue;
      bestFill = std::max(fill, bestFill);
      best = {NoNegativeZero(min), NoNegativeZero(max), divisions, step};
    }
  }
  if (bestFill < 0.0) {
    const TValueRange r = NiceRange(lo, hi, 10);
    return {r.Min, r.Max, 10, (r.Max - r.Min) / 10.0};
  }
  return best;
}

std::optional<TValueRange> TailTrimmedRange(std::vector<double> values, double bound) {
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  if (values.empty()) return std::nullopt;
  std::vector<double> kept;
  kept.reserve(values.size());
  for (double v : values)
    if (!(std::fabs(v) > bound)) kept.push_back(v);
  // When every value lies beyond bound, all of them are kept.
  if (kept.empty()) kept = std::move(values);
  std::sort(kept.begin(), kept.end());
  const size_t last = kept.size() - 1;
  // The 1st and 99th percentile by index: 101 values give indices 1 and 99.
  const double p1 = kept[size_t(std::floor(0.01 * double(last)))];
  const double p99 = kept[size_t(std::ceil(0.99 * double(last)))];
  const double margin = 0.25 * (p99 - p1);
  // Both searches find a value, since p1 and p99 lie within the margins; values farther than a
  // quarter of the p1–p99 spread are dropped.
  const auto first = std::lower_bound(kept.begin(), kept.end(), p1 - margin);
  const auto end = std::upper_bound(kept.begin(), kept.end(), p99 + margin);
  return TValueRange{*first, *(end - 1)};
}

int DivisionsFor(double min, double max, int current) {
  const double span = max - min;
  if (!(span > 0.0) || !std::isfinite(span)) return 10;
  int best = 0;
  for (int n = 4; n <= 12; ++n)
    if (OneTwoFive(span / n) && (best == 0 || std::abs(n - 10) < std::abs(best - 10))) best = n;
  if (best) return best;
  if (current >= 4 && current <= 12) {
    // At most three significant digits: the step times a power of ten is whole.
    const double step = span / current;
    const double scaled = step / std::pow(10.0, std::floor(std::log10(step)) - 2);
    // A step of 1.25 scales to 125 and is whole, so the current count is kept.
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) return current;
  }
  return 10;
}

// ---- ticks of an axis at round values ----

double TickStep(double span, int maxIntervals) {
  if (!std::isfinite(span) || span <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  const double least = span / std::max(1, maxIntervals);
  double decade = std::pow(10.0, std::floor(std::log10(least)));
  // log10 may land a hair either side of a whole power.
  if (decade * 10.0 <= least * (1.0 + 1e-12)) decade *= 10.0;
  for (;;) {
    for (const double m : {1.0, 2.0, 5.0})
      if (m * decade >= least * (1.0 - 1e-12)) return m * decade;
    decade *= 10.0;
  }
}

std::vector<double> AxisTicks(double lo, double hi, int maxIntervals) {
  std::vector<double> ticks;
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return ticks;
  if (lo > hi) std::swap(lo, hi);
  const double step = TickStep(hi - lo, maxIntervals);
  if (!std::isfinite(step)) return ticks;
  const double slack = 1e-6;
  // The slack keeps ticks at the ends of the range when lo/step or hi/step rounds a hair off a
  // whole number.
  const double first = std::ceil(lo / step - slack), last = std::floor(hi / step + slack);
  for (double k = first; k <= last; k += 1.0) {
    const double v = k * step;
    ticks.push_back(v == 0.0 ? 0.0 : v);
  }
  return ticks;
}

namespace {
TValueRange HeldInBand(double lo, double hi, TValueRange band) {
  const double span = hi - lo, width = band.Max - band.Min;
  // A range at least as wide as the band becomes the band itself.
  if (!(span < width)) return band;
  if (lo < band.Min) return {band.Min, band.Min + span};
  if (hi > band.Max) return {band.Max - span, band.Max};
  return {lo, hi};
}
}  // namespace

TValueRange ZoomRange(TValueRange shown, double at, double factor, TValueRange band, double minSpan) {
  if (!(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(at)) return shown;
  double span = (shown.Max - shown.Min) / factor;
  // The new span stays at least minSpan, unless the band is narrower than minSpan.
  span = std::max(span, std::min(minSpan, band.Max - band.Min));
  // The point `at` keeps its share of the range on each side.
  const double share = shown.Max > shown.Min ? (at - shown.Min) / (shown.Max - shown.Min) : 0.5;
  const double lo = at - share * span;
  return HeldInBand(lo, lo + span, band);
}

TValueRange PanRange(TValueRange shown, double delta, TValueRange band) {
  if (!std::isfinite(delta)) return shown;
  return HeldInBand(shown.Min + delta, shown.Max + delta, band);
}
