// Painting arithmetic of the Smith chart beyond its plain grid, free of any
// window: the magnified view (Γ ↔ pixel), the grid circles of the impedance,
// admittance and polar grids in exact form, the places of their numbers, the
// circle of constant standing wave ratio and the lines of the marker readout.
#pragma once

#include <QLine>
#include <QLineF>
#include <QPolygon>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <climits>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "plots/PlotGeometry.h"

// ---- magnification ----

// What part of the Γ plane the chart shows: the Γ at the centre of the client
// area and how many times larger than the whole chart it is drawn. The whole
// chart is zoom 1 about Γ = 0; the chart then draws exactly as without any
// magnification (integer logical units, as the plain chart does).
struct TSmithView {
  double Zoom = 1.0;
  double Re = 0.0, Im = 0.0;
  bool IsWhole() const { return Zoom == 1.0 && Re == 0.0 && Im == 0.0; }
  bool operator==(const TSmithView&) const = default;
};
// Beyond this the stored single-precision samples show their steps.
constexpr double kMaxZoom = 1000.0;
// The centre of a magnified view stays within ±kMaxSmithCentre in Γ, real and
// imaginary part apart.
constexpr double kMaxSmithCentre = 1000.0;
// Logical units per unit of Γ (the curves are drawn at 100·Γ).
constexpr double kGammaUnits = 100.0;

// Γ = re + j·im to the chart's logical point (100·re, 100·im) without the
// truncation of GammaToLogical; held at ±30000 like it, a non-finite part at 0.
inline QPointF GammaToLogicalF(float re, float im) {
  const auto place = [](double v) { return std::isfinite(v) ? std::clamp(v, -30000.0, 30000.0) : 0.0; };
  return {place(kGammaUnits * re), place(kGammaUnits * im)};
}
// Logical → device for the view; at the whole view the chart's own transform.
QTransform SmithTransform(const TSmithCoordinates& c, const TSmithView& v);
// The pixel a curve point Γ = re + j·im is drawn through: on the whole chart
// through its truncated logical point, as the plain chart draws it; on a
// magnified one, or with `exact` (smooth curves), exactly, far-off points
// held where integer pixels still reach.
QPoint GammaPixel(const TSmithCoordinates& c, const TSmithView& v, float re, float im, bool exact = false);
// The device position GammaPixel rounds, written out for long curves: on the
// whole chart through the truncated logical point, otherwise exactly.
struct TGammaMap {
  bool Whole = true;
  double Sx = 1.0, Dx = 0.0, Sy = 1.0, Dy = 0.0;  // logical → device, per axis
  // Smooth curves: positions exact on the whole chart too (a long curve still
  // takes its points by logical units there, see TChartCurve).
  bool Exact = false;
  static TGammaMap Make(const TSmithCoordinates& c, const TSmithView& v, bool exact = false);
  QPointF FromLogical(QPointF l) const { return {Sx * l.x() + Dx, Sy * l.y() + Dy}; }
  QPointF Device(float re, float im) const {
    return FromLogical(Whole && !Exact ? QPointF(GammaToLogical(re, im)) : GammaToLogicalF(re, im));
  }
  // The pixel of a device position, as GammaPixel gives it.
  static QPoint Pixel(QPointF d) {
    constexpr double kFar = 1e9;
    return QPoint(qRound(std::clamp(d.x(), -kFar, kFar)), qRound(std::clamp(d.y(), -kFar, kFar)));
  }
};

