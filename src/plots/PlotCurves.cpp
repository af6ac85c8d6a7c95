// The frequency plots' curves of any length as polylines in device pixels
// (decimated per pixel column, placed pixel by pixel or exactly), and their
// cutting at the plot frame.
#include "plots/PlotGeometry.h"

#include <algorithm>
#include <cmath>

#include "plots/SeriesSummary.h"

// ---- frequency-plot curves of any length ----

TCurveMap TCurveMap::Make(const TPlotCoordinates& c, double fmin, double fmax, float smin, float smax) {
  TCurveMap m;
  m.Fmin = fmin;
  m.Fmax = fmax;
  m.Smin = smin;
  m.Smax = smax;
  // The plot's transform only scales and moves: device = m11·x + dx, m22·y + dy.
  m.Sx = c.Transform.m11();
  m.Dx = c.Transform.dx();
  m.Sy = c.Transform.m22();
  m.Dy = c.Transform.dy();
  return m;
}

int TCurveMap::X(double f) const {
  const int l = MapToLogical(f, Fmin, Fmax);
  return l == kNoPlace ? kNoPlace : qRound(Sx * l + Dx);
}

int TCurveMap::Y(float v) const {
  const int l = MapToLogical(v, Smin, Smax);
  return l == kNoPlace ? kNoPlace : qRound(Sy * l + Dy);
}

namespace {

// How a curve's points are placed: pixel by pixel through truncated logical
// units (the plain look), or exactly. Column is the pixel column of a
// frequency (kNoPlace for none), Vertex the position of a point in it,
// HasRow whether a value has a row.
struct TPixelAxes {
  using P = QPoint;
  const TCurveMap& m;
  int Column(double f) const { return m.X(f); }
  bool HasRow(float v) const { return m.Y(v) != kNoPlace; }
  P Vertex(int column, double, float v) const { return {column, m.Y(v)}; }
  P Centre(int column, float v) const { return {column, m.Y(v)}; }
};
struct TExactAxes {
  using P = QPointF;
  const TCurveMap& m;
  // On an axis of finite ends apart every finite value has a row (the
  // logical units are clamped) and no other: HasRow is then one test.
  const bool FiniteRows = std::isfinite(m.Smin) && std::isfinite(m.Smax) && double(m.Smax) - m.Smin != 0.0 &&
                          std::isfinite(m.Sy) && std::isfinite(m.Dy);
  int Column(double f) const {
    const double x = m.ExactX(f);
    return std::isfinite(x) ? int(std::floor(x + 0.5)) : kNoPlace;
  }
  bool HasRow(float v) const { return FiniteRows ? std::isfinite(v) : std::isfinite(m.ExactY(v)); }
  P Vertex(int, double f, float v) const { return {m.ExactX(f), m.ExactY(v)}; }
  P Centre(int column, float v) const { return {double(column), m.ExactY(v)}; }
};

// Collects the polylines of a curve point by point. Decimated, the points of
// one pixel column are held as first, lowest, highest and last until the
// curve leaves the column.
template <class P>
class TPathBuilder {
 public:
  TPathBuilder(std::vector<P>& vertices, std::vector<std::size_t>& ends, bool decimated)
      : Vertices(vertices), Ends(ends), Decimated(decimated) {}

  void Point(int column, P p) {
    if (!Decimated) return Append(p);
    if (InColumn && column == X) {
      if (p.y() < Low.y()) Low = p, LowAt = Count;
      if (p.y() > High.y()) High = p, HighAt = Count;
      Last = p;
      ++Count;
      return;
    }
    FlushColumn();
    InColumn = true;
    X = column;
    First = Low = High = Last = p;
    LowAt = HighAt = Count = 0;
    ++Count;
  }
  // A point with no place: the polyline ends.
  void Gap() {
    FlushColumn();
    const std::size_t n = Vertices.size() - Start;
    if (n >= 2) {
      Ends.push_back(Vertices.size());
      Start = Vertices.size();
    } else {
      Vertices.resize(Start);
    }
  }

 private:
  void FlushColumn() {
    if (!InColumn) return;
    InColumn = false;
    Append(First);
    if (LowAt <= HighAt) {
      Append(Low);
      Append(High);
    } else {
      Append(High);
      Append(Low);
    }
    Append(Last);
  }
  void Append(P p) {
    if (Vertices.size() > Start && Vertices.back() == p) return;
    Vertices.push_back(p);
  }

