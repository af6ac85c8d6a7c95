// dB, standing-wave ratio, unwrapped phase, group delay and the round value
// range of auto-scaling, against worked values (worked by hand below; no
// scikit-rf package is available to this build).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "calc/PlotMath.h"

namespace {

TEST(PlotMath, DecibelAndVswrWithTheirGaps) {
  struct Case {
    double modul, db, vswr;  // NaN: no value (a gap of the curve)
  } cases[] = {
      {1.0, 0.0, NAN},                    // total reflection: 0 dB, no finite ratio
      {0.5, -6.020599913279624, 3.0},     // 20·log10(0.5); (1 + 0.5)/(1 − 0.5)
      {1.0 / 3.0, -9.542425094393248, 2.0},
      {0.1, -20.0, 1.2222222222222223},   // 1.1/0.9
      {1e-3, -60.0, 1.002002002002002},
      {0.0, NAN, 1.0},                    // |S| = 0: no −∞ point; matched: ratio 1
      {1.2, 1.5836249209524964, NAN},     // beyond 1: dB fine, no ratio
      {NAN, NAN, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modul);
    if (std::isnan(c.db))
      EXPECT_TRUE(std::isnan(DecibelOf(c.modul)));
    else
      EXPECT_NEAR(DecibelOf(c.modul), c.db, 1e-12);
    if (std::isnan(c.vswr))
      EXPECT_TRUE(std::isnan(VswrOf(c.modul)));
    else
      EXPECT_NEAR(VswrOf(c.modul), c.vswr, 1e-12);
  }
}

TEST(PlotMath, UnwrapRemovesTheJumpsAndStepsOverGaps) {
  // 170 → −170 is +20° across the cut, not −340°; −20 after 170 is 340.
  const std::vector<double> unwrapped = UnwrapDegrees({170, -170, -150, 170, -20, NAN, 170});
  const std::vector<double> expected = {170, 190, 210, 170, 340, NAN, 170};
  ASSERT_EQ(unwrapped.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::isnan(expected[i]))
      EXPECT_TRUE(std::isnan(unwrapped[i]));
    else
      EXPECT_DOUBLE_EQ(unwrapped[i], expected[i]) << i;
  }
  // A falling phase over many turns stays falling.
  std::vector<double> wrapped;
  for (int i = 0; i < 20; ++i) wrapped.push_back(std::remainder(-100.0 * i, 360.0));
  const std::vector<double> line = UnwrapDegrees(wrapped);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(line[i], -100.0 * i, 1e-9);
}

TEST(PlotMath, GroupDelayOfALineIsItsDelay) {
  // A 2 ns line: φ = −360°·f·τ = −0.72°/MHz · f, wrapped to ±180°.
  std::vector<double> f, phase;
  for (int i = 0; i < 50; ++i) {
    f.push_back(1000.0 + 10.0 * i);
    phase.push_back(std::remainder(-0.72 * f.back(), 360.0));
  }
  for (int k : {1, 3}) {
    const std::vector<double> tau = GroupDelayNs(f, UnwrapDegrees(phase), k);
    for (double t : tau) EXPECT_NEAR(t, 2.0, 1e-9) << "k=" << k;
  }
}

TEST(PlotMath, GroupDelayCentralOneSidedAndEqualFrequencies) {
  struct Case {
    std::vector<double> f, phase;
    int k;
    std::vector<double> tau;  // ns
  } cases[] = {
      // End points one-sided: −(−36 − 0)/(360·10) µs = 10 ns; the middle is
      // central: 180/(360·30) µs = 16.667 ns; the last 144/(360·20) µs = 20 ns.
      {{100, 110, 130}, {0, -36, -180}, 1, {10.0, 50.0 / 3.0, 20.0}},
      // k = 2 reaches past both ends from every point: the whole span each time.
      {{100, 110, 130}, {0, -36, -180}, 2, {50.0 / 3.0, 50.0 / 3.0, 50.0 / 3.0}},
      // Two lines at 100 MHz: the first point's span has no width (a gap);
      // the others span 100 … 110 MHz: 36/(360·10) µs = 10 ns.
      {{100, 100, 110}, {0, 0, -36}, 1, {NAN, 10.0, 10.0}},
      // One line: no slope at all.
      {{100}, {0}, 1, {NAN}},
  };
  for (const Case& c : cases) {
    const std::vector<double> tau = GroupDelayNs(c.f, c.phase, c.k);
    ASSERT_EQ(tau.size(), c.tau.size());
    for (size_t i = 0; i < tau.size(); ++i) {
      if (std::isnan(c.tau[i]))
        EXPECT_TRUE(std::isnan(tau[i])) << i;
      else
        EXPECT_NEAR(tau[i], c.tau[i], 1e-9) << i;
    }
  }
}

