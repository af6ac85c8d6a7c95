// Derived quantities of one frequency line and typed values to S, checked
// against worked values to the float bit where digits are known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "calc/Conversions.h"

namespace {

float F(double x) { return static_cast<float>(x); }

struct ScalarCase {
  const char* name;
  Complex s;
  float modul, arg, fase, angle, kbv;
};

TEST(Conversions, ModulusArgumentAndKbvOfOneElement) {
  const ScalarCase cases[] = {
      {"zero", {0.0, 0.0}, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
      {"half", {0.5, 0.0}, 0.5f, 0.0f, 0.0f, 0.0f, 0.33333334f},
      // The table's rule tests the real part: purely imaginary shows 0, the
      // plots' rule and atan2 give 90.
      {"imaginary half", {0.0, 0.5}, 0.5f, 0.0f, 90.0f, 90.0f, 0.33333334f},
      {"minus imaginary half", {0.0, -0.5}, 0.5f, 0.0f, -90.0f, -90.0f, 0.33333334f},
      // The plots' rule tests the imaginary part: the negative real axis gives 0 there.
      {"minus one", {-1.0, 0.0}, 1.0f, 180.0f, 0.0f, 180.0f, 0.0f},
      {"minus one, negative zero", {-1.0, -0.0}, 1.0f, -180.0f, 0.0f, -180.0f, 0.0f},
      {"on the unit circle", {0.6, 0.8}, 1.0f, 53.130104f, 53.130104f, 53.130104f, 0.0f},
      {"two", {2.0, 0.0}, 2.0f, 0.0f, 0.0f, 0.0f, -0.33333334f},
      {"half plus j half", {0.5, 0.5}, 0.70710677f, 45.0f, 45.0f, 45.0f, 0.17157288f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(F(Modulus(c.s)), c.modul);
    EXPECT_EQ(F(ArgTable(c.s)), c.arg);
    EXPECT_EQ(F(PhaseOf(c.s)), c.fase);
    EXPECT_EQ(F(ArgDegrees(c.s)), c.angle);
    EXPECT_EQ(Kbv(c.s), c.kbv);
  }
}

TEST(Conversions, KsvIsInfiniteOnTheUnitCircleAndThreeForAHalf) {
  EXPECT_EQ(Ksv({0.5, 0.0}), 3.0f);
  EXPECT_EQ(Ksv({0.0, 0.0}), 1.0f);
  EXPECT_EQ(Ksv({0.0, -1.0}), std::numeric_limits<float>::infinity());
  EXPECT_EQ(Ksv({2.0, 0.0}), -3.0f);
}

struct OnePortCase {
  const char* name;
  Complex s;
  double rg;
  float zRe, zIm, yRe, yIm;
};

TEST(Conversions, OnePortImpedanceAndAdmittance) {
  const OnePortCase cases[] = {
      {"matched", {0.0, 0.0}, 50.0, 50.0f, 0.0f, 0.02f, 0.0f},
      {"half", {0.5, 0.0}, 50.0, 150.0f, 0.0f, F(1.0 / 150.0), 0.0f},
      {"half plus j half", {0.5, 0.5}, 50.0, 50.0f, 100.0f, 0.004f, -0.008f},
      // Open circuit: Z is taken as 0; short circuit: Y is taken as 0.
      {"open", {1.0, 0.0}, 50.0, 0.0f, 0.0f, 0.0f, 0.0f},
      {"short", {-1.0, 0.0}, 50.0, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Complex z = SToZ1(c.s, c.rg), y = SToY1(c.s, c.rg);
    EXPECT_EQ(F(z.real()), c.zRe);
    EXPECT_EQ(F(z.imag()), c.zIm);
    EXPECT_EQ(F(y.real()), c.yRe);
    EXPECT_EQ(F(y.imag()), c.yIm);
  }
  // Only the exact value 1 + j0 is an open: a tiny imaginary part gives a large, finite Z.
  const Complex nearOpen = SToZ1({1.0, 1e-6}, 50.0);
  EXPECT_TRUE(std::isfinite(nearOpen.real()) && std::isfinite(nearOpen.imag()));
  EXPECT_GT(std::abs(nearOpen), 1e7);
}

void ExpectMatrixAsFloat(const Matrix2& m, const Matrix2& expected) {
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(testing::Message() << "element " << k);
    EXPECT_EQ(F(m[k].real()), F(expected[k].real()));
    EXPECT_EQ(F(m[k].imag()), F(expected[k].imag()));
  }
}

TEST(Conversions, TwoPortImpedanceAndAdmittance) {
  const Matrix2 zero{};
  // All S zero: Z = Rg·I, Y = I/Rg.
  ExpectMatrixAsFloat(SToZ2(zero, 50.0), {Complex(50.0), 0.0, 0.0, Complex(50.0)});
  ExpectMatrixAsFloat(SToY2(zero, 50.0), {Complex(0.02), 0.0, 0.0, Complex(0.02)});
  // A matched thru is singular both ways: all zeros.
  const Matrix2 thru{0.0, 1.0, 1.0, 0.0};
  ExpectMatrixAsFloat(SToZ2(thru, 50.0), zero);
  ExpectMatrixAsFloat(SToY2(thru, 50.0), zero);
  // With S12 = S21 = S22 = 0 the two-port gives the one-port values in element 11,
  // including the zero results of the open (Z) and the short (Y).
  const Matrix2 one{Complex(0.5, 0.5), 0.0, 0.0, 0.0};
  ExpectMatrixAsFloat(SToZ2(one, 50.0), {Complex(50.0, 100.0), 0.0, 0.0, Complex(50.0)});
  ExpectMatrixAsFloat(SToY2(one, 50.0), {Complex(0.004, -0.008), 0.0, 0.0, Complex(0.02)});
  ExpectMatrixAsFloat(SToZ2({Complex(1.0), 0.0, 0.0, 0.0}, 50.0), zero);
  ExpectMatrixAsFloat(SToY2({Complex(-1.0), 0.0, 0.0, 0.0}, 50.0), zero);
  // A symmetric resistive network: S all 0.25 is Z11 = Z22 = 100, Z12 = Z21 = 50.
  ExpectMatrixAsFloat(SToZ2({0.25, 0.25, 0.25, 0.25}, 50.0), {100.0, 50.0, 50.0, 100.0});
  // Only an exact zero is singular: a determinant of 1e-30 is inverted.
  const Matrix2 nearly{Complex(1.0), Complex(1e-15), Complex(-1e-15), 0.0};
  EXPECT_DOUBLE_EQ(SToZ2(nearly, 50.0)[1].real(), 1e-15 * 100.0 / 1e-30);
}

TEST(Conversions, MagnitudeAndAngleToS) {
  struct Case {
    double modul, fase;
    float re, im;
  } cases[] = {
      // The angle is narrowed to float (3.14159274) before the sine is taken.
      {1.0, 180.0, -1.0f, -8.742278e-08f},
      {1.0, 90.0, -4.371139e-08f, 1.0f},
      {0.5, 45.0, 0.35355338f, 0.35355338f},
      {-1.0, 0.0, -1.0f, 0.0f},
      {0.0, 33.0, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modul << " at " << c.fase);
    const Complex s = ModulusPhaseToS(c.modul, c.fase, true);
    // For data of ".dev" precision the parts come back rounded to float, bit for bit.
    EXPECT_EQ(s.real(), static_cast<double>(c.re));
    EXPECT_EQ(s.imag(), static_cast<double>(c.im));
  }
}

TEST(Conversions, OnePortTypedImpedanceAndAdmittanceToS) {
  struct Case {
    const char* name;
    bool isZ;
    Complex typed;
    double rg;
    float re, im;
  } cases[] = {
      {"Z = Rg", true, {50.0f, 0.0f}, 50.0, 0.0f, 0.0f},
      {"Z = 0", true, {0.0f, 0.0f}, 50.0, -1.0f, 0.0f},
      {"Z = 100", true, {100.0f, 0.0f}, 50.0, 0.33333334f, 0.0f},
      {"Y = 0", false, {0.0f, 0.0f}, 50.0, 1.0f, 0.0f},
      // 0.02 typed is narrowed to float while 1/50 is a double: not exactly 0.
      {"Y = 0.02", false, {0.02f, 0.0f}, 50.0, 1.1175871e-08f, 0.0f},
      {"Z = 50 + j50", true, {50.0f, 50.0f}, 50.0, 0.2f, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Complex s(99.0, 99.0);
    ASSERT_TRUE(c.isZ ? ZToS1(c.typed, c.rg, s) : YToS1(c.typed, c.rg, s));
    EXPECT_EQ(F(s.real()), c.re);
    EXPECT_EQ(F(s.imag()), c.im);
  }
}

TEST(Conversions, TwoPortTypedImpedanceAndAdmittanceToS) {
  Matrix2 s;
  ASSERT_TRUE(ZToS2({100.0, 50.0, 50.0, 100.0}, 50.0, s));
  ExpectMatrixAsFloat(s, {0.25, 0.25, 0.25, 0.25});
  ASSERT_TRUE(ZToS2({50.0, 0.0, 0.0, 50.0}, 50.0, s));
  ExpectMatrixAsFloat(s, {});
  // G0 = 0.25: Y11 = Y22 = 0.5, Y12 = Y21 = −0.25 gives S11 = S22 = −0.25, S12 = S21 = 0.25.
  ASSERT_TRUE(YToS2({0.5, -0.25, -0.25, 0.5}, 4.0, s));
  ExpectMatrixAsFloat(s, {-0.25, 0.25, 0.25, -0.25});
}

TEST(Conversions, ZeroDenominatorsAndNonFiniteResultsAreRefused) {
  const Complex untouched(7.0, 7.0);
  Complex s = untouched;
  EXPECT_FALSE(ZToS1({-50.0, 0.0}, 50.0, s));  // Z = −Rg
  EXPECT_FALSE(YToS1({-0.25, 0.0}, 4.0, s));   // Y = −G0
  // A denominator of one denormal float: S would overflow a float.
  EXPECT_FALSE(ZToS1({-50.0, 1e-45}, 50.0, s));
  EXPECT_EQ(s, untouched);
  const Matrix2 before{untouched, untouched, untouched, untouched};
  Matrix2 m = before;
  EXPECT_FALSE(ZToS2({-50.0, 0.0, 0.0, -50.0}, 50.0, m));
  EXPECT_FALSE(ZToS2({0.0, 50.0, 50.0, 0.0}, 50.0, m));  // D = 50·50 − 50·50
  EXPECT_FALSE(YToS2({-0.25, 0.0, 0.0, 0.3}, 4.0, m));
  EXPECT_EQ(m, before);
}

TEST(Conversions, ImpedanceAndAdmittanceRoundTripThroughS) {
  std::mt19937 rng(20240601);
  std::uniform_real_distribution<float> part(-0.7f, 0.7f);
  const double rg = 50.0;
  for (int line = 0; line < 500; ++line) {
    // A random S inside the unit circle, as stored (float parts).
    const Matrix2 s0{Complex(part(rng), part(rng)), Complex(part(rng), part(rng)),
                     Complex(part(rng), part(rng)), Complex(part(rng), part(rng))};
    // The editors show float values; they are typed back as floats.
    const Matrix2 z = SToZ2(s0, rg), y = SToY2(s0, rg);
    Matrix2 zf, yf;
    for (int k = 0; k < 4; ++k) {
      zf[k] = Complex(F(z[k].real()), F(z[k].imag()));
      yf[k] = Complex(F(y[k].real()), F(y[k].imag()));
    }
    Matrix2 sz, sy;
    ASSERT_TRUE(ZToS2(zf, rg, sz));
    ASSERT_TRUE(YToS2(yf, rg, sy));
    for (int k = 0; k < 4; ++k) {
      EXPECT_LT(std::abs(sz[k] - s0[k]), 1e-5) << "line " << line << " element " << k;
      EXPECT_LT(std::abs(sy[k] - s0[k]), 1e-5) << "line " << line << " element " << k;
    }
    // One-port: element 11 alone.
    const Complex z1 = SToZ1(s0[0], rg), y1 = SToY1(s0[0], rg);
    Complex s1z, s1y;
    ASSERT_TRUE(ZToS1({F(z1.real()), F(z1.imag())}, rg, s1z));
    ASSERT_TRUE(YToS1({F(y1.real()), F(y1.imag())}, rg, s1y));
    EXPECT_LT(std::abs(s1z - s0[0]), 1e-6) << "line " << line;
    EXPECT_LT(std::abs(s1y - s0[0]), 1e-6) << "line " << line;
  }
}

TEST(Conversions, ReadNumberFollowsTheTextToNumberRule) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1,5", 1.0},    {"", 0.0},      {"abc", 0.0},    {"  -2.5e3x", -2500.0},
      {"1e", 1.0},     {"1e+", 1.0},   {".5", 0.5},     {"-.e3", 0.0},
      {"+7.", 7.0},    {"50,5", 50.0}, {"1e3", 1000.0}, {"\t 0.02", 0.02},
      {"1e-400", 0.0}, {"- 1", 0.0},   {"0x10", 0.0},   {"inf", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ReadNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadNumber("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::signbit(ReadNumber("-0")));
  // Beyond the float range once narrowed, as the editor narrows it.
  EXPECT_TRUE(std::isinf(F(ReadNumber("1e39"))));
}

}  // namespace
