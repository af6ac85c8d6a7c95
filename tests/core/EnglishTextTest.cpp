// The core's own words in English: units of readouts, codes of invisible
// characters, and Russian unit names still accepted as input.
#include <gtest/gtest.h>

#include "text/FrequencyEntry.h"
#include "text/FrequencyUnits.h"
#include "text/Translate.h"
#include "text/Visible.h"

namespace {

class EnglishText : public ::testing::Test {
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override { SetLanguage(TLanguage::Russian); }
};

TEST_F(EnglishText, UnitsAndCodesAreEnglish) {
  EXPECT_EQ(DelayText(0.25, 5), "250 ps");
  EXPECT_EQ(DelayText(12.345678, 5), "12.346 ns");
  EXPECT_STREQ(Tr(ShownFrequency(TFrequencyUnit::MHz, 1.0).Russian), "MHz");
  EXPECT_STREQ(Tr(ShownFrequency(TFrequencyUnit::GHz, 1.0).Russian), "GHz");
  EXPECT_EQ(VisibleText("a\xFF" "b\xE2\x80\x8B"), "a[byte 0xFF]b[character U+200B]");
}

TEST_F(EnglishText, RussianUnitsAreStillReadInEnglish) {
  EXPECT_EQ(ParseFrequencyMHz("1.5 ГГц"), 1500.0);
  EXPECT_EQ(ParseFrequencyMHz("2 МГц"), 2.0);
  EXPECT_EQ(ParseFrequencyMHz("3 kHz"), 0.003);
}

}  // namespace
