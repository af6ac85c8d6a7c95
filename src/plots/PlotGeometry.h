// Painting arithmetic of the plot windows, free of any window: the logical
// coordinate systems, the value-to-coordinate mappings, the snapping of the
// frequency window to data points, the Smith chart grid and the marker steps.
#pragma once

#include <QLine>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Data.h"
#include "data/PlotSeries.h"
#include "dialogs/ScaleTexts.h"

class TValuePyramid;

// The frequency-response plots' logical system for a client area of w × h
// pixels: window extent 1200 × 1400 logical units mapped onto (w, −h), logical
// (0, 0) at the device point (10·a, h − 4·b), so logical y grows upward and the
// plot square (0, 0)–(1000, 1000) sits above the axis numbers.
struct TPlotCoordinates {
  int w = 0, h = 0;
  int a = 0;  // ⌊w / 110⌋, horizontal layout unit in pixels
  int b = 0;  // ⌊h / 40⌋, vertical layout unit in pixels
  QTransform Transform;  // logical → device

  static TPlotCoordinates Make(int w, int h);
  QPoint ToDevice(double x, double y) const;
  QPoint ToLogical(QPoint device) const;
  // Logical lengths to pixels along each axis (fonts are sized this way).
  double XPixels(double logical) const { return logical * w / 1200.0; }
  double YPixels(double logical) const { return logical * h / 1400.0; }
};

// Font sizes in logical units: axis numbers 12·b high and 3·a wide, element
// labels 7·b by 2·a. The layout units grow with the window while the grid
// spacing stays 100 logical units, so in windows taller than about 330 pixels
// the numbers of neighbouring grid lines would run into each other; the sizes
// are therefore held at what fits one grid step.
constexpr int AxisFontHeight(int b) { return 12 * b < 80 ? 12 * b : 80; }
constexpr int AxisFontWidth(int a) { return 3 * a < 20 ? 3 * a : 20; }
constexpr int LabelFontHeight(int b) { return 7 * b < 60 ? 7 * b : 60; }
constexpr int LabelFontWidth(int a) { return 2 * a < 14 ? 2 * a : 14; }

// The Smith chart's isotropic system: logical (0, 0) at the centre of the
// client area, x to the right and y upward (so Γ = a + jb at (100·a, 100·b)
// puts inductive points above the centre line), the radius R logical units
// fitting into the shorter half of the client area. The centre row is
// h − 1 − ⌊h / 2⌋, so that the chart is the pixel mirror image of one whose
// y grows downward from row ⌊h / 2⌋.
struct TSmithCoordinates {
  int w = 0, h = 0;
  int R = 100;
  double Scale = 1.0;  // pixels per logical unit, the same along both axes
  QTransform Transform;

  static TSmithCoordinates Make(int w, int h, int R);
  QPoint ToDevice(double x, double y) const;
  QPoint ToLogical(QPoint device) const;
};

// A value that cannot be given a coordinate (a zero-width range or a
// non-finite value); such points, labels and markers are left out.
constexpr int kNoPlace = INT_MIN;

// A logical coordinate truncated towards zero and held at ±30000 (well
// outside any window).
inline int SaturateLogical(double v) {
  constexpr int kFarOut = 30000;
  if (v > kFarOut) return kFarOut;
  if (v < -kFarOut) return -kFarOut;
  return static_cast<int>(v);
}

// (p − lo) / (hi − lo) × 1000 truncated towards zero; kNoPlace when the
// range has zero width or the result is not finite. Results far outside the
// square are held at ±30000 logical units (still off the window) so that they
// fit the 16-bit logical coordinates without wrapping round.
int MapToLogical(double p, double lo, double hi);
// The same without truncation, in double; NaN where MapToLogical gives kNoPlace.
double MapToLogicalF(double p, double lo, double hi);

// ---- frequency-plot curves of any length ----

// Where a frequency plot draws its points: (MHz, value) through the axes to
// logical units as MapToLogical does, then to device pixels as
// TPlotCoordinates::ToDevice rounds them; written out for the long curves.
struct TCurveMap {
  double Fmin = 0.0, Fmax = 1.0;
  float Smin = 0.0f, Smax = 1.0f;
  double Sx = 1.0, Dx = 0.0, Sy = 1.0, Dy = 0.0;  // logical → device, per axis

