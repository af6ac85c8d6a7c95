// Statistics over a lot, line by line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/LotStatistics.h"

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN equals NaN here: a line without a figure must say so.
void ExpectSame(double expected, double actual, const char* what) {
  if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << what << " " << actual;
  else EXPECT_DOUBLE_EQ(expected, actual) << what;
}
}  // namespace

TEST(LotStatistics, MeanSampleSigmaAndExtremesPerLine) {
  struct TCase {
    const char* Name;
    std::vector<double> Values;  // one per unit, at a single line
    double Mean, Sigma, Min, Max;
    std::size_t Count;
  } const cases[] = {
      {"three units", {1, 2, 3}, 2, 1, 1, 3, 3},  // sample σ: sqrt(2/2)
      {"two units", {-1, -3}, -2, std::sqrt(2.0), -3, -1, 2},
      // Large values close together: a sum of squares in one pass would lose them.
      {"close", {1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1, 1e9 + 1, 1e9 + 3, 3},
      {"one unit", {4}, 4, kNaN, 4, 4, 1},
      {"a unit without a value", {1, kNaN, 3}, 2, std::sqrt(2.0), 1, 3, 2},
      {"none", {kNaN, kNaN}, kNaN, kNaN, kNaN, kNaN, 0},
      {"minus infinity", {-kInf, -20, -30}, -kInf, kNaN, -kInf, -20, 3},
      {"both infinities", {-kInf, kInf, 0}, kNaN, kNaN, -kInf, kInf, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::vector<double>> units;
    for (double v : c.Values) units.push_back({v, 7.0});  // a second line every unit agrees on
    std::vector<const std::vector<double>*> pointers;
    for (const auto& u : units) pointers.push_back(&u);
    const TLineStatistics s = LineStatistics(pointers, 2);
    ExpectSame(c.Mean, s.Mean[0], "mean");
    ExpectSame(c.Sigma, s.Sigma[0], "sigma");
    ExpectSame(c.Min, s.Min[0], "min");
    ExpectSame(c.Max, s.Max[0], "max");
    EXPECT_EQ(c.Count, s.Count[0]);
    EXPECT_EQ(s.Mean[1], 7.0);
    if (c.Values.size() > 1) EXPECT_EQ(s.Sigma[1], 0.0);
    else EXPECT_TRUE(std::isnan(s.Sigma[1]));
  }
  EXPECT_DOUBLE_EQ(YieldPercent(39, 40), 97.5);
  EXPECT_TRUE(std::isnan(YieldPercent(0, 0)));
}