  std::vector<P>& Vertices;
  std::vector<std::size_t>& Ends;
  const bool Decimated;
  std::size_t Start = 0;  // first vertex of the open polyline
  bool InColumn = false;
  int X = 0;
  P First, Low, High, Last;
  int LowAt = 0, HighAt = 0, Count = 0;
};

// A column whose points are not all placed (a value with no row breaks the
// curve). Its first and last stretch of placed points join the neighbouring
// columns as the points would; each stretch wholly inside the column fills
// it from its lowest to its highest point (one on a single row draws
// nothing, as its polyline would be one vertex), so stretches that overlap
// are drawn as one line: the same pixels in a handful of vertices, however
// many gaps the column holds.
template <class Axes>
void GappedColumn(const TPoint* p, std::size_t i, std::size_t end, int x, const Axes& m,
                  TPathBuilder<typename Axes::P>& b) {
  using P = typename Axes::P;
  struct TRun {
    std::size_t First = 0, Last = 0;  // the run is points First … Last
    float Low = 0.0f, High = 0.0f;
    bool LowFirst = true;
  };
  // The run's first point, its extremes in the order it reaches them, its last.
  const auto feed = [&](const TRun& r) {
    b.Point(x, m.Vertex(x, p[r.First].X, p[r.First].Y));
    b.Point(x, m.Centre(x, r.LowFirst ? r.Low : r.High));
    b.Point(x, m.Centre(x, r.LowFirst ? r.High : r.Low));
    b.Point(x, m.Vertex(x, p[r.Last].X, p[r.Last].Y));
  };
  thread_local std::vector<std::pair<P, P>> inside;  // (top, bottom) of each inner run
  inside.clear();
  TRun leading, trailing;
  bool hasLeading = false, hasTrailing = false;
  std::size_t k = i;
  while (k < end) {
    if (!m.HasRow(p[k].Y)) {
      ++k;
      continue;
    }
    TRun r;
    r.First = k;
    r.Low = r.High = p[k].Y;
    std::size_t lowAt = k, highAt = k;
    for (++k; k < end && m.HasRow(p[k].Y); ++k) {
      const float v = p[k].Y;
      if (v < r.Low) r.Low = v, lowAt = k;
      if (v > r.High) r.High = v, highAt = k;
    }
    r.Last = k - 1;
    r.LowFirst = lowAt <= highAt;
    if (r.First == i) {
      leading = r, hasLeading = true;
    } else if (k == end) {
      trailing = r, hasTrailing = true;
    } else if (r.Last > r.First) {
      P top = m.Centre(x, r.Low), bottom = m.Centre(x, r.High);
      if (bottom.y() < top.y()) std::swap(top, bottom);
      if (top != bottom) inside.emplace_back(top, bottom);
    }
  }
  if (hasLeading) {
    feed(leading);
    if (leading.Last + 1 == end) return;  // every point placed
  }
  b.Gap();
  std::sort(inside.begin(), inside.end(), [](const auto& a, const auto& c) { return a.first.y() < c.first.y(); });
  for (std::size_t s = 0; s < inside.size();) {
    P top = inside[s].first, bottom = inside[s].second;
    for (++s; s < inside.size() && inside[s].first.y() <= bottom.y(); ++s)
      if (inside[s].second.y() > bottom.y()) bottom = inside[s].second;
    b.Point(x, top);
    b.Point(x, bottom);
    b.Gap();
  }
  if (hasTrailing) feed(trailing);
}

// Decimated columns while the frequencies ascend: each column's end is found
// by doubling steps and halving (the column of a frequency never falls as
// the frequency rises), then its values are read once. Returns the point
// where the frequencies stop ascending or leave the axis; the caller takes
// the rest point by point.
//
// With `pyramid` (made from the whole series, `p` being its point `offset`)
// the order of the frequencies and each column's extremes are read from it.
template <class Axes>
std::size_t AscendingColumns(const TPoint* p, std::size_t n, const Axes& m, TPathBuilder<typename Axes::P>& b,
                             const TValuePyramid* pyramid, std::size_t offset) {
  std::size_t i = 0;
  // Where the whole window ascends, a column's end is unique and is first
  // looked for where the previous column's length puts it (each probe of a
  // long series is a trip to memory).
  const bool monotone = pyramid && n > 0 && pyramid->Ascends(offset, offset + n - 1);
  std::size_t length = 0;  // of the previous column
  while (i < n) {
    const int x = m.Column(p[i].X);
    if (x == kNoPlace) return i;
    std::size_t in = i, out = n;  // m.Column(p[in].X) == x; out is past the column
    if (monotone && length > 1 && i + length < n) {
      if (m.Column(p[i + length - 1].X) != x)
        out = i + length - 1;
      else if (m.Column(p[i + length].X) != x)
        in = i + length - 1, out = i + length;
      else
        in = i + length;
    }
    for (std::size_t step = 1; out == n; step *= 2) {
      const std::size_t probe = in + step;
      if (probe >= n) break;
      if (m.Column(p[probe].X) != x) {
        out = probe;
        break;
      }
      in = probe;
    }
    while (out - in > 1) {
      const std::size_t mid = in + (out - in) / 2;
      (m.Column(p[mid].X) == x ? in : out) = mid;
    }
    const std::size_t end = out;
    length = end - i;
    // The search holds only where the frequencies ascend, up to the next
    // column's first. Two running extremes each keep the loop short of
    // waiting on itself; a NaN among the values is noted on its own (the
    // comparisons pass over it).
    const std::size_t last = std::min(end, n - 1);
    if (pyramid) {
      if (!pyramid->Ascends(offset + i, offset + last)) return i;
      const TValuePyramid::TRange r = pyramid->Query(p - offset, offset + i, offset + end);
      const bool finite = !r.Nan && r.Any && std::isfinite(r.Low) && std::isfinite(r.High);
      if (finite && m.HasRow(r.Low) && m.HasRow(r.High)) {
        // The extremes in the order the curve first reaches them.
        const bool lowFirst = r.LowAt <= r.HighAt;
        b.Point(x, m.Vertex(x, p[i].X, p[i].Y));
        b.Point(x, m.Centre(x, lowFirst ? r.Low : r.High));
        b.Point(x, m.Centre(x, lowFirst ? r.High : r.Low));
        b.Point(x, m.Vertex(x, p[end - 1].X, p[end - 1].Y));
      } else {
        GappedColumn(p, i, end, x, m, b);
      }
      i = end;
      continue;
    }
    bool ascending = true;
    for (std::size_t k = i; k < last; ++k) ascending &= p[k].X <= p[k + 1].X;
    if (!ascending) return i;
    float low[2] = {p[i].Y, p[i].Y}, high[2] = {p[i].Y, p[i].Y};
    bool nan = false;
    std::size_t k = i;
    for (; k + 1 < end; k += 2)
      for (int lane = 0; lane < 2; ++lane) {
        const float v = p[k + lane].Y;
        low[lane] = v < low[lane] ? v : low[lane];
        high[lane] = v > high[lane] ? v : high[lane];
        nan |= v != v;
      }
    if (k < end) {
      const float v = p[k].Y;
      low[0] = v < low[0] ? v : low[0];
      high[0] = v > high[0] ? v : high[0];
      nan |= v != v;
    }
    const float lowest = std::min(low[0], low[1]), highest = std::max(high[0], high[1]);
    const bool finite = !nan && std::isfinite(lowest) && std::isfinite(highest);
    // The row of a value moves one way with the value, so the extreme values
    // give the column's extreme rows; a value with no row is taken point by point.
    if (finite && m.HasRow(lowest) && m.HasRow(highest)) {
      // The extremes in the order the curve reaches them.
      std::size_t first = i;
      while (p[first].Y != lowest && p[first].Y != highest) ++first;
      const bool lowFirst = p[first].Y == lowest;
      b.Point(x, m.Vertex(x, p[i].X, p[i].Y));
      b.Point(x, m.Centre(x, lowFirst ? lowest : highest));
      b.Point(x, m.Centre(x, lowFirst ? highest : lowest));
      b.Point(x, m.Vertex(x, p[end - 1].X, p[end - 1].Y));
    } else {
      GappedColumn(p, i, end, x, m, b);
    }
    i = end;
  }
  return n;
}

template <class Axes>
void BuildPath(const TPoint* points, std::size_t count, const Axes& axes, bool decimated,
               std::vector<typename Axes::P>& vertices, std::vector<std::size_t>& ends,
               const TValuePyramid* pyramid, std::size_t offset) {
  TPathBuilder<typename Axes::P> builder(vertices, ends, decimated);
  std::size_t i = decimated ? AscendingColumns(points, count, axes, builder, pyramid, offset) : 0;
  for (; i < count; ++i) {
    const int x = axes.Column(points[i].X);
    if (x == kNoPlace || !axes.HasRow(points[i].Y))
      builder.Gap();
    else
      builder.Point(x, axes.Vertex(x, points[i].X, points[i].Y));
  }
  builder.Gap();
}

}  // namespace

