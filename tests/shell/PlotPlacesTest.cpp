// Where new plot windows and tool windows open, without a window.
#include <gtest/gtest.h>

#include "shell/FrameGeometry.h"

namespace {

TEST(PlotPlaces, PlotsShareTheAreaBesideTheTable) {
  const QRect area(0, 0, 1600, 900);
  const QRect table(0, 0, 520, 340);
  // One plot: everything right of the table, the whole height.
  EXPECT_EQ(PlotPlaces(area, table, 1), std::vector<QRect>{QRect(520, 0, 1080, 900)});
  // Two: one above the other (cells of 1080 × 450 come nearer 3:2 than 540 × 900).
  EXPECT_EQ(PlotPlaces(area, table, 2), (std::vector<QRect>{QRect(520, 0, 1080, 450), QRect(520, 450, 1080, 450)}));
  // Four: a 2 × 2 grid, row by row, covering the region without gaps.
  const std::vector<QRect> four = PlotPlaces(area, table, 4);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(four[0], QRect(520, 0, 540, 450));
  EXPECT_EQ(four[1], QRect(1060, 0, 540, 450));
  EXPECT_EQ(four[3].bottomRight(), area.bottomRight());
  // No table: the whole area.
  EXPECT_EQ(PlotPlaces(area, QRect(), 1), std::vector<QRect>{area});
  // A wide table leaves too little beside it: the plots go below it.
  EXPECT_EQ(PlotPlaces(area, QRect(0, 0, 1400, 300), 1), std::vector<QRect>{QRect(0, 300, 1600, 600)});
  // Nothing to place, or no area.
  EXPECT_TRUE(PlotPlaces(area, table, 0).empty());
  EXPECT_TRUE(PlotPlaces(QRect(), table, 2).empty());
}

TEST(PlotPlaces, ToolWindowsOpenInsideTheFrameArea) {
  const QRect area(100, 80, 1200, 700);  // on the screen
  EXPECT_EQ(ToolWindowPlace(area, QSize(760, 220)), QRect(532, 552, 760, 220));
  // Larger than the area: shrunk to fit, still inside.
  const QRect big = ToolWindowPlace(area, QSize(3000, 2000));
  EXPECT_TRUE(area.contains(big)) << big.x() << "," << big.y() << " " << big.width() << "x" << big.height();
}

}  // namespace

// The frame's first start on a 1920 × 1080 screen (and one with a panel at the left).
TEST(FirstStartFrame, EightyPercentOfEachSideCentred) {
  EXPECT_EQ(FirstStartFrame(QRect(0, 0, 1920, 1080)), QRect(192, 108, 1536, 864));
  EXPECT_EQ(FirstStartFrame(QRect(64, 0, 1856, 1080)), QRect(64 + 186, 108, 1484, 864));
  EXPECT_TRUE(FirstStartFrame(QRect()).isEmpty());
}
