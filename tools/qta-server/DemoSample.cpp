#include "DemoSample.h"

#include <cmath>
#include <complex>
#include <numbers>

TData DemoTwoPort(int variant) {
  const double z0 = 50.0;              // ohms
  const double r = 5.0;                // ohms
  const double l = 200e-9;             // henry
  const double f0 = (100.0 + 10.0 * variant) * 1e6;  // resonance, Hz
  const double c = 1.0 / (std::pow(2.0 * std::numbers::pi * f0, 2) * l);  // farad
  TData data(4, static_cast<float>(z0));
  const int lines = 41;
  for (int i = 0; i < lines; ++i) {
    const double fMHz = 50.0 + 2.5 * i;
    const double w = 2.0 * std::numbers::pi * fMHz * 1e6;
    // A series impedance Z between the ports: S11 = S22 = Z / (Z + 2 Z0),
    // S12 = S21 = 2 Z0 / (Z + 2 Z0).
    const std::complex<double> z(r, w * l - 1.0 / (w * c));
    const std::complex<double> s11 = z / (z + 2.0 * z0);
    const std::complex<double> s21 = 2.0 * z0 / (z + 2.0 * z0);
    data.AddFrequence(static_cast<float>(fMHz), s11, s21, s21, s11);
  }
  data.CountFrequence = lines;
  return data;
}
