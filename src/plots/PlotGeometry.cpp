#include "plots/PlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/Conversions.h"
#include "data/Data.h"
#include "plots/SeriesSummary.h"
#include "text/Format.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;
}  // namespace

TPlotCoordinates TPlotCoordinates::Make(int w, int h) {
  TPlotCoordinates c;
  c.w = w;
  c.h = h;
  c.a = w / 110;
  c.b = h / 40;
  // Window extent 1200 × 1400 onto viewport extent (w, −h), origin (10a, h − 4b).
  c.Transform = QTransform(w / 1200.0, 0.0, 0.0, -h / 1400.0, 10.0 * c.a, double(h - 4 * c.b));
  return c;
}

QPoint TPlotCoordinates::ToDevice(double x, double y) const {
  const QPointF d = Transform.map(QPointF(x, y));
  return QPoint(qRound(d.x()), qRound(d.y()));
}

QPoint TPlotCoordinates::ToLogical(QPoint device) const {
  if (w <= 0 || h <= 0) return {};
  const QPointF l = Transform.inverted().map(QPointF(device));
  return QPoint(qRound(l.x()), qRound(l.y()));
}

TSmithCoordinates TSmithCoordinates::Make(int w, int h, int R) {
  TSmithCoordinates c;
  c.w = w;
  c.h = h;
  c.R = R > 0 ? R : 1;
  const int vx = w / 2, vy = h / 2;
  // Isotropic: the same length per logical unit on both axes, the smaller of
  // the two viewport extents deciding it; y upward.
  c.Scale = double(std::min(vx, vy)) / c.R;
  c.Transform = QTransform(c.Scale, 0.0, 0.0, -c.Scale, vx, h - 1 - vy);
  return c;
}

QPoint TSmithCoordinates::ToDevice(double x, double y) const {
  const QPointF d = Transform.map(QPointF(x, y));
  return QPoint(qRound(d.x()), qRound(d.y()));
}

QPoint TSmithCoordinates::ToLogical(QPoint device) const {
  if (Scale <= 0.0) return {};
  const QPointF l = Transform.inverted().map(QPointF(device));
  return QPoint(qRound(l.x()), qRound(l.y()));
}

double MapToLogicalF(double p, double lo, double hi) {
  const double range = hi - lo;
  if (range == 0.0) return std::nan("");
  const double r = (p - lo) / range * 1000.0;
  if (!std::isfinite(r)) return std::nan("");
  return std::clamp(r, -30000.0, 30000.0);
}

int MapToLogical(double p, double lo, double hi) {
  const float range = static_cast<float>(hi) - static_cast<float>(lo);
  if (range == 0.0f) return kNoPlace;
  const float q = (static_cast<float>(p) - static_cast<float>(lo)) / range;
  const double r = q * 1000.0;
  if (!std::isfinite(r)) return kNoPlace;
  return SaturateLogical(r);
}

// ---- frequency-plot curves of any length ----

TCurveMap TCurveMap::Make(const TPlotCoordinates& c, float fmin, float fmax, float smin, float smax) {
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

int TCurveMap::X(float f) const {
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
  int Column(float f) const { return m.X(f); }
  bool HasRow(float v) const { return m.Y(v) != kNoPlace; }
  P Vertex(int column, float, float v) const { return {column, m.Y(v)}; }
  P Centre(int column, float v) const { return {column, m.Y(v)}; }
};
struct TExactAxes {
  using P = QPointF;
  const TCurveMap& m;
  // On an axis of finite ends apart every finite value has a row (the
  // logical units are clamped) and no other: HasRow is then one test.
  const bool FiniteRows = std::isfinite(m.Smin) && std::isfinite(m.Smax) && double(m.Smax) - m.Smin != 0.0 &&
                          std::isfinite(m.Sy) && std::isfinite(m.Dy);
  int Column(float f) const {
    const double x = m.ExactX(f);
    return std::isfinite(x) ? int(std::floor(x + 0.5)) : kNoPlace;
  }
  bool HasRow(float v) const { return FiniteRows ? std::isfinite(v) : std::isfinite(m.ExactY(v)); }
  P Vertex(int, float f, float v) const { return {m.ExactX(f), m.ExactY(v)}; }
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

bool DrawPointSquares(std::size_t points, int squarePixels) {
  return points < 2 || std::size_t(std::max(squarePixels, 0)) >= std::size_t(kSquareSpacing) * (points - 1);
}

void SetScaleField(char (&field)[10], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), sizeof field - 1));
}

