// Coordinate arithmetic of the plots and the Smith chart, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "data/Data.h"
#include "plots/PlotGeometry.h"

namespace {

TEST(PlotCoordinates, LayoutUnitsAndMappedCorners) {
  struct Case {
    int w, h, a, b;
    QPoint origin, topRight, readout;  // device points of (0,0), (1000,1000), (10,1200)
  } cases[] = {
      // 1200 × 1400: one pixel per logical unit; origin (10·10, 1400 − 4·35).
      {1200, 1400, 10, 35, {100, 1260}, {1100, 260}, {110, 60}},
      // 1200 × 800: x 1 px per unit, y 800/1400 px per unit; 720 − 571.43 → 149.
      {1200, 800, 10, 20, {100, 720}, {1100, 149}, {110, 34}},
      // 550 × 400: 50 + 458.33 → 508; 360 − 285.71 → 74.
      {550, 400, 5, 10, {50, 360}, {508, 74}, {55, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const TPlotCoordinates p = TPlotCoordinates::Make(c.w, c.h);
    EXPECT_EQ(p.a, c.a);
    EXPECT_EQ(p.b, c.b);
    EXPECT_EQ(p.ToDevice(0, 0), c.origin);
    EXPECT_EQ(p.ToDevice(1000, 1000), c.topRight);
    EXPECT_EQ(p.ToDevice(10, 1200), c.readout);
    EXPECT_EQ(p.ToLogical(c.origin), QPoint(0, 0));
  }
  // A window with no area maps every pointer position to (0, 0) instead of dividing by zero.
  EXPECT_EQ(TPlotCoordinates::Make(0, 0).ToLogical(QPoint(5, 5)), QPoint(0, 0));
}

TEST(PlotCoordinates, MapToLogical) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double p, lo, hi;
    int expected;
  } cases[] = {
      {150, 100, 200, 500},          {100, 100, 200, 0},
      {250, 100, 200, 1500},         {50, 100, 200, -500},
      {0.70710677, 0, 1, 707},       // truncated, not rounded
      {-0.0015, 0, 1, -1},           // towards zero: −1.5 → −1
      {5, 3, 3, kNoPlace},           // zero-width range
      {nan, 0, 1, kNoPlace},         // not a number
      {1e9, 0, 1, 30000},            // far above: held off the window
      {-1e9, 0, 1, -30000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapToLogical(c.p, c.lo, c.hi), c.expected) << c.p << " in " << c.lo << ".." << c.hi;
}

TEST(PlotCoordinates, CalculationWindowSnapsToDataFrequencies) {
  const std::vector<double> f = {10, 20, 30, 40, 50};
  struct Case {
    const char *typedMin, *typedMax;
    TFrequencyWindow before;
    const char *textMin, *textMax;
    unsigned begin, count;
  } cases[] = {
      {"15", "35", {0, 5}, "10", "40", 0, 4},     // between points: down to 10, up to 40
      {"20", "40", {0, 5}, "20", "40", 1, 3},     // on points
      {"5", "100", {0, 5}, "10", "100", 0, 5},    // below all data; above all data keeps text and count
      {"45", "50", {0, 5}, "40", "50", 3, 2},
      {"30", "100", {0, 5}, "30", "100", 2, 3},   // count limited to the points left
      {"60", "70", {1, 2}, "60", "70", 1, 2},     // no point qualifies: nothing changes
      {"1,5", "25", {0, 5}, "10", "30", 0, 3},    // "1,5" reads as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typedMin << " .. " << c.typedMax);
    TScaleTexts m{};
    std::strcpy(m.fFmin, c.typedMin);
    std::strcpy(m.fFmax, c.typedMax);
    const TFrequencyWindow w = CalculationWindow(f, m, c.before);
    EXPECT_STREQ(m.fFmin, c.textMin);
    EXPECT_STREQ(m.fFmax, c.textMax);
    EXPECT_EQ(w.BeginFrequency, c.begin);
    EXPECT_EQ(w.CountFrequency, c.count);
  }
}

TEST(PlotCoordinates, CalculationWindowWritesSixDigits) {
  const std::vector<double> f = {100.123456, 200.987654};
  TScaleTexts m{};
  std::strcpy(m.fFmin, "150");
  std::strcpy(m.fFmax, "150");
  CalculationWindow(f, m, {0, 2});
  EXPECT_STREQ(m.fFmin, "100.123");
  EXPECT_STREQ(m.fFmax, "200.988");
}

TEST(PlotCoordinates, WindowPointPicks) {
  struct Case {
    int x;
    unsigned begin, count, expected;
  } cases[] = {
      {500, 0, 11, 5},  {999, 0, 11, 10}, {1000, 0, 11, 10}, {1500, 0, 11, 10},
      {-5, 0, 11, 0},   {0, 0, 11, 0},    {500, 3, 5, 5},    {1000, 3, 5, 7},
      {700, 0, 32767, 22936},  // no 16-bit overflow of x·count
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowPointAt(c.x, c.begin, c.count), c.expected) << "x=" << c.x;
}

TEST(PlotCoordinates, LevelMarkerWrapsRoundTheSquare) {
  struct Case {
    QPoint in, out;
  } cases[] = {
      {{1010, 500}, {0, 500}},   {{-10, 500}, {1000, 500}}, {{500, 1010}, {500, 0}},
      {{500, -10}, {500, 1000}}, {{-10, -10}, {1000, 1000}}, {{1000, 1000}, {1000, 1000}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLevelPoint(c.in), c.out);
}

TEST(PlotCoordinates, NextShownPlotSkipsHiddenSeries) {
  std::vector<TPlot> plots(4);
  plots[1].IsShow = false;
  EXPECT_EQ(NextShownPlot(plots, 0, +1), 2);
  EXPECT_EQ(NextShownPlot(plots, 3, +1), 0);
  EXPECT_EQ(NextShownPlot(plots, 2, -1), 0);
  EXPECT_EQ(NextShownPlot(plots, 0, -1), 3);
  plots[3].IsShow = false;
  EXPECT_EQ(NextShownPlot(plots, 0, -1), 2);
  for (TPlot& p : plots) p.IsShow = false;
  EXPECT_EQ(NextShownPlot(plots, 2, +1), 2);  // nothing shown: stays
}

// ---- Smith chart ----

TEST(PlotCoordinates, SegmentsAreCutAtTheFrame) {
  const QRectF r(QPointF(100, 260), QPointF(1100, 1260));
  struct Case {
    QPointF a, b;
    bool inside;
    QPointF ca, cb;
  } cases[] = {
      {{200, 300}, {300, 400}, true, {200, 300}, {300, 400}},       // wholly inside: as it was
      {{600, 100}, {600, 500}, true, {600, 260}, {600, 500}},       // from above the top edge
      {{0, 760}, {1200, 760}, true, {100, 760}, {1100, 760}},       // across both sides
      {{50, 0}, {50, 2000}, false, {}, {}},                         // left of the frame
      {{0, 0}, {2000, 2000}, true, {260, 260}, {1100, 1100}},       // a diagonal through two edges
      {{1100, 1260}, {1200, 1300}, true, {1100, 1260}, {1100, 1260}},  // touches a corner
      {{600, 1300}, {600, 1300}, false, {}, {}},                    // a point outside
  };
  for (const Case& c : cases) {
    QPointF a = c.a, b = c.b;
    SCOPED_TRACE(testing::Message() << c.a.x() << "," << c.a.y() << " – " << c.b.x() << "," << c.b.y());
    ASSERT_EQ(ClipSegment(a, b, r), c.inside);
    if (!c.inside) continue;
    EXPECT_NEAR(a.x(), c.ca.x(), 1e-9);
    EXPECT_NEAR(a.y(), c.ca.y(), 1e-9);
    EXPECT_NEAR(b.x(), c.cb.x(), 1e-9);
    EXPECT_NEAR(b.y(), c.cb.y(), 1e-9);
  }
  // A polyline that leaves and comes back is two polylines, ending and starting at the edge.
  TCurvePath path;
  path.Vertices = {{200, 500}, {300, 100}, {400, 500}, {500, 600}};
  path.Ends = {4};
  const QRect frame(QPoint(100, 260), QPoint(1100, 1260));
  const std::vector<QPolygonF> runs = ClippedPolylines(path, frame);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], QPolygonF({QPointF(200, 500), QPointF(260, 260)}));
  EXPECT_EQ(runs[1], QPolygonF({QPointF(340, 260), QPointF(400, 500), QPointF(500, 600)}));
  EXPECT_EQ(ClippedSegments(path, frame).size(), 3u);
}

TEST(SmithGeometry, GridCirclesAndArcs) {
  const std::vector<TArc> grid = SmithGrid(100);
  ASSERT_EQ(grid.size(), 1u + 6u + 12u);
  struct Circle {
    int x, r;
  } circles[] = {
      {0, 100},  // outer
      {0, 100},  // r = 0
      {9, 90},   // r = 0.1: 9.09, 90.9
      {24, 75},  // r = 0.333333: 24.99998 truncates to 24
      {50, 50},  // r = 1
      {66, 33},  // r = 2
      {75, 25},  // r = 3
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grid[i].x, circles[i].x);
    EXPECT_EQ(grid[i].y, 0);
    EXPECT_EQ(grid[i].r, circles[i].r);
    EXPECT_EQ(grid[i].SpanDegrees(), 360.0);  // whole circles
  }
  // Reactance x = 1 (third pair): above the centre line (logical y upward)
  // from (100, 0) to (0, 100), its mirror from (0, −100) to (100, 0), a
  // quarter each.
  const TArc& above = grid[7 + 4];
  const TArc& below = grid[7 + 5];
  EXPECT_EQ(QPoint(above.x, above.y), QPoint(100, 100));
  EXPECT_EQ(above.r, 100);
  EXPECT_EQ(QPoint(above.x3, above.y3), QPoint(100, 0));
  EXPECT_EQ(QPoint(above.x4, above.y4), QPoint(0, 100));
  EXPECT_DOUBLE_EQ(above.StartDegrees(), 90.0);
  EXPECT_DOUBLE_EQ(above.SpanDegrees(), 90.0);
  EXPECT_EQ(QPoint(below.x, below.y), QPoint(100, -100));
  EXPECT_EQ(QPoint(below.x3, below.y3), QPoint(0, -100));
  EXPECT_EQ(QPoint(below.x4, below.y4), QPoint(100, 0));
  EXPECT_DOUBLE_EQ(below.StartDegrees(), 180.0);
  EXPECT_DOUBLE_EQ(below.SpanDegrees(), 90.0);
  // x = 0.2: c = 5, the second intersection (−92, 38) lies left of the centre (t negated).
  EXPECT_EQ(QPoint(grid[7].x, grid[7].y), QPoint(100, 500));
  EXPECT_EQ(QPoint(grid[7].x4, grid[7].y4), QPoint(-92, 38));
  // x = 5: c = 0.2, intersection (92, 38) on the right.
  EXPECT_EQ(QPoint(grid[17].x, grid[17].y), QPoint(100, 20));
  EXPECT_EQ(QPoint(grid[17].x4, grid[17].y4), QPoint(92, 38));
  // Every arc end lies on the outer circle (within the truncation).
  for (size_t i = 7; i < grid.size(); ++i) {
    const double r = std::hypot(grid[i].x3, grid[i].y3) + std::hypot(grid[i].x4, grid[i].y4);
    EXPECT_NEAR(r, 200.0, 2.0) << i;
  }
}

