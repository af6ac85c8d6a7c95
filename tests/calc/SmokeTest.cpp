/*
 * Checks that SToZ1 turns a zero reflection coefficient with a 50 ohm reference into exactly 50 +
 * 0j ohms.
 */
#include <gtest/gtest.h>

#include "calc/Conversions.h"

TEST(Smoke, MatchedLoadImpedance) {
  // The comparison is exact, with no tolerance.
  EXPECT_EQ(SToZ1({0.0, 0.0}, 50.0), Complex(50.0, 0.0));
}
