#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "calc/Stability.h"
#include "files/Loader.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Complex Polar(double modul, double degrees) { return std::polar(modul, degrees * std::numbers::pi / 180.0); }

// Γ_in = S11 + S12·S21·Γ_L / (1 − S22·Γ_L) and Γ_out likewise.
Complex GammaIn(const Matrix2& s, Complex gl) { return s[0] + s[1] * s[2] * gl / (1.0 - s[3] * gl); }
Complex GammaOut(const Matrix2& s, Complex gs) { return s[3] + s[1] * s[2] * gs / (1.0 - s[0] * gs); }
// Available gain G_A(Γ_S) and operating power gain G_P(Γ_L) from their definitions.
double AvailableGain(const Matrix2& s, Complex gs) {
  return std::norm(s[2]) * (1.0 - std::norm(gs)) / (std::norm(1.0 - s[0] * gs) * (1.0 - std::norm(GammaOut(s, gs))));
}
double OperatingGain(const Matrix2& s, Complex gl) {
  return std::norm(s[2]) * (1.0 - std::norm(gl)) / (std::norm(1.0 - s[3] * gl) * (1.0 - std::norm(GammaIn(s, gl))));
}

// A datasheet-style GaAs FET line, unconditionally stable:
// S11 = 0.72∠−116°, S12 = 0.03∠57°, S21 = 2.60∠76°, S22 = 0.73∠−54°.
const Matrix2 kStableFet{Polar(0.72, -116), Polar(0.03, 57), Polar(2.60, 76), Polar(0.73, -54)};
// A conditionally stable one: S11 = 0.869∠−159°, S12 = 0.031∠−9°,
// S21 = 4.250∠61°, S22 = 0.507∠−117°.
const Matrix2 kConditionalFet{Polar(0.869, -159), Polar(0.031, -9), Polar(4.250, 61), Polar(0.507, -117)};

}  // namespace

// A matched 6 dB attenuator: S11 = S22 = 0, S12 = S21 = a = 0.5.
//   Δ = 0·0 − 0.5·0.5 = −0.25, |Δ| = 0.25
//   K = (1 − 0 − 0 + 0.0625) / (2·0.25) = 1.0625 / 0.5 = 2.125
//   B1 = 1 + 0 − 0 − 0.0625 = 0.9375
//   μ = (1 − 0) / (|0 − Δ·0| + 0.25) = 4, μ′ = 4 likewise
//   MSG = 0.5 / 0.5 = 1 (0 dB)
//   MAG = MSG·(K − √(K² − 1)) = 2.125 − √(4.515625 − 1) = 2.125 − 1.875 = 0.25 (−6.0206 dB):
//   the best a passive attenuator can give is its own loss, a² = 0.25
//   U = |S21/S12 − 1|² / … = 0 / (2·2.125·1 − 2·1) = 0 (−∞ dB): reciprocal
//   |S21|² = 0.25
TEST(Stability, MatchedAttenuator) {
  const TStability st = StabilityOf({0.0, 0.5, 0.5, 0.0});
  EXPECT_DOUBLE_EQ(st.Delta.real(), -0.25);
  EXPECT_DOUBLE_EQ(st.DeltaModulus, 0.25);
  EXPECT_DOUBLE_EQ(st.K, 2.125);
  EXPECT_DOUBLE_EQ(st.B1, 0.9375);
  EXPECT_DOUBLE_EQ(st.Mu, 4.0);
  EXPECT_DOUBLE_EQ(st.MuPrime, 4.0);
  EXPECT_DOUBLE_EQ(st.Msg, 1.0);
  EXPECT_DOUBLE_EQ(st.Mag, 0.25);
  EXPECT_TRUE(st.Unconditional);
  EXPECT_TRUE(st.GmaxIsMag);
  EXPECT_DOUBLE_EQ(st.Gmax, 0.25);
  EXPECT_NEAR(DecibelOfPower(st.Gmax), -6.0205999, 1e-7);
  EXPECT_EQ(st.U, 0.0);
  EXPECT_EQ(DecibelOfPower(st.U), -kInf);
  EXPECT_DOUBLE_EQ(st.S21Squared, 0.25);
  // Matched and symmetric: the simultaneous match is the reference resistance itself.
  Complex gs{9.0, 9.0}, gl{9.0, 9.0};
  ASSERT_TRUE(OptimumMatch({0.0, 0.5, 0.5, 0.0}, gs, gl));
  EXPECT_EQ(gs, Complex(0.0, 0.0));
  EXPECT_EQ(gl, Complex(0.0, 0.0));
}