TEST(PlotMath, NiceRangeHasRoundLimitsOverTenSteps) {
  struct Case {
    double lo, hi, min, max;
  } cases[] = {
      {0.0, 50.0, 0.0, 50.0},         // step 5
      {-65.2, 0.0, -70.0, 30.0},      // raw step 6.52 → 10; −70 + 10·10
      {1.02, 2.4, 1.0, 3.0},          // raw 0.138 → 0.2
      {0.5, 0.7071, 0.5, 0.75},       // raw 0.0207 → 0.025
      {-3.0, 97.0, -20.0, 180.0},     // step 10 from −10 reaches 90 only: 20
      {50.0, 50.0, 45.0, 55.0},       // one value: ±10 %, step 1
      {0.0, 0.0, -1.0, 1.0},          // zero: ±1, step 0.2
      {75000.0, 110000.0, 75000.0, 125000.0},  // raw 3500 → 5000; 75000 is already a step
      {2.0, 1.0, 1.0, 2.0},           // given in either order
      {NAN, 1.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " … " << c.hi);
    const TValueRange r = NiceRange(c.lo, c.hi);
    EXPECT_NEAR(r.Min, c.min, 1e-9 * std::max(1.0, std::fabs(c.min)));
    EXPECT_NEAR(r.Max, c.max, 1e-9 * std::max(1.0, std::fabs(c.max)));
    EXPECT_FALSE(std::signbit(r.Min) && r.Min == 0.0);  // no "-0"
  }
}

TEST(PlotMath, FitScaleFillsTheHeightInFourToTwelveOneTwoFiveSteps) {
  struct Case {
    double lo, hi, min, max;
    int divisions;
  } cases[] = {
      {-25.0, 0.0, -25.0, 0.0, 5},          // 5 dB/div; no empty half above 0 dB
      {-0.8, -0.1, -0.8, -0.1, 7},          // a low-loss line: 0.1 dB/div
      {-0.31, -0.04, -0.35, 0.0, 7},        // 0.05 dB/div
      {-65.2, 0.0, -70.0, 0.0, 7},          // 10 dB/div
      {-42.0, -3.0, -45.0, 0.0, 9},         // 5 dB/div
      {0.0, 50.0, 0.0, 50.0, 10},           // 5 or 10 per division fill alike: 10 divisions
      {0.0, 1.0, 0.0, 1.0, 10},
      {1.02, 2.4, 1.0, 2.4, 7},             // 0.2 per division
      {50.0, 50.0, 45.0, 55.0, 10},         // one value: ±10 %
      {0.0, 0.0, -1.0, 1.0, 10},            // zero: ±1
      {75000.0, 110000.0, 75000.0, 110000.0, 7},
      {0.0056, 0.0061, 0.0056, 0.0061, 10}, // a short group delay, ns: 0.05 ps per division
      {2.0, 1.0, 1.0, 2.0, 10},             // given in either order
      {NAN, 1.0, 0.0, 1.0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " … " << c.hi);
    const TValueScale s = FitScale(c.lo, c.hi);
    EXPECT_NEAR(s.Min, c.min, 1e-9 * std::max(1.0, std::fabs(c.min)));
    EXPECT_NEAR(s.Max, c.max, 1e-9 * std::max(1.0, std::fabs(c.max)));
    EXPECT_EQ(s.Divisions, c.divisions);
    EXPECT_NEAR(s.Step * s.Divisions, s.Max - s.Min, 1e-9 * (s.Max - s.Min));
    EXPECT_FALSE(std::signbit(s.Min) && s.Min == 0.0);
    EXPECT_FALSE(std::signbit(s.Max) && s.Max == 0.0);
    if (std::isfinite(c.lo)) {
      // Every value inside, and most of the height used.
      EXPECT_LE(s.Min, std::min(c.lo, c.hi));
      EXPECT_GE(s.Max, std::max(c.lo, c.hi));
      if (c.lo != c.hi) {
        EXPECT_GE(std::fabs(c.hi - c.lo) / (s.Max - s.Min), 0.5);
      }
    }
  }
}

