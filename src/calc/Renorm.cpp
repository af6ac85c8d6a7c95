#include "calc/Renorm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/Conversions.h"
#include "calc/Parallel.h"
#include "data/Data.h"

namespace {

Complex ReciprocalOrZero(Complex d) { return IsZero(d) ? Complex(0.0, 0.0) : Reciprocal(d); }

// Stores S (rounded to float for a set of ".dev" precision); a value beyond
// the range of float (possible only for |S| > 1 data near a pole of the new
// reference) takes the zero rule.
void Store(TData& data, unsigned k, unsigned i, Complex s) {
  const double largest = std::numeric_limits<float>::max();
  const bool fits = std::fabs(s.real()) <= largest && std::fabs(s.imag()) <= largest;
  data.Matrix[k][i] = fits ? data.Stored(s) : TComplexPoint{};
}

// S' = (S − g·I)(I − g·S)⁻¹ for a two-port, zero matrix when I − g·S is singular.
Matrix2 DirectRenorm2(const Matrix2& s, double g) {
  const Complex a11 = s[0] - g, a12 = s[1], a21 = s[2], a22 = s[3] - g;
  const Complex b11 = 1.0 - g * s[0], b12 = -g * s[1], b21 = -g * s[2], b22 = 1.0 - g * s[3];
  const Complex cD = ReciprocalOrZero(b11 * b22 - b12 * b21);
  // B⁻¹ = cD · [[b22, −b12], [−b21, b11]]
  return {(a11 * b22 - a12 * b21) * cD, (a12 * b11 - a11 * b12) * cD,
          (a21 * b22 - a22 * b21) * cD, (a22 * b11 - a21 * b12) * cD};
}

// Calls work(from, to) over lines [0, n) in consecutive stretches on the
// processor's cores (a long data set only); each line is worked out alone,
// so the result does not depend on the split.
template <class Work>
void ForLines(unsigned n, Work work) {
  constexpr unsigned kLinesPerThread = 65536;
  ForEachStretch(n, std::min<std::size_t>(CoresUpTo(4), n / kLinesPerThread + 1), work);
}

}  // namespace

std::complex<double> RenormGamma(std::complex<double> gamma, double oldRg, double rg) {
  const double g = (rg - oldRg) / (rg + oldRg);
  return (gamma - g) / (1.0 - g * gamma);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Γopt of every noise line taken from oldRg to rg; a line whose Γopt does
// not change (the same reference, or Γopt = 0 at g = 0) keeps its numbers.
void RenormNoise(TData& data, double oldRg, double rg) {
  if (oldRg == rg) return;
  for (TNoisePoint& p : data.Noise) {
    const double rad = p.GammaDegrees * (kPi / 180.0);
    const Complex gamma = std::polar(p.GammaMagnitude, rad);
    const Complex renormed = RenormGamma(gamma, oldRg, rg);
    // |Γ| ≤ 1 maps onto |Γ'| ≤ 1; rounding must not push it above.
    p.GammaMagnitude = std::min(std::abs(renormed), 1.0);
    p.GammaDegrees = std::atan2(renormed.imag(), renormed.real()) * (180.0 / kPi);
  }
}

}  // namespace

void FullRecalc(TData& data, float OldRg) {
  const double oldRg = OldRg;
  const double rg = data.Rg;
  const double g = (rg - oldRg) / (rg + oldRg);
  RenormNoise(data, oldRg, rg);
  if (data.CountPlots == 4) {
    std::size_t lines = data.Matrix[0].size();
    for (const auto& list : data.Matrix) lines = std::min(lines, list.size());
    const unsigned n = static_cast<unsigned>(lines);
    ForLines(n, [&](unsigned from, unsigned to) {
      for (unsigned i = from; i < to; ++i) {
        const Complex s11 = data.S(0, i), s12 = data.S(1, i), s21 = data.S(2, i), s22 = data.S(3, i);
        const Complex deltaS = (1.0 - s22) * (1.0 - s11) - s12 * s21;
        Matrix2 s;
        if (IsZero(deltaS)) {
          s = DirectRenorm2({s11, s12, s21, s22}, g);
        } else {
          Complex cD = Reciprocal(deltaS);
          const double r = oldRg;
          const Complex z11 = ((1.0 - s22) * (1.0 + s11) + s12 * s21) * (cD * r);
          const Complex z12 = (s12 * (2.0 * r)) * cD;
          const Complex z21 = (s21 * (2.0 * r)) * cD;
          const Complex z22 = ((1.0 - s11) * (1.0 + s22) + s12 * s21) * (cD * r);
          const Complex deltaZ = (z22 + rg) * (z11 + rg) - z12 * z21;
          cD = ReciprocalOrZero(deltaZ);
          s = {cD * ((z22 + rg) * (z11 - rg) - z12 * z21), (z12 * 2.0 * rg) * cD,
               (z21 * 2.0 * rg) * cD, cD * ((z11 + rg) * (z22 - rg) - z12 * z21)};
        }
        for (unsigned k = 0; k < 4; ++k) Store(data, k, i, s[k]);
      }
    });
  } else {
    const unsigned n = static_cast<unsigned>(data.Matrix[0].size());
    ForLines(n, [&](unsigned from, unsigned to) {
      for (unsigned i = from; i < to; ++i) {
        const Complex s = data.S(0, i);
        Complex result;
        if (s.real() == 1.0 && s.imag() == 0.0) {
          result = (s - g) * ReciprocalOrZero(1.0 - g * s);
        } else {
          const Complex z = (oldRg * (1.0 + s)) / (1.0 - s);
          const Complex den = z + rg;
          result = IsZero(den) ? Complex(0.0, 0.0) : (z - rg) / den;
        }
        Store(data, 0, i, result);
      }
    });
  }
}