// A unilateral amplifier: S11 = 0.5, S12 = 0, S21 = 4, S22 = 0.6.
//   Δ = 0.5·0.6 − 0 = 0.3
//   K = (1 − 0.25 − 0.36 + 0.09) / (2·0) = 0.48 / 0 = +∞
//   B1 = 1 + 0.25 − 0.36 − 0.09 = 0.8
//   μ = (1 − 0.25) / (|0.6 − 0.3·0.5| + 0) = 0.75 / 0.45 = 1.6667
//   μ′ = (1 − 0.36) / (|0.5 − 0.3·0.6| + 0) = 0.64 / 0.32 = 2
//   MSG = 4 / 0 = +∞
//   MAG = |S21|² / ((1 − |S11|²)(1 − |S22|²)) = 16 / (0.75·0.64) = 33.333 (15.2288 dB)
//   U = MAG for a unilateral two-port: 16 / 0.48 = 33.333
//   Γ_S,opt = conj(S11) = 0.5, Γ_L,opt = conj(S22) = 0.6
TEST(Stability, UnilateralAmplifierIsInfiniteWhereTheFormulasSay) {
  const Matrix2 s{0.5, 0.0, 4.0, 0.6};
  const TStability st = StabilityOf(s);
  EXPECT_DOUBLE_EQ(st.DeltaModulus, 0.3);
  EXPECT_EQ(st.K, kInf);
  EXPECT_DOUBLE_EQ(st.B1, 0.8);
  EXPECT_DOUBLE_EQ(st.Mu, 0.75 / 0.45);
  EXPECT_DOUBLE_EQ(st.MuPrime, 2.0);
  EXPECT_EQ(st.Msg, kInf);
  EXPECT_EQ(DecibelOfPower(st.Msg), kInf);
  EXPECT_DOUBLE_EQ(st.Mag, 16.0 / 0.48);
  EXPECT_TRUE(st.GmaxIsMag);
  EXPECT_NEAR(DecibelOfPower(st.Gmax), 15.228787, 1e-6);
  EXPECT_DOUBLE_EQ(st.U, 16.0 / 0.48);
  Complex gs, gl;
  ASSERT_TRUE(OptimumMatch(s, gs, gl));
  EXPECT_NEAR(gs.real(), 0.5, 1e-15);
  EXPECT_NEAR(gl.real(), 0.6, 1e-15);
  // No feedback: the stability circles shrink to points, everywhere inside
  // the chart is stable.
  EXPECT_EQ(LoadStabilityCircle(s).Circle.Radius, 0.0);
  EXPECT_TRUE(IsStableSide(LoadStabilityCircle(s), {0.9, 0.0}));
}

// A lossless reciprocal line, matched, 90° long: S11 = S22 = 0, S12 = S21 = −j.
//   Δ = 0 − (−j)(−j) = 1, |Δ| = 1
//   K = (1 − 0 − 0 + 1) / (2·1) = 1
//   B1 = 1 + 0 − 0 − 1 = 0
//   μ = μ′ = 1 / (0 + 1) = 1: on the edge of stability
//   MSG = 1; MAG does not exist (B1 = 0); not unconditionally stable (K = 1),
//   so Gmax = MSG = 1 (0 dB)
//   U = |S21 − S12|² / (N − 2·Re(S21·conj(S12))) = 0 / (2 − 2) : no value (NaN)
TEST(Stability, LosslessReciprocalLine) {
  const Complex j(0.0, 1.0);
  const TStability st = StabilityOf({0.0, -j, -j, 0.0});
  EXPECT_DOUBLE_EQ(st.Delta.real(), 1.0);
  EXPECT_DOUBLE_EQ(st.DeltaModulus, 1.0);
  EXPECT_DOUBLE_EQ(st.K, 1.0);
  EXPECT_DOUBLE_EQ(st.B1, 0.0);
  EXPECT_DOUBLE_EQ(st.Mu, 1.0);
  EXPECT_DOUBLE_EQ(st.MuPrime, 1.0);
  EXPECT_DOUBLE_EQ(st.Msg, 1.0);
  EXPECT_TRUE(std::isnan(st.Mag));
  EXPECT_FALSE(st.Unconditional);
  EXPECT_FALSE(st.GmaxIsMag);
  EXPECT_DOUBLE_EQ(DecibelOfPower(st.Gmax), 0.0);
  EXPECT_TRUE(std::isnan(st.U));
  Complex gs, gl;
  EXPECT_FALSE(OptimumMatch({0.0, -j, -j, 0.0}, gs, gl));
}