TEST(SmithGeometry, GammaPlacedOnTheChart) {
  // 800 × 600: centre (400, 299), 3 pixels per logical unit (the shorter
  // half), y upward: the mirror image of a chart centred on row 300.
  const TSmithCoordinates c = TSmithCoordinates::Make(800, 600, 100);
  EXPECT_DOUBLE_EQ(c.Scale, 3.0);
  struct Case {
    float re, im;
    QPoint logical, device;
  } cases[] = {
      {0, 0, {0, 0}, {400, 299}},       // matched: centre
      {1, 0, {100, 0}, {700, 299}},     // right end
      {-1, 0, {-100, 0}, {100, 299}},   // left end
      {0, 1, {0, 100}, {400, -1}},      // j1: top, inductive above the centre line
      {0, -1, {0, -100}, {400, 599}},   // −j1: bottom
      {0.5f, 0.5f, {50, 50}, {550, 149}},
      {0.129f, -0.999f, {12, -99}, {436, 596}},  // truncated towards zero
  };
  for (const Case& k : cases) {
    const QPoint l = GammaToLogical(k.re, k.im);
    EXPECT_EQ(l, k.logical) << k.re << "," << k.im;
    EXPECT_EQ(c.ToDevice(l.x(), l.y()), k.device);
  }
  EXPECT_EQ(c.ToLogical(QPoint(700, 299)), QPoint(100, 0));
  EXPECT_EQ(c.ToLogical(QPoint(400, 149)), QPoint(0, 50));
}