TEST(PlotMath, DivisionsForTypedLimits) {
  struct Case {
    double min, max;
    int current, divisions;
  } cases[] = {
      {0.0, 1.0, 7, 10},     // 0.1 per division
      {-40.0, 0.0, 7, 8},    // 5 dB: 8 nearer 10 than 4 (10 dB)
      {-24.0, 0.0, 8, 12},   // 2 dB per division
      {-27.0, 0.0, 9, 9},    // no 1-2-5 step: 3 dB per division kept
      {0.0, 1.0, 3, 10},
      {0.0, 0.7, 9, 7},
      {0.0, 1.7, 9, 10},     // 1.7/9 has no short step: 10
      {1.0, 1.0, 5, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DivisionsFor(c.min, c.max, c.current), c.divisions) << c.min << " … " << c.max << " from " << c.current;
}

// `count` copies of `v` appended to `to`.
void Append(std::vector<double>& to, size_t count, double v) { to.insert(to.end(), count, v); }

TEST(PlotMath, TailTrimmedRangeLeavesOutFarTailsAndKeepsTheRest) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> ramp;  // a curve without tails: 0 … 100 in 1001 values
  for (int i = 0; i <= 1000; ++i) ramp.push_back(0.1 * i);
  // A step onto a 75 Ω line that ends open: 50 Ω, 75 Ω, then the open end's
  // 160 kΩ over most of the time, beyond a bound of 500 Ω.
  std::vector<double> open;
  Append(open, 200, 50.0);
  Append(open, 300, 75.0);
  Append(open, 500, 160000.0);
  // A group delay of 2 … 3 ns with spikes at three points and gaps.
  std::vector<double> spikes;
  for (int i = 0; i < 1000; ++i) spikes.push_back(2.0 + i / 999.0);
  spikes[100] = 5e4;
  spikes[500] = -3e4;
  spikes[900] = 8e4;
  spikes[300] = NAN;
  spikes[301] = inf;
  std::vector<double> few = {1.0, 2.0, 1e4};  // under 101 values: their whole range
  std::vector<double> allOver(300, 2e5);  // nothing under the bound: all taken
  Append(allOver, 300, 3e5);
  struct Case {
    const char* what;
    const std::vector<double>& values;
    double bound, min, max;
  } cases[] = {
      {"ramp", ramp, inf, 0.0, 100.0},
      {"ramp under a bound", ramp, 500.0, 0.0, 100.0},
      {"open end", open, 500.0, 50.0, 75.0},
      {"open end, no bound", open, inf, 50.0, 160000.0},
      {"spikes", spikes, inf, 2.0, 3.0},
      {"few", few, inf, 1.0, 1e4},
      {"all over the bound", allOver, 500.0, 2e5, 3e5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TValueRange> r = TailTrimmedRange(c.values, c.bound);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->Min, c.min, 1e-9 * std::max(1.0, std::fabs(c.min)));
    EXPECT_NEAR(r->Max, c.max, 1e-9 * std::max(1.0, std::fabs(c.max)));
  }
  // A dip of 1 % of the points within a quarter of the span below the rest
  // stays; one further down is left out.
  for (const auto& [depth, min] : {std::pair{-20.0, -20.0}, std::pair{-30.0, 0.0}}) {
    std::vector<double> dip = ramp;
    for (int i = 0; i < 10; ++i) dip[500 + i] = depth;
    const std::optional<TValueRange> r = TailTrimmedRange(dip);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->Min, min) << depth;
    EXPECT_DOUBLE_EQ(r->Max, 100.0) << depth;
  }
  EXPECT_FALSE(TailTrimmedRange({NAN, inf, -inf}).has_value());
  EXPECT_FALSE(TailTrimmedRange({}).has_value());
}

