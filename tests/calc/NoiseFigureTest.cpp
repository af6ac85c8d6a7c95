#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "calc/NoiseFigure.h"
#include "calc/Stability.h"

namespace {

constexpr double kPi = std::numbers::pi;

Complex Polar(double modul, double degrees) { return std::polar(modul, degrees * kPi / 180.0); }
double Db(double factor) { return 10.0 * std::log10(factor); }

// Datasheet-like lines of a low-noise FET at 50 Ω, Γopt anywhere on the chart
// (the last one across the ±180° cut).
const TNoisePoint kLines[] = {
    {2e9, 0.35, 0.72, 40.0, 12.0},
    {6e9, 0.60, 0.45, 135.0, 6.0},
    {12e9, 1.10, 0.30, -179.0, 3.5},
    {18e9, 0.00, 0.05, 10.0, 40.0},
};

}  // namespace

// F at Γopt is Fmin exactly; a worked line: Fmin = 2, Γopt = 0.5, Rn = 25 Ω at
// 50 Ω (rn = 0.5), |1 + Γopt|² = 2.25:
//   Γs = 0:    F = 2 + 4·0.5·0.25 / (1·2.25)    = 2 + 2/9
//   Γs = −0.5: F = 2 + 4·0.5·1 / (0.75·2.25)    = 2 + 32/27
//   Γs = 0.5j: F = 2 + 4·0.5·0.5 / (0.75·2.25)  = 2 + 16/27
TEST(NoiseFigure, FactorAtOptimumAndWorkedLine) {
  for (const TNoisePoint& p : kLines) {
    EXPECT_EQ(*NoiseFactor(p, 50.0, GammaOpt(p)), std::pow(10.0, p.NFminDb / 10.0)) << p.Frequency;
    EXPECT_NEAR(*NoiseFigureDb(p, 50.0, GammaOpt(p)), p.NFminDb, 1e-14) << p.Frequency;
  }
  const TNoisePoint worked{1e9, Db(2.0), 0.5, 0.0, 25.0};
  EXPECT_NEAR(*NoiseFactor(worked, 50.0, 0.0), 2.0 + 2.0 / 9.0, 1e-15);
  EXPECT_NEAR(*NoiseFactor(worked, 50.0, -0.5), 2.0 + 32.0 / 27.0, 1e-15);
  EXPECT_NEAR(*NoiseFactor(worked, 50.0, Complex(0.0, 0.5)), 2.0 + 16.0 / 27.0, 1e-15);
  EXPECT_NEAR(*NoiseFigureDb(worked, 50.0, -0.5), Db(2.0 + 32.0 / 27.0), 1e-14);
  // The same line read at 25 Ω has twice the rn.
  EXPECT_NEAR(*NoiseFactor(worked, 25.0, 0.0), 2.0 + 4.0 / 9.0, 1e-15);

  const std::vector<double> atReference = NoiseFigureAtReference({worked, kLines[0]}, 50.0);
  ASSERT_EQ(atReference.size(), 2u);
  EXPECT_NEAR(atReference[0], Db(2.0 + 2.0 / 9.0), 1e-14);
  EXPECT_NEAR(atReference[1], *NoiseFigureDb(kLines[0], 50.0, 0.0), 1e-14);

  // No source on or outside the rim, no Γopt = −1, no reference of 0.
  EXPECT_FALSE(NoiseFactor(worked, 50.0, 1.0));
  EXPECT_FALSE(NoiseFactor(worked, 50.0, Polar(1.2, 30)));
  EXPECT_FALSE(NoiseFactor(worked, 0.0, 0.0));
  const TNoisePoint shorted{1e9, 1.0, 1.0, 180.0, 10.0};
  EXPECT_FALSE(NoiseFactor(shorted, 50.0, 0.0));
  EXPECT_TRUE(std::isnan(NoiseFigureAtReference({shorted}, 50.0)[0]));
}

// Every point of a noise circle has the circle's NF; the circles shrink to Γopt
// at NFmin and there are none below it.
TEST(NoiseFigure, CirclesHoldTheirNoiseFigure) {
  for (const TNoisePoint& p : kLines) {
    for (const double above : {0.0, 0.1, 0.5, 2.0, 6.0}) {
      const double nf = p.NFminDb + above;
      const std::optional<TNoiseCircle> c = NoiseCircle(p, 50.0, nf);
      ASSERT_TRUE(c) << p.Frequency << " " << nf;
      EXPECT_LT(std::abs(c->Centre) + c->Radius, 1.0);
      if (above == 0.0) {
        EXPECT_EQ(c->Radius, 0.0);
        EXPECT_LT(std::abs(c->Centre - GammaOpt(p)), 1e-15);
      }
      for (int k = 0; k < 12; ++k) {
        const Complex g = c->Centre + std::polar(c->Radius, 2.0 * kPi * k / 12.0);
        EXPECT_NEAR(*NoiseFigureDb(p, 50.0, g), nf, 1e-9) << p.Frequency << " " << nf << " " << k;
      }
    }
    EXPECT_FALSE(NoiseCircle(p, 50.0, p.NFminDb - 0.01));
  }
  EXPECT_FALSE(NoiseCircle(TNoisePoint{1e9, 1.0, 0.3, 0.0, 0.0}, 50.0, 2.0));  // F is Fmin everywhere
}

