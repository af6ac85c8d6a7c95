#include "calc/Stability.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/Parallel.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// |z|², |z| and products written out: the library's std::norm goes through
// hypot and its product through the infinity-aware helper, several times
// slower, and the stored samples are finite floats far from overflow in double.
inline double Norm(Complex z) { return z.real() * z.real() + z.imag() * z.imag(); }
inline double Abs(Complex z) { return std::sqrt(Norm(z)); }
inline Complex Mul(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// √x of a quantity that is non-negative in exact arithmetic (rounding may
// leave it a little below 0).
double RootOfNonNegative(double x) { return std::sqrt(x > 0.0 ? x : 0.0); }

// One constant-gain circle; s11 is the element of the plane's own port.
TGammaCircle GainCircle(Complex s11, Complex s22, Complex s12, Complex s21, double gain) {
  const Complex delta = s11 * s22 - s12 * s21;
  const double s21sq = std::norm(s21);
  const double p = std::abs(s12 * s21);
  const double n = 1.0 - std::norm(s11) - std::norm(s22) + std::norm(delta);  // 2·K·|S12·S21|
  if (!(s21sq > 0.0) || !(gain >= 0.0)) return {{kNaN, kNaN}, kNaN};
  const double g = gain / s21sq;
  const Complex c1 = s11 - delta * std::conj(s22);
  const double den = 1.0 + g * (std::norm(s11) - std::norm(delta));
  const double radicand = 1.0 - n * g + p * p * g * g;
  if (radicand < 0.0 || den == 0.0) return {{kNaN, kNaN}, kNaN};
  return {g * std::conj(c1) / den, std::sqrt(radicand) / std::fabs(den)};
}

// One stability circle; s22 is the element of the plane's own port, s11 the other.
TStabilityCircle StabilityCircle(Complex s22, Complex s11, Complex s12, Complex s21) {
  const Complex delta = s11 * s22 - s12 * s21;
  const double den = std::norm(s22) - std::norm(delta);
  TStabilityCircle out;
  out.Circle.Centre = std::conj(s22 - delta * std::conj(s11)) / den;
  out.Circle.Radius = std::abs(s12 * s21) / std::fabs(den);
  // Γ = 0 gives |Γ_in| = |S11| (for the load plane): stable where it is below 1.
  const bool originStable = std::abs(s11) < 1.0;
  const bool originInside = std::abs(out.Circle.Centre) < out.Circle.Radius;
  out.StableInside = originInside == originStable;
  return out;
}

// The boundary of one plane; s22 is the element of the plane's own port, s11 the other.
TStabilityBoundary StabilityBoundary(Complex s22, Complex s11, Complex s12, Complex s21) {
  TStabilityBoundary out;
  const Complex delta = s11 * s22 - s12 * s21;
  const double d = std::norm(s22) - std::norm(delta);
  const Complex c = s22 - delta * std::conj(s11);
  const double f0 = 1.0 - std::norm(s11);  // f(0)
  using K = TStabilityBoundary::TKind;
  if (d != 0.0) {
    if (std::abs(s12 * s21) == 0.0) {
      // f(Γ) = D·|Γ − conj(C)/D|²: one sign everywhere.
      out.Kind = d > 0.0 ? K::AllStable : K::AllUnstable;
      return out;
    }
    out.Kind = K::Circle;
    out.Circle = StabilityCircle(s22, s11, s12, s21);
    // Inside the circle f has the sign opposite to D's.
    out.Circle.StableInside = d < 0.0;
    return out;
  }
  const double cm = std::abs(c);
  if (cm == 0.0) {
    out.Kind = f0 >= 0.0 ? K::AllStable : K::AllUnstable;
    return out;
  }
  // −2·Re(C·Γ) + f0 < 0  ⇔  Re(C·Γ) / |C| > f0 / (2·|C|).
  out.Kind = K::Line;
  out.Normal = std::conj(c) / cm;
  out.Offset = f0 / (2.0 * cm);
  return out;
}

// Γ = (B − √(B² − 4|C|²)) / (2C) in the form that holds at C = 0.
Complex MatchOf(double b, Complex c) { return 2.0 * std::conj(c) / (b + RootOfNonNegative(b * b - 4.0 * std::norm(c))); }

}  // namespace

TStability StabilityOf(const Matrix2& s) {
  const Complex s11 = s[0], s12 = s[1], s21 = s[2], s22 = s[3];
  TStability r;
  const Complex s12s21 = Mul(s12, s21);
  r.Delta = Mul(s11, s22) - s12s21;
  const double a11 = Norm(s11), a22 = Norm(s22), dd = Norm(r.Delta);
  r.DeltaModulus = std::sqrt(dd);
  const double p = Abs(s12s21);
  const double n = 1.0 - a11 - a22 + dd;
  // n / 0 is ±∞ by the sign of n (NaN at n = 0): K of a unilateral two-port.
  r.K = n / (2.0 * p);
  r.B1 = 1.0 + a11 - a22 - dd;
  r.Mu = (1.0 - a11) / (Abs(s22 - Mul(r.Delta, std::conj(s11))) + p);
  r.MuPrime = (1.0 - a22) / (Abs(s11 - Mul(r.Delta, std::conj(s22))) + p);
  r.S21Squared = Norm(s21);
  r.Msg = std::sqrt(r.S21Squared / Norm(s12));
  // K ≥ 1 means n ≥ 2p ≥ 0, so n² − 4p² ≥ 0 (clamped against rounding).
  r.Mag = r.K >= 1.0 && r.B1 > 0.0 ? 2.0 * r.S21Squared / (n + RootOfNonNegative(n * n - 4.0 * p * p)) : kNaN;
  r.Unconditional = r.K > 1.0 && r.DeltaModulus < 1.0;
  r.GmaxIsMag = r.Unconditional && !std::isnan(r.Mag);
  r.Gmax = r.GmaxIsMag ? r.Mag : r.Msg;
  // |S12|² times numerator and denominator of Mason's form.
  r.U = Norm(s21 - s12) / (n - 2.0 * (s21.real() * s12.real() + s21.imag() * s12.imag()));
  return r;
}

