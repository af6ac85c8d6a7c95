/*
 * Converts between stored S parameters and the quantities derived from them: arguments, wave
 * ratios, one- and two-port Z and Y at reference Rg, and back from typed Z, Y or magnitude and
 * angle to S. The forward conversions fold an exactly zero denominator into a zero result. The
 * reverse ones report it by returning false and leave their output as it was; they also refuse any
 * S that overflows float. ReadNumber turns edit-field text into the double these take.
 */
#include "calc/Conversions.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>

namespace {
constexpr double kRadToDeg = 57.29577951308232;  // 180/π
constexpr double kDegToRad = 0.017453292519943295;  // π/180

// The determinants SToZ2 and SToY2 invert: of I − S and of I + S.
Complex DeltaZ(const Matrix2& s) { return (1.0 - s[0]) * (1.0 - s[3]) - s[1] * s[2]; }
// DeltaZ is zero exactly when S has an eigenvalue 1, and DeltaY when it has −1; with S12 = S21 =
// S22 = 0 they reduce to 1 − S11 and 1 + S11.
Complex DeltaY(const Matrix2& s) { return (1.0 + s[0]) * (1.0 + s[3]) - s[1] * s[2]; }
}  // namespace

double ArgTable(Complex s) {
  // A purely imaginary value such as (0, 0.5) gives 0 here, where ArgDegrees gives 90.
  if (s.real() == 0.0) return 0.0;
  return std::atan2(s.imag(), s.real()) * kRadToDeg;
}

double PhaseOf(Complex s) {
  // (−1, 0) gives 0 here rather than the 180 that atan2 returns for it.
  if (s.imag() == 0.0) return 0.0;
  return std::atan2(s.imag(), s.real()) * kRadToDeg;
}

double ArgDegrees(Complex s) { return std::atan2(s.imag(), s.real()) * kRadToDeg; }

float Kbv(Complex s11) {
  const long double m = Modulus(s11);
  return static_cast<float>((1.0L - m) / (1.0L + m));
}

float Ksv(Complex s11) {
  const long double m = Modulus(s11);
  // Only an exactly unit modulus is caught. Values just below it give a large finite ratio; values
  // above it give a negative one, e.g. |S11| = 2 gives 3/(−1) = −3.
  if (m == 1.0L) return std::numeric_limits<float>::infinity();
  return static_cast<float>((1.0L + m) / (1.0L - m));
}

Complex SToZ1(Complex s, double rg) {
  // Guards the division by 1 − S. S = 0 gives Rg itself, e.g. 50 ohms for Rg = 50.
  if (s.real() == 1.0 && s.imag() == 0.0) return {0.0, 0.0};
  const Complex n((1.0 + s.real()) * rg, s.imag() * rg);
  return n / (1.0 - s);
}

Complex SToY1(Complex s, double rg) {
  const double g = 1.0 / rg;
  if (s.real() == -1.0 && s.imag() == 0.0) return {0.0, 0.0};
  const Complex n((1.0 - s.real()) * g, -s.imag() * g);
  return n / (1.0 + s);
}

Matrix2 SToZ2(const Matrix2& s, double rg) {
  const Complex &s11 = s[0], &s12 = s[1], &s21 = s[2], &s22 = s[3];
  const Complex delta = DeltaZ(s);
  // Only an exactly zero determinant is folded into a zero matrix; a tiny non-zero one is still
  // inverted and can give very large entries.
  const Complex d = IsZero(delta) ? Complex(0.0, 0.0) : Reciprocal(delta);
  const double twoRg = rg * 2.0;
  const Complex dRg = d * rg;
  // Each entry is one element of Rg·(I + S)(I − S)⁻¹ written out with the 2×2 inverse. With only
  // S11 set, the first entry reduces to Rg·(1 + S11)/(1 − S11), the SToZ1 formula.
  return {dRg * ((1.0 + s11) * (1.0 - s22) + s12 * s21), (s12 * twoRg) * d,
          (s21 * twoRg) * d, dRg * ((1.0 + s22) * (1.0 - s11) + s12 * s21)};
}

Matrix2 SToY2(const Matrix2& s, double rg) {
  const Complex &s11 = s[0], &s12 = s[1], &s21 = s[2], &s22 = s[3];
  const double g = 1.0 / rg;
  const Complex delta = DeltaY(s);
  const Complex d = IsZero(delta) ? Complex(0.0, 0.0) : Reciprocal(delta);
  const double gm2 = g * -2.0;
  const Complex dG = d * g;
  return {dG * ((1.0 - s11) * (1.0 + s22) + s12 * s21), (s12 * gm2) * d, (s21 * gm2) * d,
          dG * ((1.0 + s11) * (1.0 - s22) + s12 * s21)};
}