TFrequencyAxis FrequencyAxisForNewData(const std::vector<TFloatPoint>& f, TFrequencyAxis current, bool wasWhole) {
  const size_t n = f.size();
  if (n == 0) return {current.Fmin, current.Fmax, 0, 0};
  if (wasWhole || current.Fmax < f.front().X || current.Fmin > f.back().X)
    return {f.front().X, f.back().X, 0, static_cast<unsigned>(n)};
  size_t begin = 0;
  while (begin + 1 < n && f[begin + 1].X <= current.Fmin) ++begin;
  size_t end = begin;
  while (end + 1 < n && f[end].X < current.Fmax) ++end;
  return {current.Fmin, current.Fmax, static_cast<unsigned>(begin), static_cast<unsigned>(end - begin + 1)};
}

std::string ScaleText(float value) {
  const auto close = [value](const std::string& text) {
    return text.size() <= 9 && std::fabs(ReadNumber(text.c_str()) - value) <= 1e-4 * std::fabs(double(value));
  };
  for (const char* format : {"%6.3f", "%.2f", "%.1f", "%.0f"})
    if (const std::string text = Sprintf(format, double(value)); close(text)) return text;
  for (int digits = 1; digits <= 6; ++digits)
    if (const std::string text = Gcvt(value, digits); close(text)) return text;
  return Gcvt(value, 3);
}

TFrequencyWindow CalculationWindow(const std::vector<float>& frequencies, TScaleTexts& machtab,
                                   TFrequencyWindow current) {
  TFrequencyWindow window = current;
  const size_t n = frequencies.size();
  if (n == 0) return window;
  // Lower end: down to the data point at or just below the typed frequency.
  const double typedMin = ReadNumber(machtab.fFmin);
  for (size_t i = 1; i < n; ++i) {
    const float f = frequencies[i];
    if (f > typedMin) {
      SetScaleField(machtab.fFmin, Gcvt(frequencies[i - 1], 6));
      window.BeginFrequency = static_cast<unsigned>(i - 1);
      break;
    }
    if (f == typedMin) {
      SetScaleField(machtab.fFmin, Gcvt(f, 6));
      window.BeginFrequency = static_cast<unsigned>(i);
      break;
    }
  }
  if (window.BeginFrequency >= n) window.BeginFrequency = static_cast<unsigned>(n - 1);
  // Upper end: up to the data point at or just above the typed frequency.
  const double typedMax = ReadNumber(machtab.fFmax);
  for (size_t i = 0; i < n; ++i) {
    if (frequencies[i] >= typedMax) {
      SetScaleField(machtab.fFmax, Gcvt(frequencies[i], 6));
      const long count = long(i) - long(window.BeginFrequency) + 1;
      // Frequencies out of order could put the upper end before the lower
      // one; the window then keeps at least its first point.
      window.CountFrequency = static_cast<unsigned>(std::max(count, 1L));
      break;
    }
  }
  // Never past the last data point.
  window.CountFrequency = std::min<unsigned>(window.CountFrequency, unsigned(n) - window.BeginFrequency);
  return window;
}

unsigned WindowPointAt(int x, unsigned beginFrequency, unsigned countFrequency) {
  if (countFrequency == 0) return beginFrequency;
  long long k = static_cast<long long>(x) * countFrequency;
  k = k >= 0 ? k / 1000 : -((-k + 999) / 1000);  // floor
  k = std::clamp<long long>(k, 0, countFrequency - 1);
  return beginFrequency + static_cast<unsigned>(k);
}

QPoint WrapLevelPoint(QPoint p) {
  if (p.x() < 0) p.setX(1000);
  if (p.y() < 0) p.setY(1000);
  if (p.x() > 1000) p.setX(0);
  if (p.y() > 1000) p.setY(0);
  return p;
}

int GridLine(int k, int divisions, int length) {
  if (divisions <= 0) return 0;
  return int(std::lround(double(k) * length / divisions));
}

QRect PlotSquare(const TPlotCoordinates& c) {
  return QRect(c.ToDevice(0, 1000), c.ToDevice(1000, 0)).normalized();
}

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

namespace {
bool Touch(TSpan a, TSpan b, int minGap) {
  if (a.End <= a.Begin || b.End <= b.Begin) return false;  // an empty text touches nothing
  return a.End + minGap > b.Begin && b.End + minGap > a.Begin;
}
}  // namespace

