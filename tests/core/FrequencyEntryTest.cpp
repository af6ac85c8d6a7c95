// Frequencies typed on the command line or in the window: MHz (or the unit the
// window shows) unless a unit is given.
#include <gtest/gtest.h>

#include "text/FrequencyEntry.h"

TEST(FrequencyEntry, NumberInMegahertzOrWithItsUnit) {
  struct Case {
    const char* Text;
    double MHz;
  };
  const Case good[] = {{"1500", 1500},      {"0.5", 0.5},        {"1.5e3", 1500},    {"1.5GHz", 1500},
                       {"1.5 ГГц", 1500},  {"900kHz", 0.9},     {"900 кГц", 0.9},   {"2e9Hz", 2000},
                       {"100 MHz", 100},    {"100МГц", 100},     {"100 mhz", 100},   {"0", 0},
                       {" 250 ", 250},      {"3 Гц", 3e-6}};
  for (const Case& c : good) {
    const auto f = ParseFrequencyMHz(c.Text);
    ASSERT_TRUE(f.has_value()) << c.Text;
    EXPECT_DOUBLE_EQ(*f, c.MHz) << c.Text;
  }
  for (const char* bad : {"", "abc", "GHz", "1.5 THz", "-5", "nan", "inf", "0x10", "1e999", "5 MHz x", "1,5"})
    EXPECT_FALSE(ParseFrequencyMHz(bad).has_value()) << bad;
}

// A window that shows GHz reads a bare number in GHz; a unit is taken as written.
TEST(FrequencyEntry, BareNumberInTheUnitAWindowShows) {
  EXPECT_DOUBLE_EQ(*ParseFrequencyMHz("90.07", 1000.0), 90070.0);
  EXPECT_DOUBLE_EQ(*ParseFrequencyMHz("900 MHz", 1000.0), 900.0);
  EXPECT_DOUBLE_EQ(*ParseFrequencyMHz("1.5GHz", 1000.0), 1500.0);
  EXPECT_FALSE(ParseFrequencyMHz("-1", 1000.0).has_value());
}