// μ uses the complex Δ: with |Δ| in its place the figure changes. S11 = 0.5j,
// S22 = 0.4, S12 = 0.1, S21 = 2: Δ = 0.2j − 0.2 = −0.2 + 0.2j.
//   S22 − Δ·conj(S11) = 0.4 − (−0.2 + 0.2j)(−0.5j) = 0.4 − (0.1 + 0.1j) = 0.3 − 0.1j, |·| = 0.316228
//   μ = (1 − 0.25) / (0.316228 + 0.2) = 1.452847
//   With |Δ| = 0.282843: 0.4 − 0.282843·(−0.5j) = 0.4 + 0.141421j, |·| = 0.424264,
//   which would give 0.75 / 0.624264 = 1.201420.
TEST(Stability, MuTakesTheComplexDeterminant) {
  const TStability st = StabilityOf({Complex(0.0, 0.5), 0.1, 2.0, 0.4});
  EXPECT_NEAR(st.Mu, 0.75 / (std::sqrt(0.1) + 0.2), 1e-12);
  EXPECT_NEAR(st.Mu, 1.452847, 1e-6);
}

// |S| ≥ 1 is allowed: S11 = 1.2 unilateral gives a negative K numerator
// (1 − 1.44)(1 − 0.25) = −0.33 over 0: K = −∞, MAG none, Gmax = MSG = +∞.
TEST(Stability, ReflectionGainAboveOneGivesWhatTheFormulasGive) {
  const TStability st = StabilityOf({1.2, 0.0, 3.0, 0.5});
  EXPECT_EQ(st.K, -kInf);
  EXPECT_LT(st.Mu, 0.0);
  EXPECT_TRUE(std::isnan(st.Mag));
  EXPECT_EQ(st.Gmax, kInf);
  EXPECT_FALSE(st.GmaxIsMag);
}

// Against scikit-rf: K from skrf.Network.stability, the other figures from
// the textbook formulas in numpy (tests/calc/stability_reference.py, run once
// by hand; the numbers below are its output).
TEST(Stability, DatasheetTransistorsAgainstScikitRf) {
  const TStability a = StabilityOf(kStableFet);
  EXPECT_NEAR(a.K, 1.19475926166, 1e-9);
  EXPECT_NEAR(a.DeltaModulus, 0.48752686574, 1e-9);
  EXPECT_NEAR(a.B1, 0.747817555181, 1e-9);
  EXPECT_NEAR(a.Mu, 1.04006842512, 1e-9);
  EXPECT_NEAR(a.MuPrime, 1.04166931013, 1e-9);
  EXPECT_NEAR(DecibelOfPower(a.Msg), 19.3785209325, 1e-8);
  EXPECT_NEAR(DecibelOfPower(a.Mag), 16.7101956822, 1e-8);
  EXPECT_TRUE(a.GmaxIsMag);
  EXPECT_NEAR(DecibelOfPower(a.U), 22.3068119571, 1e-8);
  EXPECT_NEAR(DecibelOfPower(a.S21Squared), 8.29946695942, 1e-8);
  Complex gs, gl;
  ASSERT_TRUE(OptimumMatch(kStableFet, gs, gl));
  EXPECT_NEAR(gs.real(), -0.47997812607, 1e-9);
  EXPECT_NEAR(gs.imag(), 0.727726293002, 1e-9);
  EXPECT_NEAR(gl.real(), 0.42448444223, 1e-9);
  EXPECT_NEAR(gl.imag(), 0.766614955112, 1e-9);
  const TStabilityCircle load = LoadStabilityCircle(kStableFet);
  EXPECT_NEAR(load.Circle.Centre.real(), 0.631807080093, 1e-9);
  EXPECT_NEAR(load.Circle.Centre.imag(), 1.14103771107, 1e-9);
  EXPECT_NEAR(load.Circle.Radius, 0.264211929917, 1e-9);
  EXPECT_FALSE(load.StableInside);

  const TStability b = StabilityOf(kConditionalFet);
  EXPECT_NEAR(b.K, 0.3825748332, 1e-9);
  EXPECT_NEAR(b.DeltaModulus, 0.336182195466, 1e-9);
  EXPECT_NEAR(b.B1, 1.38509353145, 1e-9);
  EXPECT_NEAR(b.Mu, 0.677950891669, 1e-9);
  EXPECT_NEAR(b.MuPrime, 0.889854169342, 1e-9);
  EXPECT_TRUE(std::isnan(b.Mag));
  EXPECT_FALSE(b.GmaxIsMag);
  EXPECT_NEAR(DecibelOfPower(b.Gmax), 21.3702723622, 1e-8);
  EXPECT_NEAR(DecibelOfPower(b.U), 32.258070541, 1e-8);
  EXPECT_FALSE(OptimumMatch(kConditionalFet, gs, gl));
  const TStabilityCircle l = LoadStabilityCircle(kConditionalFet), s = SourceStabilityCircle(kConditionalFet);
  EXPECT_NEAR(l.Circle.Centre.real(), -1.0726413186, 1e-9);
  EXPECT_NEAR(l.Circle.Centre.imag(), 1.17732496699, 1e-9);
  EXPECT_NEAR(l.Circle.Radius, 0.914736609467, 1e-9);
  EXPECT_NEAR(s.Circle.Centre.real(), -1.04075385774, 1e-9);
  EXPECT_NEAR(s.Circle.Centre.imag(), 0.340462704678, 1e-9);
  EXPECT_NEAR(s.Circle.Radius, 0.205172517855, 1e-9);
}