// A chart curve of any length as polylines, built point by point. What is
// drawn is kept short:
// - a point closer than half a pixel to the last one taken, or on its
//   pixel, is left out, but the curve's last point is always drawn;
// - a point between two neighbours that lie, with it, beyond the same edge
//   of the client area is left out (all three segments stay off the screen);
// - a segment drawn before in the same direction is not drawn again (a noisy
//   curve crosses the same few pixels to and fro): the polyline ends there
//   and the next one starts at its end; on the whole chart a step to and fro
//   that repeats the two steps before it is left out at once.
// Only the first rule moves the line, by less than a pixel; where the third
// breaks a polyline, a pixel at the break may come out otherwise. The rules
// decide on pixels; the polylines hold the pixels (plain curves) or, with
// `exact`, the points' own device positions (smooth curves; on the whole
// chart the points are still taken by logical units, each at its own place).
//
// On the whole chart the rules on logical units (the first two of the third
// rule's kind: a unit's first point, the step to and fro) do not depend on
// the size of the window: TWholeChartPoints keeps the points they pass on,
// and a curve built from those (AddPassed) is the curve built from every point.
struct TWholeChartPoints {
  std::vector<TPoint> Passed;      // Γ of each point passed on, in order
  std::vector<std::size_t> Gaps;   // the curve breaks before Passed[Gaps[k]] (ascending)
};
class TChartCurve {
 public:
  TChartCurve(const TGammaMap& map, QRect client, bool exact = false);
  // A curve of the whole chart that only collects the points its rules on
  // logical units pass on, into `passed` (no polylines are built).
  explicit TChartCurve(TWholeChartPoints& passed);
  // The next point of the curve, Γ = re + j·im.
  void Add(float re, float im) {
    if (Map.Whole) {
      // Points in one logical unit share their pixel: only the first counts.
      const QPoint l = GammaToLogical(re, im);
      if (l == LastLogical) return;
      LastLogical = l;
      return AddLogical(l, TPoint{re, im});
    }
    AddDevice(Map.Device(re, im));
  }
  // The next `count` points of the curve, as Add takes them one by one.
  void AddPoints(const TPoint* points, std::size_t count);
  // The points a collecting curve of the whole chart passed on, with its
  // breaks: the same polylines as adding the points it was given (this
  // curve's map must be of the whole chart).
  void AddPassed(const TWholeChartPoints& passed);
  // The next point as a device position.
  void AddDevice(QPointF device) {
    const QPoint pixel = TGammaMap::Pixel(device);
    if (Taken && pixel == TakenPixel) return;
    AddOther(device, pixel);
  }
  // A point with no place: the curve breaks (and its last point is drawn).
  void Gap();
  // The end of the curve.
  void Finish() { Gap(); }

  // Each is drawn as one polyline: pixels, or exact positions.
  std::vector<std::vector<QPoint>> Polylines;
  std::vector<std::vector<QPointF>> PolylinesF;

 private:
  // A point of the whole chart in logical unit l; `gamma` its Γ (drawn at
  // its exact place instead of the unit's with an exact map).
  void AddLogical(QPoint l, TPoint gamma);
  void PassLogical(QPoint l, TPoint gamma);
  // Where a point of the whole chart passed on is placed.
  QPointF PassedDevice(QPoint l, TPoint gamma) const {
    return Map.Exact ? Map.Device(gamma.X, gamma.Y) : Map.FromLogical(l);
  }
  void AddOther(QPointF device, QPoint pixel);
  void Cull(QPoint p, QPointF at, int code);
  void Emit(QPoint p, QPointF at, int code);
  void EndRun(bool curveEnds);
  int OutCode(QPoint p) const {
    return (p.x() < Outside.left() ? 1 : 0) | (p.x() > Outside.right() ? 2 : 0) | (p.y() < Outside.top() ? 4 : 0) |
           (p.y() > Outside.bottom() ? 8 : 0);
  }

  TGammaMap Map;
  bool Exact = false;      // polylines of exact positions
  QRect Outside;           // the client area and a margin no pen reaches past
  QPoint LastLogical{INT_MIN, INT_MIN};
  // The whole chart: the last three logical points passed on (Back[0] the
  // latest) and one held back while it may start a repeat of the last two.
  QPoint Back[3];
  int BackCount = 0;
  bool Held = false;
  QPoint HeldPoint;
  TPoint HeldGamma;
  TWholeChartPoints* Collect = nullptr;  // collecting only
  bool Taken = false;      // a point was taken since the last break:
  QPointF TakenAt;         // its device position
  QPoint TakenPixel;
  bool Skipped = false;    // the points since were left out; the last of them:
  QPoint SkippedPixel;
  QPointF SkippedAt;
  bool Pending = false;    // a point that waits for its successor to decide the culling
  QPoint PendingPixel;
  QPointF PendingAt;
  int PendingCode = 0;
  std::vector<QPoint> Run;    // the polyline being built, its pixels
  std::vector<QPointF> RunF;  // and exact positions
  int RunCode = 0;          // the out code of its last vertex
  bool EndedOnRepeat = false;  // the last segment was a repeat and not drawn:
  QPoint RepeatFrom;
  QPointF RepeatFromAt;
  // Segments drawn (each end packed into 32 bits), by a hash of their ends;
  // a repeat may be missed, and segments reaching far off are not kept.
  std::vector<std::uint64_t> Drawn;
};

// Γ to device pixels and back.
QPointF GammaToDevice(const TSmithCoordinates& c, const TSmithView& v, std::complex<double> gamma);
std::complex<double> DeviceToGamma(const TSmithCoordinates& c, const TSmithView& v, QPointF device);
// Magnified by `factor` about a device point, which keeps its Γ. The zoom is
// held to 1 … kMaxZoom; reaching 1 gives the whole chart again.
TSmithView ZoomAbout(const TSmithCoordinates& c, const TSmithView& v, QPointF device, double factor);
// The dragged device rectangle fills the client area (the longer side of it
// decides); a rectangle narrower than 4 pixels either way leaves the view.
TSmithView ZoomToRect(const TSmithCoordinates& c, const TSmithView& v, QRectF device);
// Moved so that the Γ under device point `from` comes under `to`.
TSmithView Pan(const TSmithCoordinates& c, const TSmithView& v, QPointF from, QPointF to);

