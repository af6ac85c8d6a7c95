#include "calc/Markers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The window limited to the series: [begin, end).
std::pair<std::size_t, std::size_t> Limits(const TPointArray& points, TPointWindow window) {
  const std::size_t begin = std::min(window.Begin, points.size());
  const std::size_t end = std::min(points.size(), begin + window.Count);
  return {begin, end};
}

// Value as a maximum search sees it (valleys are the peaks of the negated curve).
double Signed(const TPoint& p, bool maximum) { return maximum ? double(p.Y) : -double(p.Y); }

// The nearest of points sorted by x(point): every point of equal distance
// loses to the one before it, so ties and runs of equal frequencies give the
// lowest index.
template <class Points, class XOf>
int Nearest(const Points& points, double f, XOf x) {
  if (points.empty() || std::isnan(f)) return -1;
  auto below = [&](const auto& p, double value) { return double(x(p)) < value; };
  const auto begin = points.begin(), end = points.end();
  const auto above = std::lower_bound(begin, end, f, below);  // first point at f or higher
  if (above == begin) return 0;
  const double lower = double(x(*(above - 1)));
  if (above != end && double(x(*above)) - f < f - lower) return int(above - begin);
  // The first of the points at the lower frequency.
  return int(std::lower_bound(begin, above, lower, below) - begin);
}

}  // namespace

int NearestPoint(const TPointArray& points, double f) {
  return Nearest(points, f, [](const TPoint& p) { return p.X; });
}

int NearestFrequency(const std::vector<double>& hertz, double mhz) {
  return Nearest(hertz, mhz, [](double p) { return p / 1e6; });
}

double InterpolateAt(const TPointArray& points, double f) {
  if (points.empty() || !std::isfinite(f)) return kNaN;
  if (f < points.front().X || f > points.back().X) return kNaN;
  const auto above = std::lower_bound(points.begin(), points.end(), f,
                                      [](const TPoint& p, double value) { return double(p.X) < value; });
  if (double(above->X) == f || above == points.begin()) return above->Y;
  const TPoint& a = *(above - 1);
  const TPoint& b = *above;
  if (!std::isfinite(a.Y) || !std::isfinite(b.Y)) return kNaN;
  const double span = double(b.X) - double(a.X);
  if (span <= 0.0) return a.Y;
  const double t = (f - double(a.X)) / span;
  return double(a.Y) + t * (double(b.Y) - double(a.Y));
}

int PeakIndex(const TPointArray& points, TPointWindow window, bool maximum) {
  const auto [begin, end] = Limits(points, window);
  int best = -1;
  double bestValue = 0.0;
  for (std::size_t i = begin; i < end; ++i) {
    if (!std::isfinite(points[i].Y)) continue;
    const double v = Signed(points[i], maximum);
    if (best < 0 || v > bestValue) {
      best = int(i);
      bestValue = v;
    }
  }
  return best;
}

int NextPeakIndex(const TPointArray& points, TPointWindow window, int current, bool maximum) {
  const auto [begin, end] = Limits(points, window);
  if (current < 0 || std::size_t(current) >= points.size() || !std::isfinite(points[current].Y)) return -1;
  const double limit = Signed(points[current], maximum);
  int best = -1;
  double bestValue = 0.0;
  std::size_t i = begin;
  while (i < end) {
    if (!std::isfinite(points[i].Y)) {
      ++i;
      continue;
    }
    // A flat run of equal values counts as one point.
    const double v = Signed(points[i], maximum);
    std::size_t last = i;
    while (last + 1 < end && Signed(points[last + 1], maximum) == v) ++last;
    const bool leftLower = i == begin || !std::isfinite(points[i - 1].Y) || Signed(points[i - 1], maximum) < v;
    const bool rightLower =
        last + 1 >= end || !std::isfinite(points[last + 1].Y) || Signed(points[last + 1], maximum) < v;
    // A window of one flat run has no peak to step to.
    const bool whole = i == begin && last + 1 >= end;
    if (leftLower && rightLower && !whole && v < limit && (best < 0 || v > bestValue)) {
      best = int(i);
      bestValue = v;
    }
    i = last + 1;
  }
  return best;
}

TDelta DeltaOf(const TPoint& marker, const TPoint& reference) {
  return {double(marker.X) - double(reference.X), double(marker.Y) - double(reference.Y)};
}
