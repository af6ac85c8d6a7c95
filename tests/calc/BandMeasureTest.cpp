// Bandwidth at a level, notch detection and ripple on curves worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/BandMeasure.h"
#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "files/Loader.h"

namespace {

// NaN and the infinities stand in curves for lines without a value.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Frequencies 100, 110, … MHz, one per value.
std::vector<double> Grid(std::size_t n) {
  // Grid(3), for example, gives 100, 110 and 120.
  std::vector<double> f;
  for (std::size_t i = 0; i < n; ++i) f.push_back(100.0 + 10.0 * double(i));
  return f;
}

TEST(BandMeasure, PeakCrossingsInterpolatedBetweenLines) {
  // 0 dB at 130 MHz; −3 dB lies between 110 (−6) and 120 (−2): 117.5 MHz,
  // and between 140 (−1) and 150 (−4): 146.667 MHz.
  const std::vector<double> v{-10, -6, -2, 0, -1, -4, -8};
  const TBandResult r = BandSearch(Grid(v.size()), v, 3, 3.0, false);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ(r.LowerEdge, TEdge::Found);
  EXPECT_EQ(r.UpperEdge, TEdge::Found);
  EXPECT_DOUBLE_EQ(r.Target, -3.0);
  // 110 + 10 · (−3 − (−6)) / (−2 − (−6)) = 110 + 10 · 3/4 = 117.5.
  EXPECT_DOUBLE_EQ(r.Lower, 117.5);
  // 140 + 10 · (−1 − (−3)) / (−1 − (−4)) = 140 + 10 · 2/3.
  EXPECT_NEAR(r.Upper, 146.666666666667, 1e-9);
  EXPECT_NEAR(r.Bandwidth, 29.1666666666667, 1e-9);
  // (117.5 + 146.667) / 2 = 132.083.
  EXPECT_NEAR(r.CentreArithmetic, 132.083333333333, 1e-9);
  EXPECT_NEAR(r.CentreGeometric, 131.275791116768, 1e-9);  // √(117.5 · 146.667)
  // Q is the geometric centre over the bandwidth: 131.276 / 29.167 = 4.501.
  EXPECT_NEAR(r.Q, 4.50088426686062, 1e-9);
  // At 131.276 MHz between 130 (0 dB) and 140 (−1 dB).
  EXPECT_NEAR(r.CentreValue, -0.127579111676812, 1e-12);
  // Because the start value is 0 here, the loss equals the centre value with its sign turned.
  EXPECT_NEAR(r.CentreLoss, 0.127579111676812, 1e-12);
}

TEST(BandMeasure, EdgeCases) {
  // For the flat top the target is −3: lower 100 + 10 · 2/5 = 104 and upper 130 + 10 · 3/5 = 136.
  // For the notch the start is −20 and the target −17: lower 110 + 10 · 12/15 = 118 and upper 120
  // + 10 · 3/14 = 122.143.
  struct Case {
    const char* what;
    std::vector<double> v;
    std::size_t start;
    double n;
    bool notch;
    TEdge lowerEdge, upperEdge;
    double lower, upper;  // NaN: none
  } cases[] = {
      {"exact hits on lines", {-3, 0, -3}, 1, 3, false, TEdge::Found, TEdge::Found, 100, 120},
      {"flat top", {-5, 0, 0, 0, -5}, 2, 3, false, TEdge::Found, TEdge::Found, 104, 136},
      {"crossing on the first line, none above", {-3, -1, 0, -1, -2}, 2, 3, false, TEdge::Found, TEdge::NoCross, 100,
       kNaN},
      {"no crossing either side", {-1, 0, -1}, 1, 3, false, TEdge::NoCross, TEdge::NoCross, kNaN, kNaN},
      {"start on the first line", {0, -1, -6}, 0, 3, false, TEdge::NoCross, TEdge::Found, kNaN, 114},
      {"notch: 3 dB above the bottom", {0, -5, -20, -6, 0}, 2, 3, true, TEdge::Found, TEdge::Found, 118,
       122.142857142857},
      {"gap below the crossing", {kNaN, -1, 0, -1, -6}, 2, 3, false, TEdge::Gap, TEdge::Found, kNaN, 134},
      {"−∞ counts as a gap", {-kInf, 0, -6}, 1, 3, false, TEdge::Gap, TEdge::Found, kNaN, 115},
      {"+∞ beside a notch", {kInf, -10, 0}, 1, 3, true, TEdge::Gap, TEdge::Found, kNaN, 113},
      {"a crossing beyond a gap is not taken", {-9, kNaN, 0, -9}, 2, 3, false, TEdge::Gap, TEdge::Found, kNaN,
       123.333333333333},
  };
  // In the gap cases, the walk from the start meets NaN or ±∞ before reaching the target, and that
  // side becomes Gap. This holds even when a line beyond the gap (−9 at 100 MHz) lies past the
  // target, and +∞ counts as a gap beside a notch as well.
  for (const Case& c : cases) {
    const TBandResult r = BandSearch(Grid(c.v.size()), c.v, c.start, c.n, c.notch);
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(r.Valid);
    EXPECT_EQ(r.LowerEdge, c.lowerEdge);
    EXPECT_EQ(r.UpperEdge, c.upperEdge);
    // NaN fails every EXPECT_NEAR, so a missing side is checked with isnan instead.
    if (std::isnan(c.lower)) EXPECT_TRUE(std::isnan(r.Lower)); else EXPECT_NEAR(r.Lower, c.lower, 1e-9);
    if (std::isnan(c.upper)) EXPECT_TRUE(std::isnan(r.Upper)); else EXPECT_NEAR(r.Upper, c.upper, 1e-9);
    // A missing side leaves every figure of the band without a number.
    const bool both = !std::isnan(c.lower) && !std::isnan(c.upper);
    EXPECT_EQ(std::isnan(r.Bandwidth), !both);
    EXPECT_EQ(std::isnan(r.Q), !both);
    EXPECT_EQ(std::isnan(r.CentreGeometric), !both);
    EXPECT_EQ(std::isnan(r.CentreLoss), !both);
  }
}

TEST(BandMeasure, NoSearchWithoutAStartLevelOrAPositiveN) {
  const std::vector<double> v{-6, 0, -6};
  // No result when the start value is NaN, the start is past the last line (3 of 3 lines), N is
  // zero, negative, NaN or infinite, or the curve is empty.
  EXPECT_FALSE(BandSearch(Grid(3), {-6, kNaN, -6}, 1, 3, false).Valid);
  EXPECT_FALSE(BandSearch(Grid(3), v, 3, 3, false).Valid);
  EXPECT_FALSE(BandSearch(Grid(3), v, 1, 0, false).Valid);
  EXPECT_FALSE(BandSearch(Grid(3), v, 1, -3, false).Valid);
  EXPECT_FALSE(BandSearch(Grid(3), v, 1, kNaN, false).Valid);
  EXPECT_FALSE(BandSearch({}, {}, 0, 3, false).Valid);
  // Even an invalid result carries NaN in its figures, not stale numbers.
  const TBandResult none = BandSearch(Grid(3), v, 1, kInf, false);
  EXPECT_FALSE(none.Valid);
  EXPECT_TRUE(std::isnan(none.Lower) && std::isnan(none.Bandwidth) && std::isnan(none.Q));
}

TEST(BandMeasure, ZeroFrequencyHasNoGeometricCentre) {
  // Lower crossing at 0 MHz: the arithmetic centre exists, the geometric one and Q do not.
  const TBandResult r = BandSearch({0, 10, 20}, {-3, 0, -3}, 1, 3, false);
  // 20 − 0 = 20 MHz wide, and (0 + 20) / 2 = 10.
  EXPECT_DOUBLE_EQ(r.Bandwidth, 20.0);
  EXPECT_DOUBLE_EQ(r.CentreArithmetic, 10.0);
  EXPECT_TRUE(std::isnan(r.CentreGeometric));
  EXPECT_TRUE(std::isnan(r.Q));
}

TEST(BandMeasure, NotchOrPeak) {
  struct Case {
    const char* what;
    std::vector<double> v;
    std::size_t start;
    bool notch;
  } cases[] = {
      {"bottom of a dip", {0, -5, -20, -6, 0}, 2, true},
      {"flat bottom", {0, -5, -5, 0}, 1, true},
      {"dip at the first line", {-9, 0, 0}, 0, true},
      {"top of a peak", {-5, 0, -5}, 1, false},
      {"on a slope", {-9, -5, 0}, 1, false},
      {"flat curve", {1, 1, 1}, 1, false},
      {"no value at the start", {0, kNaN, 0}, 1, false},
  };
  // IsNotchAt sees only the values and the start line: a start at a bottom (flat or at the first
  // line) is a notch, while a peak, a slope, a flat curve or a NaN start is not.
  for (const Case& c : cases) EXPECT_EQ(IsNotchAt(c.v, c.start), c.notch) << c.what;
}

TEST(BandMeasure, RippleBetweenTwoLinesInEitherOrder) {
  const std::vector<double> v{1, 3, -2, kNaN, 0.5, 9};
  for (auto [a, b] : {std::pair<std::size_t, std::size_t>{0, 4}, {4, 0}}) {
    const TRippleResult r = Ripple(v, a, b);
    EXPECT_DOUBLE_EQ(r.PeakToPeak, 5.0);
    EXPECT_DOUBLE_EQ(r.Max, 3.0);
    EXPECT_DOUBLE_EQ(r.Min, -2.0);
    EXPECT_EQ(r.MaxLine, 1u);
    EXPECT_EQ(r.MinLine, 2u);
    EXPECT_EQ(r.First, 0u);
    EXPECT_EQ(r.Last, 4u);
    EXPECT_EQ(r.Skipped, 1u);
  }
  // A single line gives 0, unless its value is NaN.
  EXPECT_DOUBLE_EQ(Ripple(v, 2, 2).PeakToPeak, 0.0);
  EXPECT_TRUE(std::isnan(Ripple(v, 3, 3).PeakToPeak));
  EXPECT_DOUBLE_EQ(Ripple(v, 4, 99).PeakToPeak, 8.5);  // limited to the last line
  EXPECT_TRUE(std::isnan(Ripple(std::vector<double>{}, 0, 1).PeakToPeak));
}

TEST(BandMeasure, SampleBandPassFilterAgreesWithScikitRf) {
  // The sample two-port: a third-order Butterworth band-pass, 1000 MHz centre,
  // 200 MHz wide at −3 dB without loss, inductors of Q 100, lines every 10 MHz.
  // scikit-rf (s_db of S21, numpy.interp between the same lines) finds the
  // peak −0.86819 dB at 1000 MHz and the −3 dB points at 906.60422 and
  // 1102.74167 MHz: bandwidth 196.13745 MHz, geometric centre 999.87512 MHz,
  // Q 5.0978, loss there 0.86824 dB.
  TLoadResult loaded = LoadDataFile(std::string(KOLDRAN_SOURCE_DIR) + "/resources/samples/twoport.s2p");
  // Without the sample's data the remaining checks cannot run, so the test stops here.
  ASSERT_TRUE(loaded.Data);
  const TData& d = *loaded.Data;
  std::vector<double> f, db;
  // Each line's frequency in MHz, and the modulus of d.S(2, i) in decibels.
  for (unsigned i = 0; i < d.Frequencies.size(); ++i) {
    f.push_back(d.Mhz(i));
    db.push_back(DecibelOf(Modulus(d.S(2, i))));
  }
  // max_element returns the first of equal maxima, which is the start line of the search.
  const std::size_t peak = std::size_t(std::max_element(db.begin(), db.end()) - db.begin());
  EXPECT_DOUBLE_EQ(f[peak], 1000.0);
  // The top is no notch, so the band is measured 3 dB down from it.
  EXPECT_FALSE(IsNotchAt(db, peak));
  const TBandResult r = BandSearch(f, db, peak, 3.0, false);
  EXPECT_NEAR(r.Start, -0.8681855633, 1e-6);
  EXPECT_NEAR(r.Lower, 906.6042213, 1e-5);
  EXPECT_NEAR(r.Upper, 1102.741673, 1e-5);
  EXPECT_NEAR(r.Bandwidth, 196.1374517, 1e-5);
  EXPECT_NEAR(r.CentreGeometric, 999.8751201, 1e-5);
  // The arithmetic centre exceeds the geometric one, since a mean of two unequal positive numbers
  // always exceeds their geometric mean.
  EXPECT_NEAR(r.CentreArithmetic, 1004.672947, 1e-5);
  EXPECT_NEAR(r.Q, 5.097828648, 1e-6);
  EXPECT_NEAR(r.CentreLoss, 0.8682410067, 1e-6);
}

}  // namespace
