// Texts over a plot's background: the colour that stands out, and a size
// that grows with the picture.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "plots/TextColour.h"

namespace {

TEST(TextColour, ContrastOfKnownPairs) {
  EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(Qt::white, Qt::white), 1.0, 1e-12);
  // Pure red: luminance 0.2126, (0.2126 + 0.05)/0.05 = 5.252 against black.
  EXPECT_NEAR(Contrast(Qt::red, Qt::black), 5.252, 1e-9);
  // Yellow: 0.9278; against white (1.05)/(0.9778) = 1.074.
  EXPECT_NEAR(Contrast(QColor(255, 255, 0), Qt::white), 1.05 / 0.9778, 1e-4);
}

TEST(TextColour, WantedThenAxesThenBlackOrWhite) {
  const QColor yellow(255, 255, 0), grey(128, 128, 128), darkBlue(0, 0, 128), orange(255, 140, 0);
  struct TCase {
    const char* Name;
    QColor Wanted, Background, Axes, Drawn;
  } cases[] = {
      {"yellow readout on black stays", yellow, Qt::black, Qt::red, yellow},
      {"white label on black stays", Qt::white, Qt::black, Qt::red, Qt::white},
      {"yellow on white takes the red axes (4.0)", yellow, Qt::white, Qt::red, Qt::red},
      {"white on white takes the red axes", Qt::white, Qt::white, Qt::red, Qt::red},
      {"white on white with yellow axes: black", Qt::white, Qt::white, yellow, Qt::black},
      {"white on white with white axes: black", Qt::white, Qt::white, Qt::white, Qt::black},
      {"yellow on grey stands out (3.68)", yellow, grey, Qt::red, yellow},
      {"white on light yellow, dark blue axes", Qt::white, QColor(255, 255, 200), darkBlue, darkBlue},
      {"blue on black (2.44) with blue axes: white", Qt::blue, Qt::black, Qt::blue, Qt::white},
      {"orange on white (2.3) with yellow axes: black", orange, Qt::white, yellow, Qt::black},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadableColour(c.Wanted, c.Background, c.Axes), c.Drawn);
  }
}

TEST(TextColour, FontGrowsWithThePicture) {
  // The axis numbers' height: 12·b logical units held at 80, 80·h/1400 pixels
  // from h = 280 up; below, 12·⌊h/40⌋·h/1400; h no more than the width.
  EXPECT_EQ(TextFont(640, 420).pixelSize(), 24);   // 80·420/1400
  EXPECT_EQ(TextFont(1600, 1000).pixelSize(), 57); // 80·1000/1400 = 57.1
  EXPECT_EQ(TextFont(1600, 1000, 0.5).pixelSize(), 29);
  EXPECT_EQ(TextFont(420, 1000).pixelSize(), 24);  // narrow: as 420 high
  EXPECT_EQ(TextFont(300, 200, 0.8).pixelSize(), 9);  // 12·5·200/1400 = 8.6, 6.9 scaled: held at 9
  EXPECT_EQ(TextFont(10, 10).pixelSize(), 9);
  EXPECT_LT(QFontMetrics(TextFont(320, 300, kLegendScale)).height(), QFontMetrics(TextFont(1600, 1000, kLegendScale)).height());
}

}  // namespace
