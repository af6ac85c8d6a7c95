// Axis numbers: fewest digits that tell neighbouring grid values apart,
// fixed notation below 10⁷.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/AxisNumbers.h"
#include "text/Format.h"

namespace {

std::vector<double> Grid(double from, double to) {
  std::vector<double> v;
  for (int i = 1; i < 10; ++i) v.push_back(i * (to - from) / 10 + from);
  return v;
}

TEST(AxisNumbers, FewestDigitsInFixedNotation) {
  struct Case {
    double from, to;
    std::vector<std::string> texts;
  } cases[] = {
      // 500 … 1500 MHz: "1e+03", "1.1e+03" under the three-digit gcvt rule.
      {500, 1500, {"600", "700", "800", "900", "1000", "1100", "1200", "1300", "1400"}},
      {75000, 110000, {"78500", "82000", "85500", "89000", "92500", "96000", "99500", "103000", "106500"}},
      // Three digits would read 100 nine times: four tell them apart.
      {100, 101, {"100.1", "100.2", "100.3", "100.4", "100.5", "100.6", "100.7", "100.8", "100.9"}},
      {-360, 360, {"-288", "-216", "-144", "-72", "0", "72", "144", "216", "288"}},
      {0, 1, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}},
      // 83.75 … 101.25 GHz: three digits would tell 87.25 apart as "87.2"; a
      // number reads its line's value.
      {83.75, 101.25, {"85.5", "87.25", "89", "90.75", "92.5", "94.25", "96", "97.75", "99.5"}},
      // The middle value sums to a rounding residue, which reads 0.
      {-0.3, 0.3, {"-0.24", "-0.18", "-0.12", "-0.06", "0", "0.06", "0.12", "0.18", "0.24"}},
      // 10⁷ and above, and below 10⁻⁴: exponential as gcvt writes it.
      {1e7, 2e7, {"1.1e+07", "1.2e+07", "1.3e+07", "1.4e+07", "1.5e+07", "1.6e+07", "1.7e+07", "1.8e+07",
                  "1.9e+07"}},
      {0, 1e-4, {"1e-05", "2e-05", "3e-05", "4e-05", "5e-05", "6e-05", "7e-05", "8e-05", "9e-05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " … " << c.to);
    EXPECT_EQ(AxisNumbers(Grid(c.from, c.to), (c.to - c.from) / 10), c.texts);
  }
}

TEST(AxisNumbers, SmallRangesReadAsTheThreeDigitRule) {
  // Where gcvt with 3 digits already told the numbers apart (and stayed in
  // fixed notation), the texts are the same.
  for (auto [from, to] : {std::pair{100.0, 200.0}, {-20.0, 20.0}, {0.0, 1.0}, {50.0, 150.0}, {1.0, 11.0}}) {
    const std::vector<double> grid = Grid(from, to);
    const std::vector<std::string> texts = AxisNumbers(grid, (to - from) / 10);
    for (size_t i = 0; i < grid.size(); ++i) {
      if (std::abs(grid[i]) > 1e-9) {
        EXPECT_EQ(texts[i], Gcvt(grid[i], 3)) << from << " … " << to;
      }
    }
  }
}

TEST(AxisNumbers, AtMostSevenDigits) {
  // 1000.00001 … 1000.00009 cannot be told apart with 7 digits: they stay 7.
  const std::vector<std::string> texts = AxisNumbers(Grid(1000.0, 1000.0001), 1e-5);
  EXPECT_EQ(texts.front(), "1000");
  EXPECT_EQ(AxisNumber(1234567.89, 7), "1234568");
  EXPECT_EQ(AxisNumber(-0.000123, 3), "-0.000123");
}

}  // namespace