double DecibelOfPower(double ratio) {
  if (std::isnan(ratio) || ratio < 0.0) return kNaN;
  if (ratio == 0.0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(ratio);  // +∞ stays +∞
}

double AmplifierFigure(const TStability& st, TAmplifierFigure figure) {
  switch (figure) {
    case TAmplifierFigure::K: return st.K;
    case TAmplifierFigure::Mu: return st.Mu;
    case TAmplifierFigure::MuPrime: return st.MuPrime;
    case TAmplifierFigure::DeltaModulus: return st.DeltaModulus;
    case TAmplifierFigure::B1: return st.B1;
    case TAmplifierFigure::MagDb: return st.GmaxIsMag ? DecibelOfPower(st.Gmax) : kNaN;
    case TAmplifierFigure::MsgDb: return st.GmaxIsMag ? kNaN : DecibelOfPower(st.Gmax);
    case TAmplifierFigure::UDb: return DecibelOfPower(st.U);
    case TAmplifierFigure::S21Db: return DecibelOfPower(st.S21Squared);
  }
  return kNaN;
}

TStabilityCircle LoadStabilityCircle(const Matrix2& s) { return StabilityCircle(s[3], s[0], s[1], s[2]); }

TStabilityCircle SourceStabilityCircle(const Matrix2& s) { return StabilityCircle(s[0], s[3], s[1], s[2]); }

TStabilityBoundary LoadStabilityBoundary(const Matrix2& s) { return StabilityBoundary(s[3], s[0], s[1], s[2]); }

TStabilityBoundary SourceStabilityBoundary(const Matrix2& s) { return StabilityBoundary(s[0], s[3], s[1], s[2]); }

bool IsUnstable(const TStabilityBoundary& boundary, Complex gamma) {
  using K = TStabilityBoundary::TKind;
  switch (boundary.Kind) {
    case K::AllStable: return false;
    case K::AllUnstable: return true;
    case K::Line: return (std::conj(boundary.Normal) * gamma).real() > boundary.Offset;
    case K::Circle: {
      const double r = std::abs(gamma - boundary.Circle.Circle.Centre), radius = boundary.Circle.Circle.Radius;
      return boundary.Circle.StableInside ? r > radius : r < radius;
    }
  }
  return false;
}

bool IsStableSide(const TStabilityCircle& circle, Complex gamma) {
  if (!circle.Circle.IsDrawable()) return true;
  const bool inside = std::abs(gamma - circle.Circle.Centre) < circle.Circle.Radius;
  return inside == circle.StableInside;
}

TGammaCircle AvailableGainCircle(const Matrix2& s, double gain) { return GainCircle(s[0], s[3], s[1], s[2], gain); }

TGammaCircle OperatingGainCircle(const Matrix2& s, double gain) { return GainCircle(s[3], s[0], s[1], s[2], gain); }

bool OptimumMatch(const Matrix2& s, Complex& gammaS, Complex& gammaL) {
  const TStability st = StabilityOf(s);
  if (!(st.K > 1.0)) return false;
  const Complex s11 = s[0], s22 = s[3];
  const double a11 = std::norm(s11), a22 = std::norm(s22), dd = std::norm(st.Delta);
  const double b2 = 1.0 + a22 - a11 - dd;
  const Complex gs = MatchOf(st.B1, s11 - st.Delta * std::conj(s22));
  const Complex gl = MatchOf(b2, s22 - st.Delta * std::conj(s11));
  if (!std::isfinite(gs.real()) || !std::isfinite(gs.imag()) || !std::isfinite(gl.real()) ||
      !std::isfinite(gl.imag()))
    return false;
  gammaS = gs;
  gammaL = gl;
  return true;
}

Matrix2 TwoPortS(const TData& data, unsigned i) {
  Matrix2 s{};
  for (unsigned k = 0; k < 4; ++k)
    if (i < data.Matrix[k].size()) s[k] = data.S(k, i);
  return s;
}

TStabilityColumns StabilityColumns(const TData& data) {
  TStabilityColumns c;
  if (!data.IsTwoPort()) return c;
  const size_t n = data.Frequencies.size();
  for (auto* column : {&c.K, &c.Mu, &c.MuPrime, &c.DeltaModulus, &c.B1, &c.GmaxDb, &c.UDb, &c.S21Db})
    column->resize(n);
  c.GmaxIsMag.resize(n);
  const auto fill = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const TStability st = StabilityOf(TwoPortS(data, unsigned(i)));
      c.K[i] = st.K;
      c.Mu[i] = st.Mu;
      c.MuPrime[i] = st.MuPrime;
      c.DeltaModulus[i] = st.DeltaModulus;
      c.B1[i] = st.B1;
      c.GmaxDb[i] = DecibelOfPower(st.Gmax);
      c.UDb[i] = DecibelOfPower(st.U);
      c.S21Db[i] = DecibelOfPower(st.S21Squared);
      c.GmaxIsMag[i] = st.GmaxIsMag ? 1 : 0;
    }
  };
  // Lines are independent: a long sweep is shared among the processor's
  // cores, each writing its own stretch of the columns.
  constexpr size_t kLinesPerThread = 1 << 17;
  ForEachStretch(n, std::min<size_t>(CoresUpTo(8), n / kLinesPerThread + 1), fill);
  return c;
}
