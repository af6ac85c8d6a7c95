// Figures of merit of an amplifier two-port from its S matrix on one
// frequency line: stability factors, the largest gains and the circles of
// the Smith chart that go with them. Pure functions in double.
//
// Conventions, once for the whole family:
// - S is the matrix of one line in element order 0 = S11, 1 = S12, 2 = S21,
//   3 = S22 (Matrix2), at the data set's reference resistance; Γ_S is the
//   reflection coefficient the source presents to port 1, Γ_L the load's at
//   port 2, both at that resistance.
// - Δ = S11·S22 − S12·S21 is the complex determinant; wherever a formula
//   uses Δ it is this complex value, never |Δ|.
// - Gains are power ratios (linear); DecibelOfPower gives 10·log₁₀ of them.
// - Nothing is reported: a value with no finite result is what IEEE double
//   arithmetic gives. With S12·S21 = 0 the stability factor K is +∞ (−∞ if
//   its numerator is negative), and with S12 = 0 the maximum stable gain is
//   +∞: both are held as infinities, never as large numbers. A value that
//   does not exist at that line (MAG below K = 1, U of a lossless reciprocal
//   two-port, a circle of a gain above the maximum) is NaN.
// - K² − 1 < 0 never reaches a square root: every root is taken of a
//   quantity that is non-negative where it is used (clamped at 0 against
//   rounding).
// - |S| ≥ 1 is allowed everywhere and gives what the formulas give.
#pragma once

#include <complex>
#include <vector>

#include "calc/Conversions.h"
#include "data/Data.h"

// Everything said about one line.
struct TStability {
  Complex Delta;            // S11·S22 − S12·S21
  double DeltaModulus = 0.0;  // |Δ|
  // Rollett: K = (1 − |S11|² − |S22|² + |Δ|²) / (2·|S12·S21|).
  double K = 0.0;
  // B1 = 1 + |S11|² − |S22|² − |Δ|².
  double B1 = 0.0;
  // Edwards–Sinsky, distance from the centre of the chart to the nearest
  // unstable Γ: μ = (1 − |S11|²) / (|S22 − Δ·conj(S11)| + |S12·S21|) in the
  // load plane, μ′ = (1 − |S22|²) / (|S11 − Δ·conj(S22)| + |S12·S21|) in the
  // source plane. Unconditionally stable exactly where μ > 1.
  double Mu = 0.0;
  double MuPrime = 0.0;
  // Maximum stable gain |S21| / |S12|: +∞ for S12 = 0 (NaN when S21 = 0 too).
  double Msg = 0.0;
  // Maximum available gain MSG·(K − √(K² − 1)), worked out as
  // 2·|S21|² / (N + √(N² − 4·|S12·S21|²)) with N = 2·K·|S12·S21| (finite at
  // S12 = 0, where it is the unilateral |S21|² / ((1 − |S11|²)(1 − |S22|²)));
  // NaN unless K ≥ 1 and B1 > 0.
  double Mag = 0.0;
  // Unconditionally stable: K > 1 and |Δ| < 1.
  bool Unconditional = false;
  // Gmax: MAG where unconditionally stable, MSG elsewhere; GmaxIsMag says which.
  double Gmax = 0.0;
  bool GmaxIsMag = false;
  // Mason's unilateral gain U = |S21/S12 − 1|² / (2·K·|S21/S12| − 2·Re(S21/S12)),
  // worked out as |S21 − S12|² / (N − 2·Re(S21·conj(S12))): finite at S12 = 0,
  // 0 for a reciprocal two-port, NaN for a lossless reciprocal one.
  double U = 0.0;
  // Transducer gain with source and load at the reference resistance, |S21|².
  double S21Squared = 0.0;
};

TStability StabilityOf(const Matrix2& s);

// 10·log₁₀ of a power ratio: +∞ for +∞, −∞ for 0, NaN for a negative ratio or NaN.
double DecibelOfPower(double ratio);

// One figure of a line as the amplifier plots show it: the stability figures
// as they are, the gains in dB. MagDb is Gmax where it is MAG and NaN
// elsewhere, MsgDb Gmax where it is MSG and NaN elsewhere (the one curve
// Gmax in two pieces).
enum class TAmplifierFigure { K, Mu, MuPrime, DeltaModulus, B1, MagDb, MsgDb, UDb, S21Db };
double AmplifierFigure(const TStability& st, TAmplifierFigure figure);

// A circle of the Γ plane (centre and radius in units of |Γ|). A circle whose
// radius is not finite (a stability circle that is a straight line, |S22| = |Δ|
// for the load circle) or NaN is not drawn.
struct TGammaCircle {
  Complex Centre;
  double Radius = 0.0;
  bool IsDrawable() const {
    return std::isfinite(Centre.real()) && std::isfinite(Centre.imag()) && std::isfinite(Radius) && Radius >= 0.0;
  }
};

