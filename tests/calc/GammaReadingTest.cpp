// What a point of the Smith chart reads as: worked values at Rg = 50 ohms,
// with the open, the short and the lossless cases where a quantity is infinite
// or means nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/GammaReading.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TCase {
  const char* Name;
  std::complex<double> Gamma;
  double F;  // MHz
  double Modulus, Angle;
  std::complex<double> Z;  // ohms (ignored when not finite)
  bool ZFinite;
  std::complex<double> Y;  // mS
  bool YFinite;
  double Vswr, ReturnLoss, Q;
  TGammaReading::TSeries Series;
  double Element;  // nH or pF
};

void ExpectNear(double actual, double expected, const char* what) {
  SCOPED_TRACE(what);
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << actual;
  else if (std::isinf(expected))
    EXPECT_EQ(actual, expected);
  else
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected)));
}

TEST(GammaReading, WorkedValuesAtFiftyOhms) {
  const TCase cases[] = {
      // Matched: Z = Rg, Y = 1/50 S = 20 mS, no reflection.
      {"matched", {0.0, 0.0}, 100.0, 0.0, 0.0, {50.0, 0.0}, true, {20.0, 0.0}, true, 1.0, kInf, 0.0,
       TGammaReading::None, 0.0},
      // Γ = 0.5 + j0.5: (1.5 + j0.5)/(0.5 − j0.5) = 1 + j2, Z = 50 + j100;
      // Y = 1/(50 + j100) = (50 − j100)/12500 S = 4 − j8 mS; |Γ| = 0.70711,
      // КСВ = 1.70711/0.29289 = 5.8284 (3 + 2√2), RL = −20·lg 0.70711 = 3.0103 dB
      // (10·lg 2), Q = 100/50 = 2; L = 100 Ω / (2π·100 MHz) = 159.155 nH.
      {"inductive", {0.5, 0.5}, 100.0, std::sqrt(0.5), 45.0, {50.0, 100.0}, true, {4.0, -8.0}, true,
       3.0 + 2.0 * std::sqrt(2.0), 10.0 * std::log10(2.0), 2.0, TGammaReading::Inductance,
       1e5 / (2.0 * M_PI * 100.0)},
      // Γ = −j0.5: (1 − j0.5)/(1 + j0.5) = (0.75 − j)/1.25 = 0.6 − j0.8, Z = 30 − j40;
      // Y = (30 + j40)/2500 S = 12 + j16 mS; КСВ = 1.5/0.5 = 3, RL = 20·lg 2 = 6.0206 dB,
      // Q = 40/30; C = 1/(2π·200 MHz·40 Ω) = 10⁶/(2π·200·40) pF = 19.894 pF.
      {"capacitive", {0.0, -0.5}, 200.0, 0.5, -90.0, {30.0, -40.0}, true, {12.0, 16.0}, true, 3.0,
       20.0 * std::log10(2.0), 4.0 / 3.0, TGammaReading::Capacitance, 1e6 / (2.0 * M_PI * 200.0 * 40.0)},
      // Open: Z infinite, Y = 0; the whole wave comes back.
      {"open", {1.0, 0.0}, 100.0, 1.0, 0.0, {}, false, {0.0, 0.0}, true, kInf, 0.0, kNaN,
       TGammaReading::None, 0.0},
      // Short: Z = 0 (Q means nothing), Y infinite.
      {"short", {-1.0, 0.0}, 100.0, 1.0, 180.0, {0.0, 0.0}, true, {}, false, kInf, 0.0, kNaN,
       TGammaReading::None, 0.0},
      // Γ = j: Z = 50·(1 + j)/(1 − j) = j50, a pure reactance: Q infinite;
      // L = 50/(2π·100 MHz) = 79.577 nH.
      {"lossless", {0.0, 1.0}, 100.0, 1.0, 90.0, {0.0, 50.0}, true, {0.0, -20.0}, true, kInf, 0.0, kInf,
       TGammaReading::Inductance, 5e4 / (2.0 * M_PI * 100.0)},
      // |Γ| > 1 (a negative resistance): Z = 50·3/(−1) = −150; no КСВ; Q of |R|.
      {"active", {2.0, 0.0}, 100.0, 2.0, 0.0, {-150.0, 0.0}, true, {-1000.0 / 150.0, 0.0}, true, kInf,
       -20.0 * std::log10(2.0), 0.0, TGammaReading::None, 0.0},
      // No frequency: no series element, the rest as usual.
      {"no frequency", {0.5, 0.5}, 0.0, std::sqrt(0.5), 45.0, {50.0, 100.0}, true, {4.0, -8.0}, true,
       3.0 + 2.0 * std::sqrt(2.0), 10.0 * std::log10(2.0), 2.0, TGammaReading::None, 0.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TGammaReading r = ReadGamma(c.Gamma, 50.0, c.F);
    ExpectNear(r.Modulus, c.Modulus, "modul");
    ExpectNear(r.Angle, c.Angle, "angle");
    EXPECT_EQ(r.ZFinite, c.ZFinite);
    if (c.ZFinite) {
      ExpectNear(r.Z.real(), c.Z.real(), "R");
      ExpectNear(r.Z.imag(), c.Z.imag(), "X");
    }
    EXPECT_EQ(r.YFinite, c.YFinite);
    if (c.YFinite) {
      ExpectNear(r.Y.real(), c.Y.real(), "G");
      ExpectNear(r.Y.imag(), c.Y.imag(), "B");
    }
    ExpectNear(r.Vswr, c.Vswr, "vswr");
    ExpectNear(r.ReturnLoss, c.ReturnLoss, "return loss");
    ExpectNear(r.Q, c.Q, "Q");
    EXPECT_EQ(r.Series, c.Series);
    if (c.Series == TGammaReading::Inductance) ExpectNear(r.Nanohenry, c.Element, "L");
    if (c.Series == TGammaReading::Capacitance) ExpectNear(r.Picofarad, c.Element, "C");
  }
}

TEST(GammaReading, OtherReferenceResistanceScalesZAndY) {
  // Rg = 75: Γ = 0.5 + j0.5 reads 75·(1 + j2) = 75 + j150 Ω and (1/75)·(0.2 − j0.4) S.
  const TGammaReading r = ReadGamma({0.5, 0.5}, 75.0, 100.0);
  EXPECT_NEAR(r.Z.real(), 75.0, 1e-12);
  EXPECT_NEAR(r.Z.imag(), 150.0, 1e-12);
  EXPECT_NEAR(r.Y.real(), 200.0 / 75.0, 1e-12);
  EXPECT_NEAR(r.Y.imag(), -400.0 / 75.0, 1e-12);
  // Q and КСВ do not depend on Rg.
  EXPECT_NEAR(r.Q, 2.0, 1e-12);
}

}  // namespace
