// Frequencies in the unit the user chose and group delays in ps or ns.
#include <gtest/gtest.h>

#include "text/FrequencyUnits.h"

namespace {

// An explicit MHz or GHz choice holds whatever the span, even 110000 MHz or 500 MHz; only Auto
// decides by span, and its boundary is exactly 10000 MHz: 9999 stays in MHz, 10000 goes to GHz.
TEST(FrequencyUnits, AutoTakesGigahertzFromTenGigahertzUp) {
  EXPECT_FALSE(ShownFrequency(TFrequencyUnit::MHz, 110000.0).Gigahertz());
  EXPECT_TRUE(ShownFrequency(TFrequencyUnit::GHz, 500.0).Gigahertz());
  EXPECT_FALSE(ShownFrequency(TFrequencyUnit::Auto, 9999.0).Gigahertz());
  const TShownFrequency auto10 = ShownFrequency(TFrequencyUnit::Auto, 10000.0);
  EXPECT_TRUE(auto10.Gigahertz());
  EXPECT_STREQ(auto10.Latin, "GHz");
  EXPECT_STREQ(auto10.Russian, "ГГц");
  // Of divides by 1000 in GHz: 82075.5 MHz reads 82.0755.
  EXPECT_DOUBLE_EQ(auto10.Of(82075.5), 82.0755);
}

TEST(FrequencyUnits, ReadoutNumbersKeepKilohertzSteps) {
  const TShownFrequency mhz = ShownFrequency(TFrequencyUnit::MHz, 0.0);
  const TShownFrequency ghz = ShownFrequency(TFrequencyUnit::GHz, 0.0);
  struct Case {
    double mhz;
    const char* inMHz;
    const char* inGHz;
  } cases[] = {
      {82000.0, "82000.000", "82.000"},
      {82075.5, "82075.500", "82.0755"},
      {500.001, "500.001", "0.500001"},
      {-35.0, "-35.000", "-0.035"},
  };
  // MHz texts always keep three decimals, one kHz step; GHz texts keep at least three and more
  // where kilohertz remain, so 500.001 MHz becomes 0.500001.
  for (const Case& c : cases) {
    EXPECT_EQ(FrequencyNumber(c.mhz, mhz), c.inMHz);
    EXPECT_EQ(FrequencyNumber(c.mhz, ghz), c.inGHz);
  }
}

// Values under 1 ns in size read in picoseconds, negatives too (−0.25 ns is −250 ps), while zero
// and 1 ns stay in ns.
TEST(FrequencyUnits, GroupDelayInPicosecondsBelowOneNanosecond) {
  EXPECT_EQ(DelayText(0.0056922, 5), "5.6922 пс");
  EXPECT_EQ(DelayText(-0.25, 5), "-250 пс");
  EXPECT_EQ(DelayText(1.0, 5), "1 нс");
  EXPECT_EQ(DelayText(12.345678, 5), "12.346 нс");
  EXPECT_EQ(DelayText(0.0, 5), "0 нс");
}

// Each result here fits nine characters, with decimals rounded away as the integer part grows:
// 75.1234567891 keeps six, 75123.4567891 three.
TEST(FrequencyUnits, ShortNumbersFitTheirField) {
  EXPECT_EQ(ShortNumber(110000.0, 9), "110000");
  EXPECT_EQ(ShortNumber(75.1234567891, 9), "75.123457");
  EXPECT_EQ(ShortNumber(75123.4567891, 9), "75123.457");
}

}  // namespace
