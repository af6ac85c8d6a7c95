// What a reflection coefficient Γ reads as on the Smith chart at a reference
// resistance Rg (ohms) and a frequency (MHz): impedance, admittance, standing
// wave ratio, return loss, quality factor and the equivalent series element.
// Pure functions; the infinite cases (open, short, |Γ| ≥ 1) are spelled out
// instead of being folded into zeros as the table's conversions do.
#pragma once

#include <complex>
#include <limits>

struct TGammaReading {
  double Modulus = 0.0;    // |Γ|
  double Angle = 0.0;    // arg Γ in degrees, atan2(Im, Re)
  // Z = Rg·(1 + Γ)/(1 − Γ) in ohms; not finite (ZFinite false) at Γ = 1.
  std::complex<double> Z;
  bool ZFinite = true;
  // Y = (1 − Γ)/((1 + Γ)·Rg) in millisiemens; not finite (YFinite false) at Γ = −1.
  std::complex<double> Y;
  bool YFinite = true;
  // (1 + |Γ|)/(1 − |Γ|); +∞ for |Γ| ≥ 1 (no standing wave ratio exists there).
  double Vswr = 1.0;
  // −20·log10 |Γ| in dB; +∞ at Γ = 0.
  double ReturnLoss = std::numeric_limits<double>::infinity();
  // |X| / |R|; +∞ for a pure reactance, NaN where it means nothing (Z infinite
  // or zero).
  double Q = 0.0;
  // The series element that has the reactance X at the frequency: an
  // inductance for X > 0, a capacitance for X < 0, none for X = 0, an infinite
  // Z or a frequency that is not positive.
  enum TSeries { None, Inductance, Capacitance } Series = None;
  double Nanohenry = 0.0;   // L = X / (2π f)
  double Picofarad = 0.0;   // C = 1 / (2π f |X|)
};

TGammaReading ReadGamma(std::complex<double> gamma, double rg, double frequencyMHz);