// The circles mean what they say: on a stability circle |Γ_in| (|Γ_out|) is 1
// and the side called stable gives less than 1; on a gain circle the gain of
// its definition is the circle's gain; at MAG the circle is the optimum point.
TEST(Stability, CirclesAgreeWithTheirDefinitions) {
  for (const Matrix2& s : {kStableFet, kConditionalFet}) {
    const TStabilityCircle load = LoadStabilityCircle(s), source = SourceStabilityCircle(s);
    for (double a : {0.0, 1.0, 2.5, 4.0}) {
      const Complex onLoad = load.Circle.Centre + std::polar(load.Circle.Radius, a);
      const Complex onSource = source.Circle.Centre + std::polar(source.Circle.Radius, a);
      EXPECT_NEAR(std::abs(GammaIn(s, onLoad)), 1.0, 1e-9);
      EXPECT_NEAR(std::abs(GammaOut(s, onSource)), 1.0, 1e-9);
    }
    // Two points just either side of the load circle, along a diameter.
    const Complex u = std::polar(1.0, 0.3);
    const Complex in = load.Circle.Centre + 0.9 * load.Circle.Radius * u;
    const Complex out = load.Circle.Centre + 1.1 * load.Circle.Radius * u;
    EXPECT_EQ(IsStableSide(load, in), std::abs(GammaIn(s, in)) < 1.0);
    EXPECT_EQ(IsStableSide(load, out), std::abs(GammaIn(s, out)) < 1.0);

    const double gain = StabilityOf(s).Gmax * std::pow(10.0, -0.2);  // Gmax − 2 dB
    const TGammaCircle ga = AvailableGainCircle(s, gain), gp = OperatingGainCircle(s, gain);
    ASSERT_TRUE(ga.IsDrawable());
    ASSERT_TRUE(gp.IsDrawable());
    for (double a : {0.5, 2.0, 5.0}) {
      EXPECT_NEAR(AvailableGain(s, ga.Centre + std::polar(ga.Radius, a)) / gain, 1.0, 1e-9);
      EXPECT_NEAR(OperatingGain(s, gp.Centre + std::polar(gp.Radius, a)) / gain, 1.0, 1e-9);
    }
  }
  const TStability st = StabilityOf(kStableFet);
  Complex gs, gl;
  ASSERT_TRUE(OptimumMatch(kStableFet, gs, gl));
  const TGammaCircle atMag = AvailableGainCircle(kStableFet, st.Mag);
  EXPECT_NEAR(atMag.Radius, 0.0, 1e-6);
  EXPECT_NEAR(std::abs(atMag.Centre - gs), 0.0, 1e-9);
  EXPECT_NEAR(std::abs(OperatingGainCircle(kStableFet, st.Mag).Centre - gl), 0.0, 1e-9);
  // Above MAG no source reaches the gain.
  EXPECT_FALSE(AvailableGainCircle(kStableFet, st.Mag * 1.01).IsDrawable());
}