// A stability circle: the Γ on it give |Γ_in| = 1 (load plane) or
// |Γ_out| = 1 (source plane). StableInside tells which side holds the
// stable Γ: decided at Γ = 0, which is stable where |S11| < 1 (load plane)
// or |S22| < 1 (source plane).
struct TStabilityCircle {
  TGammaCircle Circle;
  bool StableInside = false;
};
// Load plane: C_L = conj(S22 − Δ·conj(S11)) / (|S22|² − |Δ|²),
// r_L = |S12·S21| / | |S22|² − |Δ|² |.
TStabilityCircle LoadStabilityCircle(const Matrix2& s);
// Source plane: C_S = conj(S11 − Δ·conj(S22)) / (|S11|² − |Δ|²),
// r_S = |S12·S21| / | |S11|² − |Δ|² |.
TStabilityCircle SourceStabilityCircle(const Matrix2& s);
// Whether Γ (in that plane) lies on the stable side of the circle; with a
// circle that is not drawable, whether Γ = 0 side holds, i.e. |S11| < 1
// (load plane) or |S22| < 1 (source plane).
bool IsStableSide(const TStabilityCircle& circle, Complex gamma);

// The border between the stable and the unstable Γ of one plane, whatever
// its shape. In the load plane the unstable Γ_L are those with |Γ_in| > 1,
// that is f(Γ) < 0 for
//   f(Γ) = D·|Γ|² − 2·Re(C·Γ) + (1 − |S11|²),  D = |S22|² − |Δ|²,  C = S22 − Δ·conj(S11)
// (|S11 − Δ·Γ|² − |1 − S22·Γ|² = −f(Γ)); the source plane exchanges S11 and S22.
// - D ≠ 0 and S12·S21 ≠ 0: a circle (the stability circle above), with the
//   stable Γ inside where D < 0.
// - D = 0, C ≠ 0: the straight line Re(conj(Normal)·Γ) = Offset, Normal a unit
//   vector pointing into the unstable half-plane (Re(conj(Normal)·Γ) > Offset).
//   Offset ≥ 0 where Γ = 0 is stable (|S11| ≤ 1): Offset = (1 − |S11|²) / (2·|C|),
//   Normal = conj(C) / |C|. Example: S11 = 0, S12 = 0.8, S21 = 1, S22 = 0.8 gives
//   Re Γ_L = 0.625, unstable to the right.
// - S12·S21 = 0 with D ≠ 0, or D = 0 and C = 0: f keeps one sign over the plane
//   (it vanishes at one point at most): the whole plane is stable where f ≥ 0
//   (D > 0, or 1 − |S11|² ≥ 0 when D = C = 0) and unstable otherwise. Example:
//   S12 = 0 with |S11| = 1.5: |Γ_in| = 1.5 whatever the load, all unstable.
struct TStabilityBoundary {
  enum class TKind { Circle, Line, AllStable, AllUnstable };
  TKind Kind = TKind::AllStable;
  TStabilityCircle Circle;  // Kind Circle
  Complex Normal;           // Kind Line: unit normal towards the unstable side
  double Offset = 0.0;      // Kind Line: Re(conj(Normal)·Γ) on the line
  // Kind Line: the Γ of the line nearest Γ = 0, and a unit vector along it.
  Complex Point() const { return Offset * Normal; }
  Complex Direction() const { return Normal * Complex(0.0, 1.0); }
};
TStabilityBoundary LoadStabilityBoundary(const Matrix2& s);
TStabilityBoundary SourceStabilityBoundary(const Matrix2& s);
// Whether Γ lies strictly on the unstable side (f(Γ) < 0 in exact terms of the
// boundary's own description; a Γ on the boundary is stable).
bool IsUnstable(const TStabilityBoundary& boundary, Complex gamma);

// Constant-gain circles for a power ratio `gain` (linear). With g = gain / |S21|²:
// available gain, source plane: C = g·conj(C1) / (1 + g·(|S11|² − |Δ|²)),
//   r = √(1 − 2K·|S12·S21|·g + |S12·S21|²·g²) / |1 + g·(|S11|² − |Δ|²)|,
//   C1 = S11 − Δ·conj(S22);
// operating power gain, load plane: the same with S11 and S22 exchanged.
// NaN radius (not drawable) where the gain is not reached (negative radicand)
// or |S21| = 0.
TGammaCircle AvailableGainCircle(const Matrix2& s, double gain);
TGammaCircle OperatingGainCircle(const Matrix2& s, double gain);

// Simultaneous conjugate match, only where K > 1: Γ_S,opt = 2·conj(C1) /
// (B1 + √(B1² − 4|C1|²)) and Γ_L,opt likewise with B2 = 1 + |S22|² − |S11|² − |Δ|²
// and C2 = S22 − Δ·conj(S11) (the root form of (B − √(B² − 4|C|²)) / (2C)
// that holds at C = 0 too). False, leaving the results untouched, where K ≤ 1
// or a result is not finite.
bool OptimumMatch(const Matrix2& s, Complex& gammaS, Complex& gammaL);

// S of line i of a two-port data set (zeros for an element list without samples).
Matrix2 TwoPortS(const TData& data, unsigned i);

// The figures of every line of a data set, one column per quantity, each
// as long as the data set. Gmax, U and |S21|² also in dB.
struct TStabilityColumns {
  std::vector<double> K, Mu, MuPrime, DeltaModulus, B1;
  std::vector<double> GmaxDb, UDb, S21Db;
  std::vector<unsigned char> GmaxIsMag;  // 1 where Gmax is MAG, 0 where MSG
};
// Empty columns for a one-port.
TStabilityColumns StabilityColumns(const TData& data);