// Ticks at 1-2-5 steps: the bands users met with evenly divided axes
// (100–3000 MHz read 390, 680, …; 999.9–1000.1 MHz read 999.9392, 1000.02).
TEST(PlotMath, TicksAtRoundSteps) {
  struct Case {
    const char* what;
    double lo, hi;
    int maxIntervals;
    double step;
    std::vector<double> ticks;
  } cases[] = {
      {"100-3000 MHz", 100.0, 3000.0, 10, 500.0, {500, 1000, 1500, 2000, 2500, 3000}},
      {"999.9-1000.1 MHz", 999.9, 1000.1, 10, 0.02,
       {999.9, 999.92, 999.94, 999.96, 999.98, 1000.0, 1000.02, 1000.04, 1000.06, 1000.08, 1000.1}},
      {"999.9-1000.1 MHz, fewer", 999.9, 1000.1, 4, 0.05, {999.9, 999.95, 1000.0, 1000.05, 1000.1}},
      {"1-20 GHz in MHz", 1000.0, 20000.0, 10, 2000.0,
       {2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000}},
      {"1-20 GHz in GHz", 1.0, 20.0, 10, 2.0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
      {"1-20 GHz, five", 1.0, 20.0, 5, 5.0, {5, 10, 15, 20}},
      {"exact decade", 0.0, 1.0, 10, 0.1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {"negative dB, reversed", -3.0, -37.0, 10, 5.0, {-35, -30, -25, -20, -15, -10, -5}},
      {"across zero", -0.3, 0.25, 10, 0.1, {-0.3, -0.2, -0.1, 0.0, 0.1, 0.2}},
      {"one interval", 7.0, 8.0, 1, 1.0, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(TickStep(std::fabs(c.hi - c.lo), c.maxIntervals), c.step, 1e-12 * c.step);
    const std::vector<double> ticks = AxisTicks(c.lo, c.hi, c.maxIntervals);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (size_t k = 0; k < ticks.size(); ++k) {
      EXPECT_NEAR(ticks[k], c.ticks[k], 1e-9 * c.step) << k;
      EXPECT_FALSE(std::signbit(ticks[k]) && ticks[k] == 0.0) << "-0 at " << k;
    }
  }
  EXPECT_TRUE(AxisTicks(5.0, 5.0, 10).empty());
  EXPECT_TRUE(AxisTicks(0.0, NAN, 10).empty());
  EXPECT_TRUE(std::isnan(TickStep(0.0, 10)));
}

// Zooming keeps the frequency under the pointer where it was and stays
// inside the band; panning moves the range whole and stops at the band's ends.
TEST(PlotMath, ZoomAndPanRanges) {
  const TValueRange band{100.0, 3000.0};
  const TValueRange in = ZoomRange(band, 1000.0, 2.0, band, 1e-3);
  EXPECT_DOUBLE_EQ(in.Max - in.Min, 1450.0);
  const double share = (1000.0 - band.Min) / (band.Max - band.Min);
  EXPECT_NEAR((1000.0 - in.Min) / (in.Max - in.Min), share, 1e-12);
  // Out again beyond the band: the band.
  const TValueRange out = ZoomRange(in, 1000.0, 0.25, band, 1e-3);
  EXPECT_DOUBLE_EQ(out.Min, band.Min);
  EXPECT_DOUBLE_EQ(out.Max, band.Max);
  // Near an end a zoom out is moved back into the band.
  const TValueRange edge = ZoomRange({100.0, 200.0}, 100.0, 0.5, band, 1e-3);
  EXPECT_DOUBLE_EQ(edge.Min, 100.0);
  EXPECT_DOUBLE_EQ(edge.Max, 300.0);
  // Never narrower than the least span.
  const TValueRange least = ZoomRange({1000.0, 1000.01}, 1000.005, 100.0, band, 1e-3);
  EXPECT_NEAR(least.Max - least.Min, 1e-3, 1e-12);
  const TValueRange panned = PanRange({1000.0, 1500.0}, 300.0, band);
  EXPECT_DOUBLE_EQ(panned.Min, 1300.0);
  EXPECT_DOUBLE_EQ(panned.Max, 1800.0);
  const TValueRange stopped = PanRange({1000.0, 1500.0}, 5000.0, band);
  EXPECT_DOUBLE_EQ(stopped.Min, 2500.0);
  EXPECT_DOUBLE_EQ(stopped.Max, 3000.0);
}

}  // namespace
