/*
 * Works out the polar diagram's grid in logical units: the full scale from the largest |S|, the
 * circles and spokes under it, their labels, and the readout lines of one S. Every function is
 * free of state. The circles, spokes and numbers are all derived from one full scale through
 * PolarCircleMagnitudes and PolarSpokeAngles, so the grid and its labels stay in step.
 */
#include "plots/PolarGeometry.h"

#include <cmath>

#include "text/Format.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kSpokeStep = 30.0;
// The circles' numbers stand on this ray, degrees: between two spokes, clear of the angles at the rim.
constexpr double kNumberRay = 15.0;
}  // namespace

double PolarFullScale(double largest) {
  // The negated comparison also catches NaN, so NaN, infinities, zero and negatives all give 1.
  if (!std::isfinite(largest) || !(largest > 0.0)) return 1.0;
  if (largest <= kPolarMinScale) return kPolarMinScale;
  // The power of ten at or below `largest` is the first decade tried. For example, 0.37 gives
  // decade 0.1, and of 0.1, 0.2 and 0.5 the first not below it is 0.5. For 7, the values 1, 2 and
  // 5 all fail, and the next decade gives 10.
  double decade = std::pow(10.0, std::floor(std::log10(largest)));
  // A value a rounding step of the stored single-precision samples above a
  // series value still counts as that value.
  const double tolerance = 1e-6;
  // The tolerance keeps a value such as 2.0000001 at 2 rather than 5.
  for (;; decade *= 10.0)
    for (double mantissa : {1.0, 2.0, 5.0})
      if (largest <= mantissa * decade * (1.0 + tolerance)) return mantissa * decade;
}

std::vector<double> PolarCircleMagnitudes(double fullScale) {
  // The 1e-9 keeps an exact power of ten in its own decade when log10 comes out a hair under the
  // whole number. For example, 0.5 gives decade 0.1, mantissa 5 and five circles 0.1 … 0.5, while
  // 2 gives mantissa 2 and the circles 0.5, 1, 1.5, 2.
  const double decade = std::pow(10.0, std::floor(std::log10(fullScale) + 1e-9));
  const int mantissa = int(std::lround(fullScale / decade));
  const int circles = mantissa == 2 ? 4 : 5;
  std::vector<double> magnitudes;
  for (int k = 1; k <= circles; ++k) magnitudes.push_back(fullScale * k / circles);
  return magnitudes;
}

std::vector<double> PolarSpokeAngles() {
  std::vector<double> angles;
  for (double a = 0.0; a < 360.0; a += kSpokeStep) angles.push_back(a);
  return angles;
}

std::vector<TArcF> PolarGridCircles(double fullScale) {
  std::vector<TArcF> circles;
  for (double m : PolarCircleMagnitudes(fullScale)) circles.push_back({0.0, 0.0, kGammaUnits * m, 0.0, 360.0});
  return circles;
}

std::vector<QLineF> PolarGridSpokes(double fullScale) {
  std::vector<QLineF> spokes;
  const double r = kGammaUnits * fullScale;
  for (double a : PolarSpokeAngles())
    spokes.emplace_back(QPointF(0, 0), QPointF(r * std::cos(a / kRadToDeg), r * std::sin(a / kRadToDeg)));
  return spokes;
}

QString PolarAngleText(double degrees) {
  // fmod keeps the sign of its input, so the two shifts are both needed: 270 becomes -90, -270
  // becomes 90, and -180 becomes 180.
  double a = std::fmod(degrees, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a <= -180.0) a += 360.0;
  return QString::number(std::lround(a)) + QStringLiteral("°");
}

std::vector<TGridNumber> PolarGridNumbers(double fullScale) {
  std::vector<TGridNumber> numbers;
  // Circle labels stand at radius m on the 15° ray; spoke labels stand on the outer circle at each
  // spoke's angle.
  for (double m : PolarCircleMagnitudes(fullScale))
    numbers.push_back({std::polar(m, kNumberRay / kRadToDeg), QString::fromStdString(Gcvt(m, 3)), TNumberGrid::Polar,
                       TNumberSide::Above});
  for (double a : PolarSpokeAngles())
    numbers.push_back({std::polar(fullScale, a / kRadToDeg), PolarAngleText(a), TNumberGrid::Polar,
                       TNumberSide::Outside});
  return numbers;
}

std::vector<std::string> PolarReadoutLines(const std::string& element, std::complex<double> s) {
  const double modul = std::abs(s);
  const double angle = std::atan2(s.imag(), s.real()) * kRadToDeg;
  return {"|" + element + "| = " + Gcvt(modul, 5), "arg " + element + " = " + Gcvt(angle, 5) + "°",
          "Re " + element + " = " + Gcvt(s.real(), 5), "Im " + element + " = " + Gcvt(s.imag(), 5)};
}
