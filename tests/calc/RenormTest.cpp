// Renormalisation of a whole data set from OldRg to the Rg it already holds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/Conversions.h"
#include "calc/Renorm.h"
#include "data/Data.h"

namespace {

TData OnePort(std::initializer_list<Complex> samples, float rg) {
  TData d(1, rg);
  d.SinglePrecision = true;  // results rounded to float, as for a ".dev" file's data
  float f = 1.0f;
  for (const Complex& s : samples) {
    d.Frequencies.push_back(double(f++) * 1e6);
    d.Matrix[0].push_back({static_cast<float>(s.real()), static_cast<float>(s.imag())});
  }
  d.CountFrequency = static_cast<std::int32_t>(d.Frequencies.size());
  return d;
}

TData TwoPortLine(const Matrix2& s, float rg) {
  TData d(4, rg);
  d.AddFrequency(100.0f, s[0], s[1], s[2], s[3]);
  d.CountFrequency = 1;
  return d;
}

TEST(FullRecalc, OnePortFrom50To75) {
  TData d = OnePort({0.0, 0.5, Complex(0.0, 0.5), -1.0, 1.0}, 75.0f);
  FullRecalc(d, 50.0f);
  const TComplexPoint expected[] = {
      {-0.2f, 0.0f},
      {0.33333334f, 0.0f},
      {-0.24752475f, 0.47524753f},
      {-1.0f, 0.0f},
      // An open stays an open: the reference changes, the circuit does not.
      {1.0f, 0.0f},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.Matrix[0][i].real(), expected[i].real());
    EXPECT_EQ(d.Matrix[0][i].imag(), expected[i].imag());
  }
  EXPECT_EQ(d.Mhz(4), 5.0f);
  EXPECT_TRUE(d.Matrix[1].empty());
}

struct TwoPortCase {
  const char* name;
  Matrix2 before;
  TComplexPoint after[4];
};

TEST(FullRecalc, TwoPortFrom50To75) {
  const TwoPortCase cases[] = {
      {"matched load both sides", {}, {{-0.2f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {-0.2f, 0.0f}}},
      // Singular I − S: an open at port 1 and a match at port 2 keep their meaning.
      {"open at port 1", {1.0, 0.0, 0.0, 0.0}, {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {-0.2f, 0.0f}}},
      {"matched thru", {0.0, 1.0, 1.0, 0.0}, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}},
      {"opens at both ports", {1.0, 0.0, 0.0, 1.0}, {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}},
      // Uncoupled ports behave as two one-ports.
      {"half and j half", {0.5, 0.0, 0.0, Complex(0.0, 0.5)},
       {{0.33333334f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {-0.24752475f, 0.47524753f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TData d = TwoPortLine(c.before, 75.0f);
    FullRecalc(d, 50.0f);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(d.Matrix[k][0].real(), c.after[k].real(), 1e-7);
      EXPECT_NEAR(d.Matrix[k][0].imag(), c.after[k].imag(), 1e-7);
    }
  }
}

TEST(FullRecalc, TwoPortWorkedValuesAreBitExact) {
  TData d = TwoPortLine({}, 75.0f);
  FullRecalc(d, 50.0f);
  EXPECT_EQ(d.Matrix[0][0], (TComplexPoint{-0.2f, 0.0f}));
  EXPECT_EQ(d.Matrix[3][0], (TComplexPoint{-0.2f, 0.0f}));
  EXPECT_EQ(d.Matrix[1][0].real(), 0.0f);
  EXPECT_EQ(d.Matrix[2][0].real(), 0.0f);
}

TEST(FullRecalc, ZeroDenominatorsNeverStoreNonFiniteValues) {
  // One-port S = 5 is Z = −75 for 50 ohms: Z + Rg is exactly 0 for 75 ohms.
  TData one = OnePort({5.0}, 75.0f);
  FullRecalc(one, 50.0f);
  EXPECT_EQ(one.Matrix[0][0], (TComplexPoint{0.0f, 0.0f}));
  // The same in a two-port: Δz is exactly 0, the zero rule gives the zero matrix.
  TData two = TwoPortLine({5.0, 0.0, 0.0, 0.0}, 75.0f);
  FullRecalc(two, 50.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(two.Matrix[k][0], (TComplexPoint{0.0f, 0.0f})) << k;
  // Close to the pole the new S would not fit a float: stored as zero, not infinity.
  TData near = OnePort({Complex(5.0f, 1e-38f)}, 75.0f);
  FullRecalc(near, 50.0f);
  EXPECT_TRUE(std::isfinite(near.Matrix[0][0].real()) && std::isfinite(near.Matrix[0][0].imag()));
}

TEST(FullRecalc, ThereAndBackRestoresRandomLines) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> part(-0.7f, 0.7f);
  TData d(4, 75.0f);
  for (int i = 0; i < 200; ++i)
    d.AddFrequency(static_cast<float>(i), Complex(part(rng), part(rng)), Complex(part(rng), part(rng)),
                   Complex(part(rng), part(rng)), Complex(part(rng), part(rng)));
  d.CountFrequency = 200;
  TData one(1, 75.0f);
  one.Frequencies = d.Frequencies;
  one.Matrix[0] = d.Matrix[0];
  one.CountFrequency = 200;
  const TData original = d, originalOne = one;
  FullRecalc(d, 50.0f);
  FullRecalc(one, 50.0f);
  d.Rg = one.Rg = 50.0f;
  FullRecalc(d, 75.0f);
  FullRecalc(one, 75.0f);
  for (int i = 0; i < 200; ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(d.Matrix[k][i].real(), original.Matrix[k][i].real(), 1e-6) << i << ',' << k;
      EXPECT_NEAR(d.Matrix[k][i].imag(), original.Matrix[k][i].imag(), 1e-6) << i << ',' << k;
    }
    EXPECT_NEAR(one.Matrix[0][i].real(), originalOne.Matrix[0][i].real(), 1e-6) << i;
    EXPECT_NEAR(one.Matrix[0][i].imag(), originalOne.Matrix[0][i].imag(), 1e-6) << i;
    EXPECT_EQ(d.Frequencies[i], original.Frequencies[i]);
  }
}

TEST(FullRecalc, SameReferenceChangesOnlyTheLastDigits) {
  TData d = TwoPortLine({Complex(0.3, -0.2), Complex(0.1, 0.05), Complex(0.8, -0.4), Complex(-0.25, 0.6)},
                        50.0f);
  const TData before = d;
  FullRecalc(d, 50.0f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(d.Matrix[k][0].real(), before.Matrix[k][0].real(), 3e-7) << k;
    EXPECT_NEAR(d.Matrix[k][0].imag(), before.Matrix[k][0].imag(), 3e-7) << k;
  }
}

TEST(FullRecalc, EmptyDataSetAndOnePortReadFromFile) {
  TData empty(4, 75.0f);
  FullRecalc(empty, 50.0f);
  EXPECT_TRUE(empty.Frequencies.empty());
  for (const auto& list : empty.Matrix) EXPECT_TRUE(list.empty());
  // A one-port read back with element count 2: only element 0 is renormalised.
  TData two = OnePort({0.0}, 75.0f);
  two.CountPlots = 2;
  two.Matrix[1].push_back({0.0f, 0.0f});
  FullRecalc(two, 50.0f);
  EXPECT_EQ(two.Matrix[0][0].real(), -0.2f);
  EXPECT_EQ(two.Matrix[1][0], (TComplexPoint{0.0f, 0.0f}));
}

}  // namespace
