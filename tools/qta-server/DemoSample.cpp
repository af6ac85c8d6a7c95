#include "DemoSample.h"

#include <cmath>
#include <complex>
#include <numbers>

TData DemoTwoPort(int variant) {
  using cd = std::complex<double>;
  const double z0 = 50.0;                            // ohms
  const double arm = 10.0;                           // each series arm, ohms
  const double r = 5.0;                              // shunt branch resistance, ohms
  const double l = 20e-9;                            // shunt branch inductance, henry
  const double f0 = (1000.0 + 100.0 * variant) * 1e6;  // notch, Hz
  const double c = 1.0 / (std::pow(2.0 * std::numbers::pi * f0, 2) * l);  // farad
  TData data(4, static_cast<float>(z0));
  const int lines = 101;
  for (int i = 0; i < lines; ++i) {
    const double fMHz = 500.0 + 10.0 * i;
    const double w = 2.0 * std::numbers::pi * fMHz * 1e6;
    const cd shunt(r, w * l - 1.0 / (w * c));
    // Z of the T network: Z11 = Z22 = arm + shunt, Z12 = Z21 = shunt.
    const cd z11 = arm + shunt, z12 = shunt;
    // S = (Z - Z0·1)(Z + Z0·1)^-1 for the symmetric 2x2 matrix.
    const cd a11 = z11 - z0, b11 = z11 + z0;
    const cd det = b11 * b11 - z12 * z12;
    const cd s11 = (a11 * b11 - z12 * z12) / det;
    const cd s12 = (z12 * b11 - a11 * z12) / det;
    data.AddFrequency(static_cast<float>(fMHz), s11, s12, s12, s11);
  }
  data.CountFrequency = lines;
  return data;
}
