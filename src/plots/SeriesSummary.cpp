#include "plots/SeriesSummary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <QPaintDevice>

namespace {
constexpr std::size_t kFan = 16;  // points in a block, blocks in a block of the next level

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9u;
}
}  // namespace

TSeriesStamp TSeriesStamp::Of(const TPointArray& points, std::uint64_t generation) {
  TSeriesStamp s{points.data(), points.size(), generation, 0};
  if (points.empty()) return s;
  std::uint64_t h = points.size();
  const std::size_t n = points.size();
  for (std::size_t k = 0; k < 64; ++k) {
    const TPoint& p = points[k * (n - 1) / 63];
    std::uint64_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    h = Mix(h, bits);
  }
  s.Sample = h;
  return s;
}

void TValuePyramid::Take(TRange& r, float v, std::size_t at) {
  if (v != v) {
    r.Nan = true;
    return;
  }
  if (!r.Any) {
    r.Low = r.High = v;
    r.LowAt = r.HighAt = at;
    r.Any = true;
    return;
  }
  if (v < r.Low || (v == r.Low && at < r.LowAt)) r.Low = v, r.LowAt = at;
  if (v > r.High || (v == r.High && at < r.HighAt)) r.High = v, r.HighAt = at;
}

void TValuePyramid::Take(TRange& r, const TBlock& b) {
  r.Nan |= b.Nan;
  if (!b.Any) return;
  if (!r.Any) {
    r.Low = b.Low;
    r.High = b.High;
    r.LowAt = b.LowAt;
    r.HighAt = b.HighAt;
    r.Any = true;
    return;
  }
  if (b.Low < r.Low || (b.Low == r.Low && b.LowAt < r.LowAt)) r.Low = b.Low, r.LowAt = b.LowAt;
  if (b.High > r.High || (b.High == r.High && b.HighAt < r.HighAt)) r.High = b.High, r.HighAt = b.HighAt;
}

TValuePyramid::TValuePyramid(const TPoint* points, std::size_t count) : Size(count) {
  std::vector<TBlock> level((count + kFan - 1) / kFan);
  // Each stretch of blocks notes the descents that start in it; they are
  // joined in order afterwards.
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> descents;
  std::mutex joining;
  ForStretches(level.size(), 16384, [&, points, count](std::size_t from, std::size_t to) {
    std::vector<std::size_t> found;
    for (std::size_t k = from * kFan, last = std::min(count - 1, to * kFan); k < last; ++k)
      if (!(points[k].X <= points[k + 1].X)) found.push_back(k);
    {
      const std::lock_guard<std::mutex> lock(joining);
      descents.emplace_back(from, std::move(found));
    }
    constexpr std::size_t kNone = ~std::size_t(0);
    for (std::size_t b = from; b < to; ++b) {
      // One pass: each extreme moves only to a value beyond it, so it keeps
      // the first point holding it; a NaN passes the comparisons.
      const std::size_t begin = b * kFan, end = std::min(count, begin + kFan);
      float low = INFINITY, high = -INFINITY;
      std::size_t lowAt = kNone, highAt = kNone;
      bool nan = false;
      for (std::size_t k = begin; k < end; ++k) {
        const float v = points[k].Y;
        nan |= v != v;
        const bool below = v < low, above = v > high;
        low = below ? v : low;
        lowAt = below ? k : lowAt;
        high = above ? v : high;
        highAt = above ? k : highAt;
      }
      // Values equal to the starting extremes (infinities) are looked for.
      if (lowAt == kNone)
        for (lowAt = begin; lowAt < end && !(points[lowAt].Y == low);) ++lowAt;
      if (highAt == kNone)
        for (highAt = begin; highAt < end && !(points[highAt].Y == high);) ++highAt;
      const bool any = lowAt < end;  // some value was not NaN
      level[b] = {low, high, std::uint32_t(lowAt), std::uint32_t(highAt), nan, any};
    }
  });
  std::sort(descents.begin(), descents.end());
  for (auto& [from, found] : descents) Descents.insert(Descents.end(), found.begin(), found.end());
  Levels.push_back(std::move(level));
  while (Levels.back().size() > kFan) {
    const std::vector<TBlock>& below = Levels.back();
    std::vector<TBlock> up((below.size() + kFan - 1) / kFan);
    for (std::size_t b = 0; b < up.size(); ++b) {
      TRange r;
      const std::size_t end = std::min(below.size(), (b + 1) * kFan);
      for (std::size_t k = b * kFan; k < end; ++k) Take(r, below[k]);
      up[b] = {r.Low, r.High, std::uint32_t(r.LowAt), std::uint32_t(r.HighAt), r.Nan, r.Any};
    }
    Levels.push_back(std::move(up));
  }
}

void TValuePyramid::QueryBlocks(TRange& r, std::size_t level, std::size_t a, std::size_t b) const {
  const std::vector<TBlock>& blocks = Levels[level];
  if (level + 1 == Levels.size() || b - a < 2 * kFan) {
    for (std::size_t k = a; k < b; ++k) Take(r, blocks[k]);
    return;
  }
  const std::size_t a1 = (a + kFan - 1) / kFan * kFan, b1 = b / kFan * kFan;
  for (std::size_t k = a; k < a1; ++k) Take(r, blocks[k]);
  QueryBlocks(r, level + 1, a1 / kFan, b1 / kFan);
  for (std::size_t k = b1; k < b; ++k) Take(r, blocks[k]);
}

TValuePyramid::TRange TValuePyramid::Query(const TPoint* points, std::size_t a, std::size_t b) const {
  TRange r;
  b = std::min(b, Size);
  if (a >= b) return r;
  if (Levels.empty() || b - a < 2 * kFan) {
    for (std::size_t k = a; k < b; ++k) Take(r, points[k].Y, k);
    return r;
  }
  const std::size_t a0 = (a + kFan - 1) / kFan * kFan, b0 = b / kFan * kFan;
  for (std::size_t k = a; k < a0; ++k) Take(r, points[k].Y, k);
  QueryBlocks(r, 0, a0 / kFan, b0 / kFan);
  for (std::size_t k = b0; k < b; ++k) Take(r, points[k].Y, k);
  return r;
}

bool TValuePyramid::Ascends(std::size_t a, std::size_t b) const {
  const auto d = std::lower_bound(Descents.begin(), Descents.end(), a);
  return d == Descents.end() || *d >= b;
}

const TValuePyramid& TKeptPyramid::For(const TPointArray& points, std::uint64_t generation) {
  const TSeriesStamp stamp = TSeriesStamp::Of(points, generation);
  if (!(stamp == Stamp) || Pyramid.Count() != points.size()) {
    Pyramid = TValuePyramid(points.data(), points.size());
    Stamp = stamp;
  }
  return Pyramid;
}

TChartLines TakeLines(TChartCurve& curve) { return {std::move(curve.Polylines), std::move(curve.PolylinesF)}; }

bool PaintsPixels(const QPainter& dc) {
  const QPaintDevice* device = dc.device();
  return device && (device->devType() == QInternal::Image || device->devType() == QInternal::Widget ||
                    device->devType() == QInternal::Pixmap);
}
