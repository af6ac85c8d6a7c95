/*
 * Builds a min/max pyramid over the Y values of a point series, so that the extremes of any index
 * range, with the first index holding each, come from a few blocks instead of every point. Level 0
 * sums up 16 points a block and each higher level sums up 16 blocks of the one below. The
 * constructor also lists the indices where X fails to ascend, which Ascends searches. TKeptPyramid
 * keeps one pyramid and rebuilds it only when the series' stamp or length changes. Small helpers
 * for chart lines and raster painters follow.
 */
#include "plots/SeriesSummary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <QPaintDevice>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A level of 16 blocks or fewer is the top one: the constructor stops adding levels there.
constexpr std::size_t kFan = 16;  // points in a block, blocks in a block of the next level

#if defined(__SSE2__)
// The extremes of the 16 points at p, as the one-pass loop of the pyramid
// finds them, four values side by side: minps keeps its second operand when
// either is NaN, as `v < low ? v : low` does, and each extreme then goes to
// the first point equal to it (of 0 and −0 the first, as that loop keeps it).
bool SixteenExtremes(const TPoint* p, float& low, float& high, std::size_t& lowAt, std::size_t& highAt) {
  // _mm_load_ps needs 16-byte aligned, contiguous floats, and the Y values lie apart inside the
  // points, so they are copied first.
  alignas(16) float values[16];
  for (int k = 0; k < 16; ++k) values[k] = p[k].Y;
  __m128 y[4];
  for (int q = 0; q < 4; ++q) y[q] = _mm_load_ps(values + 4 * q);
  __m128 lo = _mm_set1_ps(INFINITY), hi = _mm_set1_ps(-INFINITY), nan = _mm_setzero_ps();
  for (const __m128 v : y) {
    lo = _mm_min_ps(v, lo);
    hi = _mm_max_ps(v, hi);
    nan = _mm_or_ps(nan, _mm_cmpunord_ps(v, v));
  }
  // The two shuffle steps fold the four lanes: halves are swapped, then neighbours, so every lane
  // ends with the extreme of all 16 values.
  lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
  lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 3, 0, 1)));
  hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 0, 3, 2)));
  hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 3, 0, 1)));
  int atLow = 0, atHigh = 0;
  for (int q = 0; q < 4; ++q) {
    atLow |= _mm_movemask_ps(_mm_cmpeq_ps(y[q], lo)) << (4 * q);
    atHigh |= _mm_movemask_ps(_mm_cmpeq_ps(y[q], hi)) << (4 * q);
  }
  // No lane equals lo only when all 16 values are NaN; lo stays +∞ there, and kFan tells the
  // caller that the block has no value.
  lowAt = atLow ? std::size_t(__builtin_ctz(unsigned(atLow))) : kFan;
  highAt = atHigh ? std::size_t(__builtin_ctz(unsigned(atHigh))) : kFan;
  // The value is read back from the point because cmpeq counts 0 and −0 as equal, so the first
  // point decides the sign of zero.
  low = lowAt < kFan ? p[lowAt].Y : _mm_cvtss_f32(lo);
  high = highAt < kFan ? p[highAt].Y : _mm_cvtss_f32(hi);
  return _mm_movemask_ps(nan) != 0;
}
#endif

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
  return h * 0xBF58476D1CE4E5B9u;
}
}  // namespace

// The stamp is the data pointer, size, generation and a hash of 64 samples spread from index 0 to
// n−1. For n = 1 every sample is point 0.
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

// A NaN only sets the flag. On a tie the lower index wins, so the first position comes out
// whatever order the values arrive in.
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

// Merges a finished block in the same way; a block without values passes on only its NaN flag.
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
  // The stretches may run at once, so their descent lists are joined under the mutex and sorted
  // later.
  ForStretches(level.size(), 16384, [&, points, count](std::size_t from, std::size_t to) {
    std::vector<std::size_t> found;
    std::size_t k = from * kFan;
    // The scan reaches into the next stretch's first point, so each adjacent pair is tested
    // exactly once. The !(≤) test also counts a NaN X as a descent.
    const std::size_t last = std::min(count - 1, to * kFan);
    for (; k < last; ++k)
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
#if defined(__SSE2__)
      if (end - begin == kFan) {
        float low, high;
        std::size_t lowAt, highAt;
        const bool nan = SixteenExtremes(points + begin, low, high, lowAt, highAt);
        const bool any = lowAt < kFan;  // some value was not NaN
        level[b] = {low, high, std::uint32_t(begin + lowAt), std::uint32_t(begin + highAt), nan, any};
        continue;
      }
#endif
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
  // Sorting by each stretch's first block keeps Descents ascending, as lower_bound in Ascends
  // needs.
  std::sort(descents.begin(), descents.end());
  for (auto& [from, found] : descents) Descents.insert(Descents.end(), found.begin(), found.end());
  Levels.push_back(std::move(level));
  // For example, 1,000,000 points make 62,500 blocks, then 3,907, then 245, then 16, where
  // building stops.
  while (Levels.back().size() > kFan) {
    const std::vector<TBlock>& below = Levels.back();
    std::vector<TBlock> up((below.size() + kFan - 1) / kFan);
    ForStretches(up.size(), 1024, [&](std::size_t from, std::size_t to) {
      for (std::size_t b = from; b < to; ++b) {
        TRange r;
        const std::size_t end = std::min(below.size(), (b + 1) * kFan);
        for (std::size_t k = b * kFan; k < end; ++k) Take(r, below[k]);
        up[b] = {r.Low, r.High, std::uint32_t(r.LowAt), std::uint32_t(r.HighAt), r.Nan, r.Any};
      }
    });
    Levels.push_back(std::move(up));
  }
}

void TValuePyramid::QueryBlocks(TRange& r, std::size_t level, std::size_t a, std::size_t b) const {
  const std::vector<TBlock>& blocks = Levels[level];
  // Trace of Query(5, 1000): points 5–15 and 992–999 are taken one by one. Blocks 1–15 and 48–61
  // come from level 0, and blocks 1–2 from level 1.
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
  // Ranges under 32 points, or with no pyramid, are cheaper to scan directly.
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

// True when no descent k lies in [a, b), that is, X does not fall between any point k and k+1 for
// k from a to b−1.
bool TValuePyramid::Ascends(std::size_t a, std::size_t b) const {
  const auto d = std::lower_bound(Descents.begin(), Descents.end(), a);
  return d == Descents.end() || *d >= b;
}

const TValuePyramid& TKeptPyramid::For(const TPointArray& points, std::uint64_t generation) {
  const TSeriesStamp stamp = TSeriesStamp::Of(points, generation);
  // The length is compared as well, so a pyramid of another size is never returned.
  if (!(stamp == Stamp) || Pyramid.Count() != points.size()) {
    Pyramid = TValuePyramid(points.data(), points.size());
    Stamp = stamp;
  }
  return Pyramid;
}

// Moves the polylines out, which leaves the curve's lists empty.
TChartLines TakeLines(TChartCurve& curve) { return {std::move(curve.Polylines), std::move(curve.PolylinesF)}; }

// Only images, widgets and pixmaps count as raster targets here; any other device gives false.
bool PaintsPixels(const QPainter& dc) {
  const QPaintDevice* device = dc.device();
  return device && (device->devType() == QInternal::Image || device->devType() == QInternal::Widget ||
                    device->devType() == QInternal::Pixmap);
}