bool ZSingular2(const Matrix2& s) { return IsZero(DeltaZ(s)); }
bool YSingular2(const Matrix2& s) { return IsZero(DeltaY(s)); }

bool FiniteAsFloat(Complex s) {
  // Both parts are narrowed before the test, so 1e39, finite as a double but beyond the float
  // range, counts as not finite.
  return std::isfinite(static_cast<float>(s.real())) && std::isfinite(static_cast<float>(s.imag()));
}

Complex ModulusPhaseToS(double modulTyped, double faseDegrees, bool singlePrecision) {
  if (!singlePrecision) {
    const double fase = faseDegrees * kDegToRad;
    return {modulTyped * std::cos(fase), modulTyped * std::sin(fase)};
  }
  // Both typed numbers are single precision; the angle goes to radians in
  // double and is narrowed before the cosine and sine are taken.
  const float modul = static_cast<float>(modulTyped);
  const float fase = static_cast<float>(static_cast<double>(static_cast<float>(faseDegrees)) * kDegToRad);
  return {static_cast<float>(modul * std::cos(static_cast<double>(fase))),
          static_cast<float>(modul * std::sin(static_cast<double>(fase)))};
}

bool ZToS1(Complex z, double rg, Complex& s) {
  const Complex den = z + rg;
  if (IsZero(den)) return false;
  const Complex result = (z - rg) / den;
  if (!FiniteAsFloat(result)) return false;
  s = result;
  return true;
}

bool YToS1(Complex y, double rg, Complex& s) {
  const double g0 = 1.0 / rg;
  const Complex den = g0 + y;
  if (IsZero(den)) return false;
  const Complex result = (g0 - y) / den;
  if (!FiniteAsFloat(result)) return false;
  s = result;
  return true;
}

bool ZToS2(const Matrix2& z, double rg, Matrix2& s) {
  const Complex &z11 = z[0], &z12 = z[1], &z21 = z[2], &z22 = z[3];
  const Complex d = (z22 + rg) * (z11 + rg) - z12 * z21;
  if (IsZero(d)) return false;
  const Complex c = Reciprocal(d);
  const Matrix2 result = {c * ((z22 + rg) * (z11 - rg) - z12 * z21), c * (z12 * 2.0 * rg),
                          c * (z21 * 2.0 * rg), c * ((z11 + rg) * (z22 - rg) - z12 * z21)};
  // One entry that is not finite as float rejects the whole matrix, so s is either fully written
  // or left unchanged.
  for (const Complex& e : result)
    if (!FiniteAsFloat(e)) return false;
  s = result;
  return true;
}

bool YToS2(const Matrix2& y, double rg, Matrix2& s) {
  const Complex &y11 = y[0], &y12 = y[1], &y21 = y[2], &y22 = y[3];
  const double g0 = 1.0 / rg;
  const Complex d = (g0 + y22) * (g0 + y11) - y12 * y21;
  if (IsZero(d)) return false;
  const Complex c = Reciprocal(d);
  // Off-diagonal terms are evaluated left to right: ((Y12·(−2))·1)/Rg.
  const Matrix2 result = {c * ((g0 + y22) * (g0 - y11) + y12 * y21), c * (y12 * -2.0 * 1.0 / rg),
                          c * (y21 * -2.0 * 1.0 / rg), c * ((g0 - y22) * (g0 + y11) + y12 * y21)};
  for (const Complex& e : result)
    if (!FiniteAsFloat(e)) return false;
  s = result;
  return true;
}

double ReadNumber(const char* text) {
  // Scans the longest prefix of the form [blanks][sign]digits[.digits][e[sign]digits]
  // and converts it in the "C" locale, whatever the process locale is. Like
  // the standard conversion, a value beyond the double range gives ±infinity
  // (the caller refuses non-finite values) and one below it gives 0.
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  bool digits = false;
  while (isDigit(*p)) { ++p; digits = true; }
  if (*p == '.') {
    ++p;
    while (isDigit(*p)) { ++p; digits = true; }
  }
  // A lone sign or point such as "-" or "." has no digits and reads 0; ".5" reads 0.5.
  if (!digits) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    // The exponent is taken only when digits follow it, so "1.5e" and "2e+" stop before the e and
    // read 1.5 and 2.
    if (isDigit(*e)) {
      while (isDigit(*e)) ++e;
      p = e;
    }
  }
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // The copy runs from the sign, past the blanks, to where scanning stopped, so "12abc" reads 12.
  const std::string number(start, p);
  return strtod_l(number.c_str(), nullptr, cLocale);
}
