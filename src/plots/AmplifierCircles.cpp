#include "plots/AmplifierCircles.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

#include "text/Format.h"
#include "text/Translate.h"

namespace {

// A Γ-plane circle as device centre and radius (the chart's transforms scale
// both axes alike, so a circle stays a circle, whichever way they turn it).
TAmplifierCircles::TCircle ToDevice(const TGammaCircle& g, TAmplifierCircles::TPlane plane,
                                    const TSmithCoordinates& c, const TSmithView& v) {
  TAmplifierCircles::TCircle out;
  out.Plane = plane;
  out.Centre = GammaToDevice(c, v, g.Centre);
  const QPointF edge = GammaToDevice(c, v, g.Centre + g.Radius);
  out.Radius = std::hypot(edge.x() - out.Centre.x(), edge.y() - out.Centre.y());
  return out;
}

QPainterPath CirclePath(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

// Far beyond any window: circles larger than this (a stability circle close to
// a straight line) are left out rather than handed to the painter.
constexpr double kFarPixels = 1e7;

// The unstable side of a straight boundary on the chart `disc`, and the line
// across the view.
void LineArea(TAmplifierCircles::TStabilityArea& area, const TStabilityBoundary& line, const QPainterPath& disc,
              const TSmithCoordinates& c, const TSmithView& v) {
  area.Kind = TStabilityBoundary::TKind::Line;
  const Complex p = line.Point(), along = line.Direction(), normal = line.Normal;
  if (std::fabs(line.Offset) >= 1.0) {
    // The chart lies on one side: the side of Γ = 0.
    if (line.Offset < 0.0) area.Unstable = disc;
  } else {
    // A quadrangle holding the chart's part beyond the line (|p| < 1, the chart's radius 1).
    QPolygonF side;
    for (const Complex g : {p - 2.0 * along, p + 2.0 * along, p + 2.0 * along + 4.0 * normal, p - 2.0 * along + 4.0 * normal})
      side << GammaToDevice(c, v, g);
    QPainterPath half;
    half.addPolygon(side);
    half.closeSubpath();
    area.Unstable = disc.intersected(half);
  }
  // The line from edge to edge of the view, unless it lies far off.
  const QPointF centre(c.w / 2.0, c.h / 2.0);
  const QPointF at = GammaToDevice(c, v, p), step = GammaToDevice(c, v, p + along) - at;
  const double pixelsPerGamma = std::hypot(step.x(), step.y());
  const double off = std::hypot(at.x() - centre.x(), at.y() - centre.y());
  if (!(pixelsPerGamma > 0.0) || !(off < kFarPixels)) return;
  const double reach = (off + std::hypot(double(c.w), double(c.h))) / pixelsPerGamma;
  area.Line = QLineF(GammaToDevice(c, v, p - reach * along), GammaToDevice(c, v, p + reach * along));
}

// A stability circle too large to draw, as its tangent at the point nearest
// Γ = 0 (within the chart it departs from the circle by less than a pixel's
// worth), with the unstable side the circle's.
TStabilityBoundary TangentOf(const TStabilityCircle& circle) {
  TStabilityBoundary line;
  line.Kind = TStabilityBoundary::TKind::Line;
  const Complex centre = circle.Circle.Centre;
  const Complex u = std::abs(centre) > 0.0 ? -centre / std::abs(centre) : Complex(1.0, 0.0);
  const Complex touch = centre + circle.Circle.Radius * u;  // its outward normal there is u
  line.Normal = circle.StableInside ? u : -u;
  line.Offset = (std::conj(line.Normal) * touch).real();
  return line;
}

// "Re Γ", "−0.6·Re Γ + 0.8·Im Γ": a coefficient of ±1 written as the sign only.
std::string Term(double a, const char* name, bool first) {
  std::string out = a < 0.0 ? (first ? "−" : " − ") : (first ? "" : " + ");
  const double m = std::fabs(a);
  if (std::fabs(m - 1.0) > 1e-12) out += Gcvt(m, 4) + "·";
  return out + name;
}

// The line's readout: its equation in Re Γ and Im Γ and the unstable side.
std::string LineText(const TStabilityBoundary& line) {
  constexpr double kTiny = 1e-12;
  const double a = line.Normal.real(), b = line.Normal.imag();
  std::string lhs, relation = ">";
  double value = line.Offset;
  if (std::fabs(b) < kTiny || std::fabs(a) < kTiny) {
    // One of Re Γ, Im Γ alone: solved for it.
    const bool re = std::fabs(b) < kTiny;
    const double k = re ? a : b;
    lhs = re ? "Re Γ" : "Im Γ";
    value = line.Offset / k;
    relation = k > 0.0 ? ">" : "<";
  } else {
    lhs = Term(a, "Re Γ", true) + Term(b, "Im Γ", false);
  }
  const std::string v = Gcvt(value, 4);
  return Sprintf(Tr(": прямая %s = %s, неустойчиво при %s %s %s"), lhs.c_str(), v.c_str(), lhs.c_str(),
                 relation.c_str(), v.c_str());
}

std::string GammaText(Complex g) {
  return Gcvt(std::abs(g), 4) + "∠" + Gcvt(std::arg(g) * 180.0 / 3.141592653589793, 4) + "°";
}

}  // namespace

std::string ReadoutValue(double v) {
  if (std::isnan(v)) return "—";
  if (std::isinf(v)) return v > 0 ? "∞" : "−∞";
  return Gcvt(v, 5);
}

TAmplifierCircles AmplifierCircles(const Matrix2& s, const TAmplifierCircleOptions& options,
                                   const TSmithCoordinates& c, const TSmithView& v) {
  TAmplifierCircles out;
  const TGammaCircle chart{{0.0, 0.0}, 1.0};
  const QPainterPath disc = [&] {
    const TAmplifierCircles::TCircle d = ToDevice(chart, TAmplifierCircles::Source, c, v);
    return CirclePath(d.Centre, d.Radius);
  }();
  if (options.Stability) {
    using K = TStabilityBoundary::TKind;
    const std::pair<TStabilityBoundary, TAmplifierCircles::TPlane> boundaries[] = {
        {SourceStabilityBoundary(s), TAmplifierCircles::Source}, {LoadStabilityBoundary(s), TAmplifierCircles::Load}};
    for (const auto& [boundary, plane] : boundaries) {
      TAmplifierCircles::TStabilityArea area;
      area.Circle.Plane = plane;
      area.Kind = boundary.Kind;
      switch (boundary.Kind) {
        case K::AllStable: continue;
        case K::AllUnstable: area.Unstable = disc; break;
        case K::Line: LineArea(area, boundary, disc, c, v); break;
        case K::Circle: {
          const TStabilityCircle& circle = boundary.Circle;
          if (!circle.Circle.IsDrawable()) continue;
          area.Circle = ToDevice(circle.Circle, plane, c, v);
          if (!(area.Circle.Radius < kFarPixels)) {
            LineArea(area, TangentOf(circle), disc, c, v);
            break;
          }
          const QPainterPath inside = CirclePath(area.Circle.Centre, area.Circle.Radius);
          area.Unstable = circle.StableInside ? disc.subtracted(inside) : disc.intersected(inside);
          break;
        }
      }
      out.Stability.push_back(area);
    }
  }
  if (options.Gain && options.StepDb > 0.0) {
    const TStability st = StabilityOf(s);
    const double gmaxDb = DecibelOfPower(st.Gmax);
    for (int k = 1; k <= options.Steps && std::isfinite(gmaxDb); ++k) {
      const double db = gmaxDb - k * options.StepDb;
      const double gain = std::pow(10.0, db / 10.0);
      const std::pair<TGammaCircle, TAmplifierCircles::TPlane> circles[] = {
          {AvailableGainCircle(s, gain), TAmplifierCircles::Source},
          {OperatingGainCircle(s, gain), TAmplifierCircles::Load}};
      for (const auto& [circle, plane] : circles) {
        if (!circle.IsDrawable()) continue;
        TAmplifierCircles::TCircle d = ToDevice(circle, plane, c, v);
        if (!(d.Radius < kFarPixels)) continue;
        d.GainDb = db;
        out.Gain.push_back(d);
      }
    }
    Complex gs, gl;
    if (OptimumMatch(s, gs, gl)) {
      out.Optimum.push_back({TAmplifierCircles::Source, GammaToDevice(c, v, gs), gs});
      out.Optimum.push_back({TAmplifierCircles::Load, GammaToDevice(c, v, gl), gl});
    }
  }
  return out;
}

QStringList AmplifierCircleLines(const Matrix2& s, const TAmplifierCircleOptions& options, double frequencyMHz) {
  QStringList lines;
  const TStability st = StabilityOf(s);
  lines << QString::fromStdString(Sprintf("f = %.3f MHz: K = ", frequencyMHz) + ReadoutValue(st.K) +
                                  ", μ = " + ReadoutValue(st.Mu) + ", μ′ = " + ReadoutValue(st.MuPrime) +
                                  Tr(st.Unconditional ? N_(", безусловно устойчив") : N_(", потенциально неустойчив")));
  if (options.Stability) {
    using K = TStabilityBoundary::TKind;
    for (const auto& [boundary, name] : {std::pair{SourceStabilityBoundary(s), N_("Круг устойчивости источника")},
                                         std::pair{LoadStabilityBoundary(s), N_("Круг устойчивости нагрузки")}}) {
      const TStabilityCircle& circle = boundary.Circle;
      std::string text = Tr(name);
      if (boundary.Kind == K::AllStable || (boundary.Kind == K::Circle && !circle.Circle.IsDrawable()))
        text += Tr(": нет, вся диаграмма устойчива");
      else if (boundary.Kind == K::AllUnstable)
        text += Tr(": нет, вся диаграмма неустойчива");
      else if (boundary.Kind == K::Line)
        text += LineText(boundary);
      else
        text += std::string(Tr(": центр ")) + GammaText(circle.Circle.Centre) + Tr(", радиус ") +
                Gcvt(circle.Circle.Radius, 4) +
                Tr(circle.StableInside ? N_(", устойчиво внутри") : N_(", устойчиво снаружи"));
      lines << QString::fromStdString(text);
    }
  }
  if (options.Gain) {
    lines << QString::fromStdString(std::string("Gmax = ") + ReadoutValue(DecibelOfPower(st.Gmax)) + Tr(" дБ (") +
                                    (st.GmaxIsMag ? "MAG" : "MSG") + Tr("); круги усиления через ") +
                                    Gcvt(options.StepDb, 3) + Tr(" дБ ниже Gmax"));
    Complex gs, gl;
    if (OptimumMatch(s, gs, gl))
      lines << QString::fromStdString("Γs,opt = " + GammaText(gs) + ", ΓL,opt = " + GammaText(gl));
  }
  return lines;
}

void PaintStabilityArea(QPainter& dc, const TAmplifierCircles::TStabilityArea& area, const QColor& colour) {
  const bool source = area.Circle.Plane == TAmplifierCircles::Source;
  dc.save();
  dc.setPen(Qt::NoPen);
  dc.setBrush(QBrush(colour, source ? Qt::BDiagPattern : Qt::FDiagPattern));
  dc.drawPath(area.Unstable);
  dc.setBrush(Qt::NoBrush);
  QPen pen(colour, 0);
  pen.setCosmetic(true);
  dc.setPen(pen);
  if (area.Kind == TStabilityBoundary::TKind::Circle)
    dc.drawEllipse(area.Circle.Centre, area.Circle.Radius, area.Circle.Radius);
  else if (area.Kind == TStabilityBoundary::TKind::Line && !area.Line.isNull())
    dc.drawLine(area.Line);
  dc.restore();
}