TEST(Stability, DecibelOfPower) {
  EXPECT_DOUBLE_EQ(DecibelOfPower(100.0), 20.0);
  EXPECT_EQ(DecibelOfPower(kInf), kInf);
  EXPECT_EQ(DecibelOfPower(0.0), -kInf);
  EXPECT_TRUE(std::isnan(DecibelOfPower(-1.0)));
  EXPECT_TRUE(std::isnan(DecibelOfPower(std::nan(""))));
}

// The columns of a data set are the single-line figures; a one-port has none.
TEST(Stability, ColumnsOfADataSet) {
  TData d(4, 50.0f);
  d.AddFrequency(100.0f, 0.0, 0.5, 0.5, 0.0);
  d.AddFrequency(200.0f, 0.5, 0.0, 4.0, 0.6);
  d.CountFrequency = 2;
  const TStabilityColumns c = StabilityColumns(d);
  ASSERT_EQ(c.K.size(), 2u);
  EXPECT_DOUBLE_EQ(c.K[0], 2.125);
  EXPECT_EQ(c.K[1], kInf);
  EXPECT_NEAR(c.GmaxDb[0], -6.0205999, 1e-7);
  EXPECT_EQ(c.GmaxIsMag[1], 1);
  EXPECT_EQ(c.UDb[0], -kInf);
  EXPECT_NEAR(c.S21Db[1], 12.0411998, 1e-7);
  EXPECT_DOUBLE_EQ(c.Mu[0], 4.0);
  EXPECT_NEAR(c.B1[1], 0.8, 1e-6);  // 0.6 stored as float

  TData one(1, 50.0f);
  one.Frequencies.push_back(double(100.0f) * 1e6);
  one.Matrix[0].push_back({0.5f, 0.0f});
  one.CountFrequency = 1;
  EXPECT_TRUE(StabilityColumns(one).K.empty());
}

// The transistor sample: potentially unstable at the low end of its band,
// unconditionally stable from 16.2 GHz up (K crosses 1 between 16.1 and 16.2
// GHz), so both kinds of line are at hand.
TEST(Stability, TransistorSampleIsConditionallyStableUpToAboutSixteenGigahertz) {
  const TLoadResult r = LoadDataFile(KOLDRAN_SOURCE_DIR "/resources/samples/fet.s2p");
  ASSERT_TRUE(r) << r.Message;
  const TData& d = *r.Data;
  ASSERT_TRUE(d.IsTwoPort());
  EXPECT_EQ(d.Mhz(0), 1000.0f);
  EXPECT_EQ(d.Frequencies.back() / 1e6, 24000.0f);
  const TStabilityColumns c = StabilityColumns(d);
  for (size_t i = 0; i < c.K.size(); ++i) {
    const bool unconditional = StabilityOf(TwoPortS(d, unsigned(i))).Unconditional;
    // μ > 1 and (K > 1, |Δ| < 1) are two tests of the same thing.
    EXPECT_EQ(unconditional, c.Mu[i] > 1.0) << d.Mhz(i);
    EXPECT_EQ(unconditional, d.Mhz(i) > 16150.0f) << d.Mhz(i);
    EXPECT_EQ(c.GmaxIsMag[i], unconditional ? 1 : 0);
  }
}