  static TCurveMap Make(const TPlotCoordinates& c, double fmin, double fmax, float smin, float smax);
  // Device column of frequency f, device row of value v; kNoPlace for none.
  int X(double f) const;
  int Y(float v) const;
  // The exact device position, through logical units that are not truncated
  // (curves drawn smoothly); NaN for none. Pixel k is centred on k here, as
  // the painter's aliased lines fill it; a smooth painter shifts by half a
  // pixel to match.
  double ExactX(double f) const { return Sx * MapToLogicalF(f, Fmin, Fmax) + Dx; }
  double ExactY(float v) const { return Sy * MapToLogicalF(v, Smin, Smax) + Dy; }
};

// A curve as device polylines: Vertices holds them one after another, Ends
// where each ends (one past its last vertex). Every polyline has two or more
// vertices and no vertex repeats its predecessor.
struct TCurvePath {
  std::vector<QPoint> Vertices;
  std::vector<std::size_t> Ends;
};

// The polylines of `count` points through `map`; a point with no place
// breaks the curve. Full: every point (a repeat of the previous pixel once).
// Decimated: of each stretch of consecutive points in one pixel column the
// first, the lowest and the highest (in the order they come) and the last —
// at most four vertices a column, which draw the same pixels as the full
// curve drawn segment by segment: the segments inside a column fill it from
// its lowest to its highest point, and the segments between columns join
// the same points. The work is one pass over the values plus, where the
// frequencies ascend, a few mappings per column.
// With `pyramid` (TValuePyramid of the whole series, of which `points` is
// point `offset` on) the decimated columns are read from it: the same
// vertices in about log(points per column) steps a column.
TCurvePath CurvePath(const TPoint* points, std::size_t count, const TCurveMap& map, bool decimated,
                     const TValuePyramid* pyramid = nullptr, std::size_t offset = 0);
// The same at the exact positions (TCurveMap::ExactX, ExactY): the pixel
// column of a position is its x rounded; decimated, a column keeps its first
// and last point where they are and its lowest and highest on its centre.
struct TCurvePathF {
  std::vector<QPointF> Vertices;
  std::vector<std::size_t> Ends;
};
TCurvePathF CurvePathF(const TPoint* points, std::size_t count, const TCurveMap& map, bool decimated,
                       const TValuePyramid* pyramid = nullptr, std::size_t offset = 0);
// The segments of the polylines, each from one vertex to the next.
std::vector<QLine> CurveSegments(const TCurvePath& path);

// Points in the window beyond which a curve is drawn decimated: twice the
// plot square's width in pixels (a denser curve is a band of pixel columns).
bool DrawDecimated(std::size_t points, int squarePixels);
// Whether the point squares are drawn: the points of the window are on
// average at least kSquareSpacing pixels apart across the plot square
// (closer ones would merge into a white band over the curve).
constexpr int kSquareSpacing = 4;
bool DrawPointSquares(std::size_t points, int squarePixels);
// Outside the classic look a data point is marked only where it stands at
// least this many pixels from both its neighbours on the curve.
constexpr double kPointMarkSpacing = 8.0;
// Which of the n vertices of one polyline stand at least `spacing` pixels
// (straight-line distance) from the vertex before and the one after it (an
// end has no neighbour on its open side).
std::vector<bool> StandingApart(const QPointF* vertices, std::size_t n, double spacing);
// A point mark: the square of 5 × 5 pixels centred on pixel p.
inline QRect PointMark(QPoint p) { return QRect(p - QPoint(2, 2), QSize(5, 5)); }

// The frequency window after the scale record's texts fFmin and fFmax were
// typed: both ends snap to data frequencies and the texts are rewritten with
// those frequencies (6 significant digits).
struct TFrequencyWindow {
  unsigned BeginFrequency = 0;
  unsigned CountFrequency = 0;
};
TFrequencyWindow CalculationWindow(const std::vector<double>& frequencies, TScaleTexts& machtab,
                                   TFrequencyWindow current);

// The frequency axis of a plot when its data set was replaced or changed
// (frequencies of the new data in ascending order). A window that showed the
// whole old data, or that no longer overlaps the new data, becomes the whole
// new data; otherwise the axis ends stay and the window is the data points
// from the one at or below fFmin to the one at or above fFmax.
struct TFrequencyAxis {
  double Fmin = 0.0;
  double Fmax = 0.0;
  unsigned BeginFrequency = 0;
  unsigned CountFrequency = 0;
};
TFrequencyAxis FrequencyAxisForNewData(const std::vector<double>& hertz, TFrequencyAxis current,
                                       bool wasWhole);

// A limit as the scale record holds it: "%6.3f" as a rule; when that would
// lose more than a ten-thousandth of the value (0.0025 would read 0.003) or
// not fit the 9 characters, fewer decimals, then the fewest significant
// digits (up to 6) that keep the value.
std::string ScaleText(float value);

