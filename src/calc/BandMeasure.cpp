#include "calc/BandMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether `v` has reached the target level (at or below it for a peak, at or
// above it for a notch).
bool Reached(double v, double target, bool notch) { return notch ? v >= target : v <= target; }

// Walks from the start line by `step` (−1 or +1) to the first line that
// reaches the target; `f` is then the crossing's frequency.
TEdge Walk(std::size_t count, const TLineReader& frequency, const TLineReader& value, std::size_t start, int step,
           double target, bool notch, double& f) {
  f = kNaN;
  std::size_t inner = start;
  double innerValue = value(start);
  while (step < 0 ? inner > 0 : inner + 1 < count) {
    const std::size_t i = step < 0 ? inner - 1 : inner + 1;
    const double v = value(i);
    if (!std::isfinite(v)) return TEdge::Gap;
    if (Reached(v, target, notch)) {
      if (v == target) {
        f = frequency(i);
      } else {
        // innerValue lies strictly on the other side of the target, so the
        // two values differ.
        const double fi = frequency(i), fin = frequency(inner);
        f = fin + (target - innerValue) * (fi - fin) / (v - innerValue);
      }
      return TEdge::Found;
    }
    inner = i;
    innerValue = v;
  }
  return TEdge::NoCross;
}

// The curve linearly interpolated at `f` between the lines `lower` … `upper`
// (a binary search: the frequencies do not fall); NaN outside them.
double ValueAt(const TLineReader& frequency, const TLineReader& value, std::size_t lower, std::size_t upper, double f) {
  if (!std::isfinite(f)) return kNaN;
  // The first line at or above f.
  std::size_t lo = lower, hi = upper + 1;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (frequency(mid) < f)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > upper) return kNaN;
  const double f1 = frequency(lo);
  if (f1 == f || lo == lower) return f1 == f ? value(lo) : kNaN;
  const double f0 = frequency(lo - 1), v0 = value(lo - 1), v1 = value(lo);
  return v0 + (v1 - v0) * (f - f0) / (f1 - f0);
}

}  // namespace

TBandResult BandSearch(std::size_t count, const TLineReader& frequency, const TLineReader& value, std::size_t start,
                       double n, bool notch) {
  TBandResult r;
  r.Notch = notch;
  r.Lower = r.Upper = r.Bandwidth = r.CentreArithmetic = r.CentreGeometric = r.Q = r.CentreValue = r.CentreLoss = kNaN;
  r.Target = kNaN;
  if (start >= count || !std::isfinite(n) || n <= 0.0) return r;
  r.Start = value(start);
  if (!std::isfinite(r.Start)) return r;
  r.Valid = true;
  r.Target = notch ? r.Start + n : r.Start - n;
  r.LowerEdge = Walk(count, frequency, value, start, -1, r.Target, notch, r.Lower);
  r.UpperEdge = Walk(count, frequency, value, start, +1, r.Target, notch, r.Upper);
  if (r.LowerEdge != TEdge::Found || r.UpperEdge != TEdge::Found) return r;
  r.Bandwidth = r.Upper - r.Lower;
  r.CentreArithmetic = 0.5 * (r.Lower + r.Upper);
  if (r.Lower > 0.0) r.CentreGeometric = std::sqrt(r.Lower * r.Upper);
  if (r.Bandwidth > 0.0) r.Q = r.CentreGeometric / r.Bandwidth;
  // The centre lies between the crossings, where every line has a value.
  r.CentreValue = ValueAt(frequency, value, 0, count - 1, r.CentreGeometric);
  r.CentreLoss = -r.CentreValue;
  return r;
}

TBandResult BandSearch(const std::vector<double>& frequency, const std::vector<double>& value, std::size_t start,
                       double n, bool notch) {
  const std::size_t count = std::min(frequency.size(), value.size());
  return BandSearch(
      count, [&](std::size_t i) { return frequency[i]; }, [&](std::size_t i) { return value[i]; }, start, n, notch);
}

bool IsNotchAt(std::size_t count, const TLineReader& value, std::size_t start) {
  if (start >= count) return false;
  const double v0 = value(start);
  if (!std::isfinite(v0)) return false;
  // +1: higher, −1: lower, 0: equal all the way (flat).
  auto side = [&](int step) {
    for (std::size_t i = start; step < 0 ? i > 0 : i + 1 < count;) {
      i = step < 0 ? i - 1 : i + 1;
      const double v = value(i);
      if (!std::isfinite(v)) return 2;  // a gap: counts as higher
      if (v != v0) return v > v0 ? 1 : -1;
    }
    return 2;  // the end of the curve: counts as higher
  };
  const int left = side(-1), right = side(+1);
  // Both sides higher, and at least one of them by a real value.
  return left > 0 && right > 0 && (left == 1 || right == 1);
}

bool IsNotchAt(const std::vector<double>& value, std::size_t start) {
  return IsNotchAt(value.size(), [&](std::size_t i) { return value[i]; }, start);
}

TRippleResult Ripple(std::size_t a, std::size_t b, const TLineReader& value) {
  TRippleResult r;
  r.First = std::min(a, b);
  r.Last = std::max(a, b);
  r.PeakToPeak = r.Max = r.Min = kNaN;
  bool any = false;
  for (std::size_t i = r.First; i <= r.Last; ++i) {
    const double v = value(i);
    if (!std::isfinite(v)) {
      ++r.Skipped;
      continue;
    }
    if (!any || v > r.Max) r.Max = v, r.MaxLine = i;
    if (!any || v < r.Min) r.Min = v, r.MinLine = i;
    any = true;
  }
  if (any) r.PeakToPeak = r.Max - r.Min;
  return r;
}

TRippleResult Ripple(const std::vector<double>& value, std::size_t a, std::size_t b) {
  if (value.empty()) {
    TRippleResult r;
    r.PeakToPeak = r.Max = r.Min = kNaN;
    return r;
  }
  const std::size_t last = value.size() - 1;
  return Ripple(std::min(a, last), std::min(b, last), [&](std::size_t i) { return value[i]; });
}
