// Painting arithmetic of the amplifier circles on the Smith chart, free of any
// window: the source and load stability circles with the part of the chart
// on their unstable side, the available-gain (source plane) and operating
// power gain (load plane) circles a few dB below Gmax, and the simultaneous
// conjugate match Γ_S,opt, Γ_L,opt, all in device pixels of a chart view.
// Both planes are drawn on the one chart, each Γ where the chart draws that Γ.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <string>
#include <vector>

#include "calc/Stability.h"
#include "plots/SmithGeometry.h"

class QPainter;

struct TAmplifierCircles {
  enum TPlane { Source, Load };
  struct TCircle {
    TPlane Plane = Source;
    QPointF Centre;      // device pixels
    double Radius = 0;   // device pixels
    double GainDb = 0;   // gain circles: the circle's gain, dB
  };
  struct TStabilityArea {
    // What bounds the unstable side: a circle, a straight line (also a circle
    // too large to draw, by its tangent nearest the chart's centre), or
    // nothing where the whole plane is unstable.
    TStabilityBoundary::TKind Kind = TStabilityBoundary::TKind::Circle;
    TCircle Circle;  // Kind Circle; Circle.Plane is the plane of every kind
    QLineF Line;     // Kind Line: across the view, device pixels; null where it lies far off
    // The part of the chart (|Γ| ≤ 1) on the unstable side, device pixels;
    // empty where the whole chart is stable.
    QPainterPath Unstable;
  };
  // Source, then load; a plane that is stable everywhere has none.
  std::vector<TStabilityArea> Stability;
  std::vector<TCircle> Gain;          // per step: source, then load
  struct TMatchPoint {
    TPlane Plane = Source;
    QPointF Device;
    Complex Gamma;
  };
  std::vector<TMatchPoint> Optimum;        // Γ_S,opt and Γ_L,opt where K > 1
};

// What is asked for: the stability circles, the gain circles at Gmax − step,
// Gmax − 2·step, Gmax − 3·step dB (steps of `stepDb` > 0).
struct TAmplifierCircleOptions {
  bool Stability = false;
  bool Gain = false;
  double StepDb = 1.0;
  int Steps = 3;
};

// The circles of the two-port line `s` on a chart of coordinates `c` and view
// `v`. A gain circle whose radius or centre is not finite (above the maximum)
// is left out; a stability boundary that is a straight line is drawn as one.
TAmplifierCircles AmplifierCircles(const Matrix2& s, const TAmplifierCircleOptions& options,
                                   const TSmithCoordinates& c, const TSmithView& v);

// One stability area painted: the unstable part of the chart hatched in
// `colour` (one hatch direction per plane), the circle or line solid.
void PaintStabilityArea(QPainter& dc, const TAmplifierCircles::TStabilityArea& area, const QColor& colour);

// The lines that tell what the circles show at frequency f (MHz): the
// stability figures, which side is stable, the gain of each circle and the
// optimum Γ.
QStringList AmplifierCircleLines(const Matrix2& s, const TAmplifierCircleOptions& options, double frequencyMHz);

// A value as a readout shows it: 5 significant digits, "∞" or "−∞" for an
// infinite one, "—" for none.
std::string ReadoutValue(double v);
