/*
 * Reads one reflection coefficient into the Smith-chart quantities, each worked out in double from
 * Γ, Rg and the frequency. The open, short and |Γ| ≥ 1 cases are set explicitly rather than folded
 * into zeros.
 */
#include "calc/GammaReading.h"

#include <cmath>

#include "calc/Conversions.h"
#include "calc/PlotMath.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TGammaReading ReadGamma(std::complex<double> gamma, double rg, double frequencyMHz) {
  TGammaReading r;
  r.Modulus = Modulus(gamma);
  r.Angle = ArgDegrees(gamma);
  const std::complex<double> plus = 1.0 + gamma, minus = 1.0 - gamma;
  // Γ = 1 is the open circuit (Z infinite), Γ = −1 the short (Y infinite).
  r.ZFinite = minus != 0.0;
  r.YFinite = plus != 0.0 && rg != 0.0;
  if (r.ZFinite) r.Z = rg * plus / minus;
  // The factor 1000 gives millisiemens: Γ = 0 with Rg = 50 gives Y = 20.
  if (r.YFinite) r.Y = 1000.0 * minus / (plus * rg);
  r.Vswr = r.Modulus < 1.0 ? VswrOf(r.Modulus) : kInfinity;
  r.ReturnLoss = r.Modulus > 0.0 ? -DecibelOf(r.Modulus) : kInfinity;
  if (!r.ZFinite) {
    r.Q = kNaN;
    return r;
  }
  const double R = std::abs(r.Z.real()), X = r.Z.imag();
  if (R == 0.0)
    r.Q = X == 0.0 ? kNaN : kInfinity;
  else
    r.Q = std::abs(X) / R;
  if (frequencyMHz > 0.0 && X != 0.0) {
    const double omega = 2.0 * kPi * frequencyMHz * 1e6;  // rad/s
    if (X > 0.0) {
      r.Series = TGammaReading::Inductance;
      // Example: X = 62.83 ohms at 100 MHz gives ω ≈ 6.283e8 rad/s and L = 100 nH.
      r.Nanohenry = X / omega * 1e9;
    } else {
      r.Series = TGammaReading::Capacitance;
      r.Picofarad = 1.0 / (omega * -X) * 1e12;
    }
  }
  return r;
}