// Interpolation of the correlation matrix, worked by hand at 50 Ω:
//   1 GHz: Fmin = 1.5, Γopt = 0 (Yopt = 0.02 S), Rn = 10:
//          C = [[10, 0.25 − 0.2], [·, 10·0.0004]] = [[10, 0.05], [0.05, 0.004]]
//   2 GHz: Fmin = 2, Γopt = 1/3 (Yopt = 0.01 S), Rn = 20:
//          C = [[20, 0.5 − 0.2], [·, 20·0.0001]] = [[20, 0.3], [0.3, 0.002]]
//   1.5 GHz: C = [[15, 0.175], [0.175, 0.003]], so Rn = 15, Bopt = 0,
//          Gopt = √(0.003/15) = 0.01·√2, Fmin = 1 + 2·(0.175 + 0.15·√2) = 1.35 + 0.3·√2,
//          Γopt = (1 − √2/2)/(1 + √2/2) = 3 − 2√2.
// (NFmin, Γopt and Rn taken one by one would give Fmin 1.75, Γopt 1/6.) The
// third line makes sure the right pair of neighbours is used.
TEST(NoiseFigure, InterpolatesTheCorrelationMatrix) {
  const std::vector<TNoisePoint> block{
      {1e9, Db(1.5), 0.0, 0.0, 10.0}, {2e9, Db(2.0), 1.0 / 3.0, 0.0, 20.0}, {3e9, 2.5, 0.6, -120.0, 8.0}};
  const std::optional<TNoisePoint> mid = InterpolateNoise(block, 50.0, 1.5e9);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->Frequency, 1.5e9);
  EXPECT_NEAR(mid->Rn, 15.0, 1e-12);
  EXPECT_NEAR(mid->NFminDb, Db(1.35 + 0.3 * std::sqrt(2.0)), 1e-12);
  EXPECT_LT(std::abs(GammaOpt(*mid) - Complex(3.0 - 2.0 * std::sqrt(2.0))), 1e-12);

  // At each line, that line (Γopt compared as a complex number: the angle of
  // Γopt = 0 means nothing).
  for (const std::vector<TNoisePoint>& lines : {block, std::vector<TNoisePoint>(std::begin(kLines), std::end(kLines))}) {
    for (const TNoisePoint& p : lines) {
      const std::optional<TNoisePoint> back = InterpolateNoise(lines, 50.0, p.Frequency);
      ASSERT_TRUE(back) << p.Frequency;
      EXPECT_NEAR(back->NFminDb, p.NFminDb, 1e-12) << p.Frequency;
      EXPECT_NEAR(back->Rn, p.Rn, 1e-12) << p.Frequency;
      EXPECT_LT(std::abs(GammaOpt(*back) - GammaOpt(p)), 1e-12) << p.Frequency;
    }
  }
  // Between lines the result is physical: F ≥ Fmin ≥ 1 and |Γopt| < 1.
  for (double f = 2e9; f <= 18e9; f += 0.37e9) {
    const std::optional<TNoisePoint> p = InterpolateNoise({std::begin(kLines), std::end(kLines)}, 50.0, f);
    ASSERT_TRUE(p) << f;
    EXPECT_GE(p->NFminDb, 0.0);
    EXPECT_LT(p->GammaMagnitude, 1.0);
  }
  // Nothing outside the band, nothing from no lines.
  EXPECT_FALSE(InterpolateNoise(block, 50.0, 0.999e9));
  EXPECT_FALSE(InterpolateNoise(block, 50.0, 3.001e9));
  EXPECT_FALSE(InterpolateNoise({}, 50.0, 1e9));
}

// The available gain at the simultaneous conjugate match is MAG, and on an
// available-gain circle it is the circle's gain.
TEST(NoiseFigure, AvailableGainMeetsTheAmplifierFigures) {
  const Matrix2 fet{Polar(0.72, -116), Polar(0.03, 57), Polar(2.60, 76), Polar(0.73, -54)};
  Complex gs, gl;
  ASSERT_TRUE(OptimumMatch(fet, gs, gl));
  const TStability st = StabilityOf(fet);
  EXPECT_NEAR(AvailableGain(fet, gs), st.Mag, 1e-12 * st.Mag);
  const double g = st.Mag / 2.0;
  const TGammaCircle c = AvailableGainCircle(fet, g);
  for (int k = 0; k < 8; ++k) {
    const Complex point = c.Centre + std::polar(c.Radius, 2.0 * kPi * k / 8.0);
    EXPECT_NEAR(AvailableGain(fet, point), g, 1e-10 * g) << k;
  }
}