// ---- grid circles ----

// A circular arc in logical units, angles in degrees as QPainter::drawArc
// counts them in the logical plane (0 along +x, 90 along −y).
struct TArcF {
  double x = 0, y = 0, r = 0;
  double Start = 0, Span = 360;
  QRectF Box() const { return QRectF(x - r, y - r, 2 * r, 2 * r); }
};
// An arc of the plain grid as it is drawn.
TArcF ToArcF(const TArc& arc);
// The arc mirrored about the vertical diameter (x → −x): the admittance grid
// is the impedance grid turned this way.
TArcF Mirror(const TArcF& arc);

// A circle's radius in pixels from which QPainter's own arcs (four Bézier
// quarters, off by up to 0.03 % of the radius) would stray by a pixel or more.
constexpr double kFlattenRadius = 2000.0;
// The part of the arc that passes through the device rectangle `view`, as
// polylines in device pixels that stay within a quarter pixel of the true
// circle; empty when the arc misses the rectangle. For arcs of a magnified
// chart whose radius reaches kFlattenRadius pixels.
std::vector<QPolygonF> FlattenArc(const TArcF& arc, const QTransform& t, QRectF view);

// The resistance circle r and the two reactance arcs ±x inside the outer
// circle of radius R, exactly (no truncation).
TArcF ResistanceCircle(double R, double r);
std::vector<TArcF> ReactanceArcs(double R, double x);

// The impedance grid: at the whole view the plain grid as it is drawn (the
// integer arcs of SmithGrid), otherwise the same circles exactly. With the
// numbers on, the circles they name that the plain grid lacks are added.
std::vector<TArcF> ImpedanceGrid(int R, bool whole, bool captions);
// The admittance grid: the impedance grid mirrored.
std::vector<TArcF> AdmittanceGrid(int R, bool whole, bool captions);
// Polar grid: circles of |Γ| = 0.2 … 1 and the twelve rays every 30° from the
// centre to the outer circle.
std::vector<TArcF> PolarCircles(double R);
std::vector<QLineF> PolarRays(double R);

// ---- numbers on the grid ----

// Which grid a number belongs to (decides its colour).
enum class TNumberGrid { Impedance, Admittance, Polar };
// Where a number sits relative to its point.
enum class TNumberSide {
  Above,    // centred, just above the point (resistance on the diameter)
  Below,    // centred, just below (conductance on the diameter)
  Inside,   // just inside the outer circle, on the ray through the point (reactance)
  Inside2,  // one text line further in (susceptance, clear of the reactance)
  Outside,  // just outside the outer circle (angles of the polar grid)
  Right,    // to the right of the point, above it (|Γ| of the polar grid)
};
struct TGridNumber {
  std::complex<double> Gamma;  // the point named
  QString Text;
  TNumberGrid Grid;
  TNumberSide Side;
};
// The numbers: resistance circles 0.2, 0.5, 1, 2, 5 on the horizontal
// diameter and reactance arcs ±0.2 … ±5 at the rim; with the admittance grid
// the conductance and susceptance values at their mirrored places; with the
// polar grid |Γ| 0.2 … 1 upward from the centre and the angles at the rim.
std::vector<TGridNumber> GridNumbers(bool admittance, bool polar);
// The device rectangle of a text of the given size placed at device point p
// on `side`; `outward` is the unit vector from the chart's centre to p on the
// screen (for the rim sides).
QRectF NumberBox(QPointF p, QSizeF text, TNumberSide side, QPointF outward);
// A box whose point lies inside the client area is moved to lie wholly in it.
QRectF KeepInside(QRectF box, QPointF point, QSizeF client);

// ---- standing wave ratio circle ----

// The text at the circle of constant |Γ| through the marker: "КСВ = 5.8284",
// "КСВ = ∞" for |Γ| ≥ 1.
QString VswrText(double modul);

// ---- readout ----

// The lines the label-mode readout adds for the selected Γ at the reference
// resistance Rg (ohms) and the data point's frequency (MHz): Z in ohms, Y in
// millisiemens, КСВ with return loss and Q, and the equivalent series element.
std::vector<std::string> GammaReadoutLines(std::complex<double> gamma, double rg, double frequencyMHz);
