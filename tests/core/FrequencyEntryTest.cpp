// Frequencies typed on the command line: MHz unless a unit is given.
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
