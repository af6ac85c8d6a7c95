// Noise of a two-port against the source it is driven from: the noise
// factor for any source reflection, the circles of constant noise figure on
// the Γ plane, and noise parameters between the measured lines. Pure
// functions in double.
//
// Conventions, once for the whole family:
// - A noise line is a TNoisePoint (data/Data.h): frequency in Hz, NFmin in dB,
//   |Γopt| and arg Γopt in degrees, Rn in ohms, Γopt referred to a real
//   reference resistance R (ohms, the data set's Rg), which every function
//   takes as `r`.
// - Γs is the reflection coefficient the source presents to port 1 at R.
//   Noise factors F are power ratios (F ≥ 1 for a passive source); the noise
//   figure is NF = 10·log₁₀ F in dB. Fmin = 10^(NFmin/10), rn = Rn/R.
// - F(Γs) = Fmin + 4·rn·|Γs − Γopt|² / ((1 − |Γs|²)·|1 + Γopt|²). It exists
//   for |Γs| < 1 and Γopt ≠ −1 only; elsewhere the answer is none.
// - A noise circle is the set of Γs with one noise figure NF ≥ NFmin:
//   N = (F − Fmin)·|1 + Γopt|² / (4·rn), centre Γopt / (N + 1), radius
//   √(N·(N + 1 − |Γopt|²)) / (N + 1). NF = NFmin is the point Γopt (radius 0);
//   below NFmin, with rn = 0 (F is Fmin for every source) or Γopt = −1 there
//   is none.
// - Between two noise lines the noise is interpolated as the two-port's noise
//   correlation matrix in chain (ABCD) form, linearly in frequency, element by
//   element, not NFmin, Γopt and Rn one by one:
//     C_A = 2kT₀·[[Rn, (Fmin − 1)/2 − Rn·Yopt*], [(Fmin − 1)/2 − Rn·Yopt, Rn·|Yopt|²]]
//   with Yopt = (1 − Γopt) / ((1 + Γopt)·R) (the common factor 2kT₀ is left
//   out). Back from C_A: Rn = C11, Bopt = Im C12 / C11,
//   Gopt = √(C22/C11 − Bopt²), Fmin = 1 + 2·(Re C12 + C11·Gopt), and Γopt from
//   Yopt at R. Matrices of physical noise form a convex cone, so the
//   interpolated one is physical too (the root is clamped at 0 against
//   rounding). Where Rn is 0 at the interpolated frequency Γopt means nothing
//   and is given as 0. A line with Γopt = −1 (Yopt infinite) cannot be
//   interpolated from: none.
// - The noise lines are taken in rising frequency. Nothing is extrapolated: a
//   frequency below the first or above the last noise line has none. At the
//   frequency of a line the result is that line's values (through the matrix
//   and back, so to rounding).
#pragma once

#include <optional>
#include <vector>

#include "calc/Conversions.h"
#include "data/Data.h"

// Γopt of a noise line as a complex number (whole quarter turns exact).
Complex GammaOpt(const TNoisePoint& noise);
// Noise factor F (linear) of the two-port driven from Γs; none for |Γs| ≥ 1,
// Γopt = −1 or r ≤ 0.
std::optional<double> NoiseFactor(const TNoisePoint& noise, double r, Complex gammaS);
// Noise figure NF (dB) of the same; none likewise.
std::optional<double> NoiseFigureDb(const TNoisePoint& noise, double r, Complex gammaS);

struct TNoiseCircle {
  Complex Centre;     // on the Γ plane at R
  double Radius = 0;  // in units of |Γ|
};
// The circle of noise figure `nfDb` (dB); none below NFmin, with Rn = 0,
// Γopt = −1 or r ≤ 0.
std::optional<TNoiseCircle> NoiseCircle(const TNoisePoint& noise, double r, double nfDb);

// The noise correlation matrix in chain form, divided by 2kT₀: C11 in ohms,
// C12 and C21 plain numbers, C22 in siemens (Matrix2 order 11, 12, 21, 22).
// None for Γopt = −1 or r ≤ 0.
std::optional<Matrix2> NoiseCorrelation(const TNoisePoint& noise, double r);
// The noise parameters of a correlation matrix (the frequency is `hz`).
TNoisePoint NoiseFromCorrelation(const Matrix2& c, double r, double hz);
// The noise parameters at `hz` interpolated between the lines of `noise`
// (rising frequency); none outside the band they span, with no lines, or
// where a neighbouring line cannot be interpolated from.
std::optional<TNoisePoint> InterpolateNoise(const std::vector<TNoisePoint>& noise, double r, double hz);

// NF (dB) with the source at the reference (Γs = 0), one per noise line:
// NFmin + the excess 4·rn·|Γopt|² / |1 + Γopt|²; NaN where Γopt = −1.
std::vector<double> NoiseFigureAtReference(const std::vector<TNoisePoint>& noise, double r);

// Available gain of a two-port S (Stability.h's conventions) from a source Γs:
// G_A = |S21|²·(1 − |Γs|²) / (|1 − S11·Γs|²·(1 − |Γout|²)),
// Γout = S22 + S12·S21·Γs / (1 − S11·Γs); linear. What a source placed for the
// lowest noise gives up is this against the largest gain at that line.
double AvailableGain(const Matrix2& s, Complex gammaS);