TCurvePath CurvePath(const TPoint* points, std::size_t count, const TCurveMap& map, bool decimated,
                     const TValuePyramid* pyramid, std::size_t offset) {
  TCurvePath path;
  BuildPath(points, count, TPixelAxes{map}, decimated, path.Vertices, path.Ends, pyramid, offset);
  return path;
}

TCurvePathF CurvePathF(const TPoint* points, std::size_t count, const TCurveMap& map, bool decimated,
                       const TValuePyramid* pyramid, std::size_t offset) {
  TCurvePathF path;
  BuildPath(points, count, TExactAxes{map}, decimated, path.Vertices, path.Ends, pyramid, offset);
  return path;
}

std::vector<QLine> CurveSegments(const TCurvePath& path) {
  std::vector<QLine> lines;
  lines.reserve(path.Vertices.size());
  std::size_t start = 0;
  for (std::size_t end : path.Ends) {
    for (std::size_t k = start + 1; k < end; ++k) lines.emplace_back(path.Vertices[k - 1], path.Vertices[k]);
    start = end;
  }
  return lines;
}

bool DrawDecimated(std::size_t points, int squarePixels) {
  return points > 2 * std::size_t(std::max(squarePixels, 1));
}

std::vector<bool> StandingApart(const QPointF* vertices, std::size_t n, double spacing) {
  std::vector<bool> apart(n, true);
  const auto far = [&](std::size_t a, std::size_t b) {
    const QPointF d = vertices[a] - vertices[b];
    return std::hypot(d.x(), d.y()) >= spacing;
  };
  for (std::size_t k = 0; k < n; ++k)
    apart[k] = (k == 0 || far(k, k - 1)) && (k + 1 == n || far(k, k + 1));
  return apart;
}