// Writes text into one 10-byte field of the scale record (at most 9 bytes and
// the terminator).
void SetScaleField(char (&field)[10], const std::string& text);

// Index of the data point that logical x (0 … 1000) points at inside the
// window; positions left of the square give the first, at or right of its
// right edge the last point of the window.
unsigned WindowPointAt(int x, unsigned beginFrequency, unsigned countFrequency);

// Level-mode crosshair step: wraps x and y round the plot square, in the order
// x < 0, y < 0, x > 1000, y > 1000.
QPoint WrapLevelPoint(QPoint p);

// Logical position of grid line k of `divisions` along a side of `length`
// logical units: k·length/divisions, rounded (exact for 10 divisions).
int GridLine(int k, int divisions, int length = 1000);

// The device rectangle of the plot square (0, 0)–(1000, 1000), edges included.
QRect PlotSquare(const TPlotCoordinates& c);

// The part of the segment a–b inside r (edges included), Liang–Barsky; false
// when no part is inside. Curves are cut at the plot frame this way in every
// output, as some paint devices (SVG) ignore a clip region.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r);

// The segments of the polylines cut at `frame` (device pixels, edges
// included); segments wholly inside keep their end points.
std::vector<QLineF> ClippedSegments(const TCurvePath& path, const QRect& frame);
// The polylines cut at `frame`: a polyline that leaves the frame ends at its
// edge and one that comes back starts there (dashes run on along each).
std::vector<QPolygonF> ClippedPolylines(const TCurvePath& path, const QRect& frame);
// The same for exact positions, cut at `edges`.
std::vector<QPolygonF> ClippedPolylines(const TCurvePathF& path, const QRectF& edges);
// The frame of a QRect as the rectangle whose edges are its edge pixels.
inline QRectF FrameEdges(const QRect& r) { return QRectF(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom())); }

// The extent of one text along an axis, pixels [Begin, End).
struct TSpan {
  int Begin = 0;
  int End = 0;
};
// Which numbers of an axis to draw, spans[k] belonging to grid line k + 1:
// all of them when no two come closer than `minGap` pixels, otherwise every
// 2nd grid line, otherwise every 5th (grid lines 2, 4, 6, 8 or 5 of ten
// divisions), so that those drawn stay whole. A number that would come closer
// than `minGap` to `obstacle` (the unit text "f,MHz") is left out as well.
std::vector<bool> ThinLabels(const std::vector<TSpan>& spans, int minGap, TSpan obstacle = {});

// Label mode, Up (+1) or Down (−1): the next series with IsShow set, walking
// round the element list; `active` when none is shown.
int NextShownPlot(const std::vector<TPlot>& plots, int active, int step);

// ---- Smith chart ----

// An arc drawn by the chart's `circle` function: the bounding square of the
// circle with centre (x, y) and radius r, from the ray through (x3, y3) to
// the ray through (x4, y4) with growing angle; equal points give the whole
// circle. Angles in degrees as QPainter::drawArc takes them in the logical
// plane: 0 along +x, 90 along −y. (The chart's y grows upward, so these arcs
// turn clockwise on the screen; the points drawn are the same either way.)
struct TArc {
  int x = 0, y = 0, r = 0;
  int x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  QRect Box() const { return QRect(x - r, y - r, 2 * r, 2 * r); }
  double StartDegrees() const;
  double SpanDegrees() const;
};
TArc circle(int x, int y, int r, int x3, int y3, int x4, int y4);

// The grid: the outer circle, the constant-resistance circles of Array1 and
// the two constant-reactance arcs of each value of Array2, in drawing order.
std::vector<TArc> SmithGrid(int R);

// Γ = re + j·im to the chart's logical point (100·re, 100·im), truncated.
inline QPoint GammaToLogical(float re, float im) {
  const double x = 100.0 * re, y = 100.0 * im;
  return QPoint(std::isfinite(x) ? SaturateLogical(x) : 0, std::isfinite(y) ? SaturateLogical(y) : 0);
}

// The nearest drawn data point to logical point p among the shown series
// (points BeginFrequency … BeginFrequency + CountFrequency − 1).
struct TNearest {
  int Plot = -1;         // series index, −1 when no series is shown
  int Frequencies = -1;    // data point index
};
TNearest NearestGamma(const std::vector<TPlot>& plots, unsigned beginFrequency,
                      unsigned countFrequency, QPointF p);

// The two lines of the level-mode readout of a chart marker at logical p.
std::string SmithModulusText(const std::string& namePlots, QPointF p, float radius);
std::string SmithArgText(const std::string& namePlots, QPointF p);
