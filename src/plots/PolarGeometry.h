// Painting arithmetic of the polar diagram, free of any window: S in the
// complex plane (Re S to the right, Im S upward) on a grid of circles of
// constant |S| and spokes of constant arg S. The chart's logical units are
// those of the Smith chart (S = a + jb at (100·a, 100·b)); the outer circle is
// the full scale, a value of the 1-2-5 series at or above the largest |S| shown.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "plots/SmithGeometry.h"

// The outer circle's |S|: the smallest of …, 0.1, 0.2, 0.5, 1, 2, 5, 10, …
// not below `largest` (the largest |S| shown), at least kPolarMinScale; 1 when
// `largest` is not a finite positive number.
constexpr double kPolarMinScale = 0.1;
double PolarFullScale(double largest);
// The client area holds the outer circle and this much more, for the angle numbers.
constexpr double kPolarMargin = 1.12;

// The |S| of the grid circles, from the centre out, the last the full scale:
// five circles for a full scale of mantissa 1 or 5 (steps of 0.2 and 1),
// four for mantissa 2 (steps of 0.5).
std::vector<double> PolarCircleMagnitudes(double fullScale);
// The spokes' angles, degrees: every 30° from 0 (along +Re S) counter-clockwise.
std::vector<double> PolarSpokeAngles();
// The grid as arcs (circles) and lines (spokes from the centre to the outer circle), logical units.
std::vector<TArcF> PolarGridCircles(double fullScale);
std::vector<QLineF> PolarGridSpokes(double fullScale);

// An angle as the grid names it: −150° … 180° ("0°", "90°", "180°", "-90°").
QString PolarAngleText(double degrees);
// The numbers: each circle's |S| just above its point at 15° (between the
// first two spokes), each spoke's angle just outside the outer circle.
std::vector<TGridNumber> PolarGridNumbers(double fullScale);

// The readout lines of S for element `element` ("S[2.1]"): |S|, arg S in
// degrees (atan2), Re S and Im S, each to 5 significant digits.
std::vector<std::string> PolarReadoutLines(const std::string& element, std::complex<double> s);