TEST(SmithGeometry, LevelReadout) {
  struct Case {
    QPoint p;
    const char *modul, *arg;
  } cases[] = {
      {{30, 40}, " |S| = 0.5  ", " arg S = 53.130104"},  // distance 50; angle rounded to float
      {{0, 50}, " |S| = 0.5  ", " arg S = 90.000000"},        // straight above the centre
      {{50, 50}, " |S| = 0.70711  ", " arg S = 45.000000"},   // Γ = 0.5 + j0.5
      {{-100, 0}, " |S| = 1  ", " arg S = 180.000000"},
      {{0, 0}, " |S| = 0  ", " arg S = 0.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SmithModulusText("S", c.p, 100.0f), c.modul);
    EXPECT_EQ(SmithArgText("S", c.p), c.arg);
  }
  // Positions anywhere in a large window: squares taken without overflow.
  EXPECT_EQ(SmithModulusText("S", {30000, 40000}, 100.0f), " |S| = 500  ");
}

TEST(SmithGeometry, NearestGammaAmongShownSeriesInsideTheWindow) {
  std::vector<TPlot> plots(2);
  for (int i = 0; i <= 10; ++i) {
    plots[0].UniquePoints.push_back({0.1f * i, 0.0f});   // along the real axis
    plots[1].UniquePoints.push_back({0.0f, 0.1f * i});   // along the imaginary axis
  }
  EXPECT_EQ(NearestGamma(plots, 0, 11, {62, 3}).Frequencies, 6);
  EXPECT_EQ(NearestGamma(plots, 0, 11, {62, 3}).Plot, 0);
  EXPECT_EQ(NearestGamma(plots, 0, 11, {2, 71}).Plot, 1);
  EXPECT_EQ(NearestGamma(plots, 0, 11, {2, 71}).Frequencies, 7);
  // Only points of the window count.
  EXPECT_EQ(NearestGamma(plots, 0, 4, {62, 3}).Frequencies, 3);
  plots[0].IsShow = false;
  EXPECT_EQ(NearestGamma(plots, 0, 11, {62, 3}).Plot, 1);
  plots[1].IsShow = false;
  EXPECT_EQ(NearestGamma(plots, 0, 11, {62, 3}).Plot, -1);
}

TEST(AxisLabelThinning, EveryOtherThenEveryFifthAndClearOfTheUnit) {
  // Nine numbers 100 px apart, each `width` px wide, gap 5 px; the unit text
  // at 950 … 1050.
  const auto spans = [](int width) {
    std::vector<TSpan> s;
    for (int i = 1; i <= 9; ++i) s.push_back({100 * i, 100 * i + width});
    return s;
  };
  const auto kept = [](const std::vector<bool>& keep) {
    std::vector<int> lines;
    for (size_t k = 0; k < keep.size(); ++k)
      if (keep[k]) lines.push_back(int(k) + 1);
    return lines;
  };
  const TSpan unit{1000, 1100};
  EXPECT_EQ(kept(ThinLabels(spans(90), 5, unit)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // 96 + 5 > 100: neighbours would touch, every 2nd line is drawn.
  EXPECT_EQ(kept(ThinLabels(spans(96), 5, unit)), (std::vector<int>{2, 4, 6, 8}));
  // Wider than two steps: only the 5th.
  EXPECT_EQ(kept(ThinLabels(spans(250), 5, unit)), (std::vector<int>{5}));
  // The 9th number would run into the unit text; it is left out, the rest stay.
  EXPECT_EQ(kept(ThinLabels(spans(50), 5, {940, 1040})), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Empty texts touch nothing.
  EXPECT_EQ(kept(ThinLabels({{0, 0}, {0, 0}}, 5)), (std::vector<int>{1, 2}));
}

TEST(FrequencyAxisForNewData, WholeStaysWholeNarrowedIsKeptWhileItOverlaps) {
  const std::vector<double> ghz = {75000e6, 80000e6, 85000e6, 90000e6, 95000e6, 100000e6, 105000e6, 110000e6};
  struct Case {
    TFrequencyAxis current;
    bool whole;
    TFrequencyAxis expected;
  } cases[] = {
      // The whole old band (500 … 1500 MHz) becomes the whole new one.
      {{500, 1500, 0, 101}, true, {75000, 110000, 0, 8}},
      // Narrowed, but in another band: the whole new data.
      {{900, 1100, 40, 21}, false, {75000, 110000, 0, 8}},
      // Narrowed inside the new data: the ends stay, the window snaps outwards
      // to the data points at or below 82000 and at or above 97000.
      {{82000, 97000, 1, 2}, false, {82000, 97000, 1, 5}},
      // Overlapping the lower end only.
      {{70000, 81000, 0, 3}, false, {70000, 81000, 0, 3}},
  };
  for (const Case& c : cases) {
    const TFrequencyAxis a = FrequencyAxisForNewData(ghz, c.current, c.whole);
    EXPECT_EQ(a.Fmin, c.expected.Fmin);
    EXPECT_EQ(a.Fmax, c.expected.Fmax);
    EXPECT_EQ(a.BeginFrequency, c.expected.BeginFrequency);
    EXPECT_EQ(a.CountFrequency, c.expected.CountFrequency);
  }
}

TEST(ScaleText, FixedThreeDecimalsUnlessThatLosesTheValue) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {100.0f, "100.000"},   {-20.0f, "-20.000"},  {0.0f, " 0.000"},     {1234.5678f, "1234.568"},
      {75000.0f, "75000.000"},                      // 9 characters: fits
      {110000.0f, "110000.00"},                     // "%6.3f" would need 10
      {0.0025f, "0.0025"},                          // "%6.3f" reads 0.003
      {-0.0125f, "-0.0125"},   {2e-6f, "2e-06"},    {1.5e9f, "1.5e+09"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleText(c.value), c.text) << c.value;
}

}  // namespace