bool DrawPointSquares(std::size_t points, int squarePixels) {
  return points < 2 || std::size_t(std::max(squarePixels, 0)) >= std::size_t(kSquareSpacing) * (points - 1);
}

// ---- cutting curves at the plot frame ----

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0.0, t1 = 1.0;
  // Each edge: p·t ≤ q keeps the point inside.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;  // parallel to the edge and outside it
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF start = a;
  if (t1 < 1.0) b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  if (t0 > 0.0) a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  return true;
}

std::vector<QLineF> ClippedSegments(const TCurvePath& path, const QRect& frame) {
  const QRectF edges = FrameEdges(frame);
  std::vector<QLineF> lines;
  lines.reserve(path.Vertices.size());
  std::size_t start = 0;
  for (std::size_t end : path.Ends) {
    for (std::size_t k = start + 1; k < end; ++k) {
      QPointF a = path.Vertices[k - 1], b = path.Vertices[k];
      if (ClipSegment(a, b, edges)) lines.emplace_back(a, b);
    }
    start = end;
  }
  return lines;
}

namespace {
template <class Point>
std::vector<QPolygonF> CutPolylines(const std::vector<Point>& vertices, const std::vector<std::size_t>& ends,
                                    const QRectF& edges) {
  std::vector<QPolygonF> out;
  std::size_t start = 0;
  for (std::size_t end : ends) {
    QPolygonF run;
    for (std::size_t k = start + 1; k < end; ++k) {
      const QPointF from = vertices[k - 1], to = vertices[k];
      QPointF a = from, b = to;
      if (!ClipSegment(a, b, edges)) continue;
      if (run.isEmpty() || a != from || run.back() != a) {
        if (run.size() >= 2) out.push_back(run);
        run = QPolygonF{a};
      }
      run << b;
      if (b != to) {  // left the frame
        out.push_back(run);
        run.clear();
      }
    }
    if (run.size() >= 2) out.push_back(run);
    start = end;
  }
  return out;
}
}  // namespace

std::vector<QPolygonF> ClippedPolylines(const TCurvePath& path, const QRect& frame) {
  return CutPolylines(path.Vertices, path.Ends, FrameEdges(frame));
}

std::vector<QPolygonF> ClippedPolylines(const TCurvePathF& path, const QRectF& edges) {
  return CutPolylines(path.Vertices, path.Ends, edges);
}