std::vector<bool> ThinLabels(const std::vector<TSpan>& spans, int minGap, TSpan obstacle) {
  const size_t n = spans.size();
  std::vector<bool> keep(n, false);
  for (int stride : {1, 2, 5}) {
    std::fill(keep.begin(), keep.end(), false);
    bool clear = true;
    long previous = -1;
    for (size_t k = 0; k < n; ++k) {
      if ((k + 1) % stride != 0) continue;
      if (Touch(spans[k], obstacle, minGap)) continue;
      if (previous >= 0 && Touch(spans[size_t(previous)], spans[k], minGap)) clear = false;
      keep[k] = true;
      previous = long(k);
    }
    if (clear) break;
  }
  return keep;
}

int NextShownPlot(const std::vector<TPlot>& plots, int active, int step) {
  const int n = static_cast<int>(plots.size());
  if (n == 0) return active;
  if (std::none_of(plots.begin(), plots.end(), [](const TPlot& p) { return p.IsShow != 0; }))
    return active;
  int k = ((active % n) + n) % n;
  do {
    k = ((k + step) % n + n) % n;
  } while (plots[k].IsShow == 0);
  return k;
}

// ---- Smith chart ----

namespace {
double RayDegrees(int dx, int dy) {
  // drawArc counts its angles with y downward, so the angle uses −dy.
  double a = std::atan2(-double(dy), double(dx)) * kRadToDeg;
  if (a < 0) a += 360.0;
  return a;
}
}  // namespace

double TArc::StartDegrees() const { return RayDegrees(x3 - x, y3 - y); }

double TArc::SpanDegrees() const {
  if (x3 == x4 && y3 == y4) return 360.0;
  double span = RayDegrees(x4 - x, y4 - y) - StartDegrees();
  while (span <= 0.0) span += 360.0;
  return span;
}

TArc circle(int x, int y, int r, int x3, int y3, int x4, int y4) {
  return TArc{x, y, r, x3, y3, x4, y4};
}

std::vector<TArc> SmithGrid(int R) {
  static const float Array1[] = {0.0f, 0.1f, 0.333333f, 1.0f, 2.0f, 3.0f};
  static const float Array2[] = {0.2f, 0.4f, 1.0f, 2.0f, 3.0f, 5.0f};
  std::vector<TArc> grid;
  grid.push_back(circle(0, 0, R, R, 0, R, 0));
  for (float r : Array1) {
    const int cx = static_cast<int>(R * r / (1.0f + r));
    const int rad = static_cast<int>(R / (1.0f + r));
    grid.push_back(circle(cx, 0, rad, cx + rad, 0, cx + rad, 0));
  }
  for (float x : Array2) {
    const float c = 1.0f / x;
    const float s = 2.0f * c / (c * c + 1.0f);
    float t = std::sqrt(std::max(0.0f, 1.0f - s * s));
    if (100.0f * c > float(R)) t = -t;
    const int rc = static_cast<int>(R * c);
    const int ts = static_cast<int>(R * t), ss = static_cast<int>(R * s);
    // Above the centre line (positive reactance, logical y > 0) and its mirror.
    grid.push_back(circle(R, rc, rc, R, 0, ts, ss));
    grid.push_back(circle(R, static_cast<int>(-R * c), rc, ts, static_cast<int>(-R * s), R, 0));
  }
  return grid;
}

TNearest NearestGamma(const std::vector<TPlot>& plots, unsigned beginFrequency,
                      unsigned countFrequency, QPointF p) {
  TNearest best;
  double bestDistance = 0.0;
  for (size_t n = 0; n < plots.size(); ++n) {
    const TPlot& plot = plots[n];
    if (plot.IsShow == 0) continue;
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(beginFrequency) + countFrequency);
    for (size_t i = beginFrequency; i < end; ++i) {
      const double dx = 100.0 * plot.UniquePoints[i].X - p.x();
      const double dy = 100.0 * plot.UniquePoints[i].Y - p.y();
      const double d = dx * dx + dy * dy;
      if (!std::isfinite(d)) continue;
      if (best.Plot < 0 || d < bestDistance) {
        best = {int(n), int(i)};
        bestDistance = d;
      }
    }
  }
  return best;
}

std::string SmithModulusText(const std::string& namePlots, QPointF p, float radius) {
  const double x = p.x(), y = p.y();
  return Sprintf(" |%s| = ", namePlots.c_str()) + Gcvt(std::sqrt(x * x + y * y) / radius, 5) + "  ";
}

std::string SmithArgText(const std::string& namePlots, QPointF p) {
  const float angle = static_cast<float>(std::atan2(double(p.y()), double(p.x())) * kRadToDeg);
  return Sprintf(" arg %s = %f", namePlots.c_str(), angle);
}
