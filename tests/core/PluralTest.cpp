// Russian plural forms after a number.
#include <gtest/gtest.h>

#include "text/Plural.h"

namespace {

// The last digit picks the form unless the last two are 11 to 14: 21 and 101 take the singular, 22
// and 1002 the "few" form, and 11 to 14, 111 and 112 the "many" form.
TEST(Plural, FormFollowsTheLastDigitsOfTheNumber) {
  struct {
    long long n;
    const char* expected;
  } cases[] = {
      {0, "0 частот"},     {1, "1 частота"},    {2, "2 частоты"},    {4, "4 частоты"},
      {5, "5 частот"},     {11, "11 частот"},   {12, "12 частот"},   {14, "14 частот"},
      {21, "21 частота"},  {22, "22 частоты"},  {25, "25 частот"},   {101, "101 частота"},
      {111, "111 частот"}, {112, "112 частот"}, {1002, "1002 частоты"}, {32767, "32767 частот"},
      {-1, "-1 частота"},  {-13, "-13 частот"},
  };
  // Negative counts take the form of their magnitude: −1 singular, −13 "many".
  for (const auto& c : cases) EXPECT_EQ(CountOf(c.n, "частота", "частоты", "частот"), c.expected) << c.n;
  // PluralForm gives the word alone, where CountOf puts the number before it.
  EXPECT_EQ(PluralForm(3, "число", "числа", "чисел"), "числа");
  EXPECT_EQ(PluralForm(31, "значение", "значения", "значений"), "значение");
}

}  // namespace