// A long sweep is worked out in stretches on several threads: every line,
// the first and last of each stretch included, is the single-line figure.
TEST(Stability, ColumnsOfALongSweepMatchLineByLine) {
  TData d(4, 50.0f);
  const int lines = 300001;
  for (int i = 0; i < lines; ++i) {
    const double t = i * 1e-5;
    d.AddFrequency(1000.0f + 0.1f * float(i), Polar(0.8, -40 - 100 * t), Polar(0.02 + 0.1 * t, 60),
                   Polar(4.0 - t, 150 - 80 * t), Polar(0.6, -30 - 50 * t));
  }
  d.CountFrequency = lines;
  const TStabilityColumns c = StabilityColumns(d);
  ASSERT_EQ(c.GmaxDb.size(), size_t(lines));
  for (int i = 0; i < lines; ++i) {
    const TStability st = StabilityOf(TwoPortS(d, unsigned(i)));
    ASSERT_EQ(c.K[i], st.K) << i;
    // U < 0 (possible where the two-port is potentially unstable) has no dB value.
    const double u = DecibelOfPower(st.U);
    ASSERT_TRUE(c.UDb[i] == u || (std::isnan(c.UDb[i]) && std::isnan(u))) << i;
    ASSERT_EQ(c.GmaxIsMag[i], st.GmaxIsMag ? 1 : 0) << i;
  }
}

// The boundary of each plane in every shape it takes, against |Γ_in| > 1
// (load) and |Γ_out| > 1 (source) over the plane around the chart.
TEST(Stability, BoundariesOfEveryShape) {
  using K = TStabilityBoundary::TKind;
  struct TCase {
    const char* What;
    Matrix2 S;
    K Source, Load;
  } cases[] = {
      {"conditionally stable FET", kConditionalFet, K::Circle, K::Circle},
      {"stable FET", kStableFet, K::Circle, K::Circle},
      // |S22| = |Δ| = 0.8: the load boundary is a straight line; the source
      // plane's is the circle of centre −1 and radius 0.8 / 0.64 = 1.25.
      {"line", {0.0, 0.8, 1.0, 0.8}, K::Circle, K::Line},
      // S12 = 0: |Γ_in| = |S11| = 1.5 for every load, |Γ_out| = |S22| = 0.5.
      {"unilateral, |S11| = 1.5", {1.5, 0.0, 2.0, 0.5}, K::AllStable, K::AllUnstable},
      {"unilateral, |S11| = 1.5, S22 = 0", {1.5, 0.0, 2.0, 0.0}, K::AllStable, K::AllUnstable},
      {"unilateral, passive", {0.5, 0.0, 2.0, 0.4}, K::AllStable, K::AllStable},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TStabilityBoundary source = SourceStabilityBoundary(c.S), load = LoadStabilityBoundary(c.S);
    EXPECT_EQ(source.Kind, c.Source);
    EXPECT_EQ(load.Kind, c.Load);
    for (double re = -1.5; re <= 1.5; re += 0.0625)
      for (double im = -1.5; im <= 1.5; im += 0.0625) {
        const Complex g(re, im);
        const double in = std::abs(GammaIn(c.S, g)), out = std::abs(GammaOut(c.S, g));
        // (Points on a boundary, or at a pole of Γ_in, decide nothing.)
        if (std::isfinite(in) && std::fabs(in - 1.0) > 1e-9) {
          EXPECT_EQ(IsUnstable(load, g), in > 1.0) << re << " " << im;
        }
        if (std::isfinite(out) && std::fabs(out - 1.0) > 1e-9) {
          EXPECT_EQ(IsUnstable(source, g), out > 1.0) << re << " " << im;
        }
      }
  }
  // The line by hand: Re Γ_L = 0.625, unstable to the right.
  const TStabilityBoundary line = LoadStabilityBoundary({0.0, 0.8, 1.0, 0.8});
  ASSERT_EQ(line.Kind, K::Line);
  EXPECT_NEAR(std::abs(line.Normal - Complex(1.0, 0.0)), 0.0, 1e-15);
  EXPECT_NEAR(line.Offset, 0.625, 1e-15);
  EXPECT_NEAR(std::abs(line.Point() - Complex(0.625, 0.0)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(line.Direction().real()), 0.0, 1e-15);
  EXPECT_TRUE(IsUnstable(line, {0.63, 0.9}));
  EXPECT_FALSE(IsUnstable(line, {0.62, -0.9}));
  const TStabilityBoundary circle = SourceStabilityBoundary({0.0, 0.8, 1.0, 0.8});
  EXPECT_NEAR(std::abs(circle.Circle.Circle.Centre - Complex(-1.0, 0.0)), 0.0, 1e-15);
  EXPECT_NEAR(circle.Circle.Circle.Radius, 1.25, 1e-15);
  EXPECT_TRUE(circle.Circle.StableInside);
}
