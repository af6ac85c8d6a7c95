// Cell texts of the table and the report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/Format.h"

namespace {

// A measure where digits are 2 units wide, the minus sign 1 and everything
// else 3, so widening by blanks is judged by extent, not by character count.
class TUnevenMeasure : public TTextMeasure {
 public:
  int Width(std::string_view text) const override {
    int w = 0;
    for (char c : text) w += (c >= '0' && c <= '9') ? 2 : c == '-' ? 1 : 3;
    return w;
  }
  int ReferenceWidth() const override { return 9 * 2 + 3; }  // nine zeros and the default character
};

TEST(FormatNumber, ExamplesAndEdges) {
  struct Case {
    float number;
    const char* cell;  // with a fixed measure: padded to ten characters
  } cases[] = {
      {0.0f, "0.000     "},
      {-0.0f, "0.000     "},
      {1.5f, "1.500     "},
      {-1.5f, "--1.500   "},
      {-57.2958f, "--57.296  "},
      {0.0005f, "+5.00e-04 "},
      {-0.0005f, "--5.00e-04"},  // ten characters already: no blank
      {1234.5f, "+1.23e+03 "},
      {-1234.5f, "--1.23e+03"},
      {999.999f, "+1.00e+03 "},  // the float is just above 999.999
      {999.998f, "999.998   "},
      {0.001f, "0.001     "},    // the float is just above 0.001
      {0.0009f, "+9.00e-04 "},
      {-0.0009f, "--9.00e-04"},
      {2.5e-7f, "+2.50e-07 "},
      {-123.4567f, "--123.457 "},
      {3.4e38f, "+3.40e+38 "},
      {-1e-30f, "--1.00e-30"},
  };
  const TFixedMeasure measure;
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.number, measure), c.cell) << c.number;
    std::string bare = c.cell;
    bare.erase(bare.find_last_not_of(' ') + 1);
    EXPECT_EQ(FormatNumberText(c.number), bare) << c.number;
  }
  // Two long negative values touch: nothing separates the cells.
  EXPECT_EQ(FormatNumber(-0.0005f, measure) + FormatNumber(-1234.5f, measure), "--5.00e-04--1.23e+03");
}

TEST(FormatNumber, BlanksFollowTheTextExtent) {
  const TUnevenMeasure uneven;
  // "1.500": digits 4·2 + '.' 3 = 11; each blank adds 3 until ≥ 21: four blanks.
  EXPECT_EQ(FormatNumber(1.5f, uneven), "1.500    ");
  // "--1.500" = 13: three blanks (22).
  EXPECT_EQ(FormatNumber(-1.5f, uneven), "--1.500   ");
  // A cell wider than the reference stays as it is.
  EXPECT_EQ(FormatNumber(1234.5f, uneven), "+1.23e+03");
  // Any font scale works the same.
  EXPECT_EQ(FormatNumber(1.5f, TFixedMeasure(7)), "1.500     ");
}

TEST(FormatNumber, NonFiniteValuesPrintWithoutFailing) {
  const TFixedMeasure measure;
  EXPECT_EQ(FormatNumberText(std::numeric_limits<float>::infinity()), "+inf");
  EXPECT_EQ(FormatNumberText(-std::numeric_limits<float>::infinity()), "--inf");
  EXPECT_EQ(FormatNumber(std::nanf(""), measure).size(), 10u);
}

TEST(TextHelpers, AlltrimPadRAndFormatCaption) {
  EXPECT_EQ(Alltrim("   "), "");
  EXPECT_EQ(Alltrim(""), "");
  EXPECT_EQ(Alltrim("  1.500  "), "1.500");
  EXPECT_EQ(Alltrim("a b"), "a b");
  EXPECT_EQ(PadR("abcdef", 3), "abcdef");
  EXPECT_EQ(PadR("ab", 4), "ab  ");
  EXPECT_EQ(PadR("", 2), "  ");
  const TFixedMeasure measure;
  EXPECT_EQ(FormatCaption("|S1.1|", measure), "|S1.1|    ");
  // Widths count characters, not UTF-8 bytes.
  EXPECT_EQ(FormatCaption("КБВ", measure), "КБВ       ");
  EXPECT_EQ(FormatCaption("Частота МГц", measure), "Частота МГц");
}

TEST(TextHelpers, IntToSRowAndColumn) {
  struct Case {
    unsigned i, n, row, column;
  } cases[] = {
      {0, 4, 1, 1}, {1, 4, 1, 2}, {2, 4, 2, 1}, {3, 4, 2, 2}, {0, 1, 1, 1},
      // Element count 2 (a one-port read from a file): the second list is "2.1".
      {1, 2, 2, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IntToS(c.i, c.n), std::make_pair(c.row, c.column)) << c.i << " of " << c.n;
}

TEST(TextHelpers, SprintfAndGcvt) {
  EXPECT_EQ(Sprintf("|S%d.%d|", 2, 1), "|S2.1|");
  EXPECT_EQ(Sprintf("%7.3f", 75.0), " 75.000");
  EXPECT_EQ(Sprintf("%s", std::string(600, 'x').c_str()).size(), 600u);
  EXPECT_EQ(Gcvt(0.7071067811865476, 5), "0.70711");
  EXPECT_EQ(Gcvt(1234567.0, 5), "1.2346e+06");
  EXPECT_EQ(Gcvt(2.5, 5), "2.5");
}

}  // namespace

// The decimal point moves; the digits stay those that read back to the value.
TEST(TextHelpers, ShiftedDecimal) {
  struct {
    double value;
    int shift;
    const char* text;
  } cases[] = {
      {2e9, 6, "2000"},          {1.8e10, 6, "18000"},       {1234567891.5, 6, "1234.5678915"},
      {450.0, 6, "0.00045"},     {45.0, 6, "0.000045"},      {1.5e26, 6, "1.5e+20"},
      {0.0, 6, "0"},             {-2.5e6, 6, "-2.5"},        {0.1, 0, "0.1"},
      {1.5e8, 0, "150000000"},   {12.5, -2, "1250"},         {INFINITY, 6, "inf"},       {4.5, 6, "4.5e-06"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftedDecimal(c.value, c.shift), c.text) << c.value << " " << c.shift;
}
