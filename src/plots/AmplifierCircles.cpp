#include "plots/AmplifierCircles.h"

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
    const std::pair<TStabilityCircle, TAmplifierCircles::TPlane> circles[] = {
        {SourceStabilityCircle(s), TAmplifierCircles::Source}, {LoadStabilityCircle(s), TAmplifierCircles::Load}};
    for (const auto& [circle, plane] : circles) {
      if (!circle.Circle.IsDrawable() || circle.Circle.Radius == 0.0) continue;
      TAmplifierCircles::TStabilityArea area;
      area.Circle = ToDevice(circle.Circle, plane, c, v);
      if (!(area.Circle.Radius < kFarPixels)) continue;
      const QPainterPath inside = CirclePath(area.Circle.Centre, area.Circle.Radius);
      area.Unstable = circle.StableInside ? disc.subtracted(inside) : disc.intersected(inside);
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
    for (const auto& [circle, name] : {std::pair{SourceStabilityCircle(s), N_("Круг устойчивости источника")},
                                       std::pair{LoadStabilityCircle(s), N_("Круг устойчивости нагрузки")}}) {
      if (!circle.Circle.IsDrawable() || circle.Circle.Radius == 0.0) {
        lines << QString::fromStdString(std::string(Tr(name)) + Tr(": нет, вся диаграмма устойчива"));
        continue;
      }
      lines << QString::fromStdString(std::string(Tr(name)) + Tr(": центр ") +
                                      GammaText(circle.Circle.Centre) + Tr(", радиус ") + Gcvt(circle.Circle.Radius, 4) +
                                      Tr(circle.StableInside ? N_(", устойчиво внутри") : N_(", устойчиво снаружи")));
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
