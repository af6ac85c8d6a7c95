// Marker arithmetic: the nearest data point, interpolation at a typed
// frequency, peaks and valleys in a frequency window, and delta values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calc/Markers.h"

namespace {

// Frequencies 100, 110, … with the given values.
TPointArray Curve(const std::vector<float>& values) {
  TPointArray points;
  for (size_t i = 0; i < values.size(); ++i) points.push_back({100.0f + 10.0f * float(i), values[i]});
  return points;
}

TEST(Markers, NearestPointTiesAndEnds) {
  const TPointArray points = Curve({0, 0, 0, 0});  // 100 110 120 130
  struct Case {
    double f;
    int index;
  } cases[] = {{100, 0}, {104.9, 0}, {105, 0}, {105.1, 1}, {129, 3}, {50, 0}, {1e9, 3}, {-1e9, 0}};
  for (const Case& c : cases) EXPECT_EQ(NearestPoint(points, c.f), c.index) << c.f;
  EXPECT_EQ(NearestPoint({}, 100), -1);
  EXPECT_EQ(NearestPoint(points, NAN), -1);
  EXPECT_EQ(NearestPoint(Curve({5}), 1e6), 0);
}

TEST(Markers, NearestFrequencyOfAReference) {
  auto lines = [](std::vector<float> mhz) {
    std::vector<double> out;  // hertz
    for (float f : mhz) out.push_back(double(f) * 1e6);
    return out;
  };
  const std::vector<double> grid = lines({105, 115, 125, 135});
  const std::vector<double> equal = lines({100, 110, 110, 110, 120});
  const std::vector<double> equalLast = lines({100, 110, 110});
  const std::vector<double> one = lines({300});
  struct Case {
    const char* what;
    const std::vector<double>* frequencies;
    double f;
    int index;
  } cases[] = {
      {"below the first", &grid, 50, 0},
      {"far below", &grid, -1e30, 0},
      {"above the last", &grid, 1e6, 3},
      {"exact hit", &grid, 125, 2},
      {"nearer the upper", &grid, 120.5, 2},
      {"nearer the lower", &grid, 119.5, 1},
      {"midway tie", &grid, 120, 1},
      {"exact hit on equal frequencies", &equal, 110, 1},
      {"equal frequencies below", &equal, 114, 1},
      {"equal frequencies above", &equal, 107, 1},
      {"tie beside equal frequencies", &equal, 115, 1},
      {"tie before equal frequencies", &equal, 105, 0},
      {"beyond equal frequencies at the end", &equalLast, 200, 1},
      {"one line", &one, 1e9, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestFrequency(*c.frequencies, c.f), c.index) << c.what;
  EXPECT_EQ(NearestFrequency({}, 100), -1);
  EXPECT_EQ(NearestFrequency(grid, NAN), -1);
  // The marker search on a curve gives the same points.
  TPointArray curve;
  for (const double f : equal) curve.push_back({f / 1e6, 0.0f});
  for (double f : {99.0, 105.0, 110.0, 114.0, 115.0, 200.0}) EXPECT_EQ(NearestPoint(curve, f), NearestFrequency(equal, f)) << f;
}

TEST(Markers, InterpolationBetweenDataPoints) {
  const TPointArray points = Curve({0, 10, NAN, -4});  // 100 110 120 130
  EXPECT_DOUBLE_EQ(InterpolateAt(points, 100), 0.0);
  EXPECT_DOUBLE_EQ(InterpolateAt(points, 102.5), 2.5);
  EXPECT_DOUBLE_EQ(InterpolateAt(points, 110), 10.0);
  // A neighbour without a value, outside the data, no data: no value.
  EXPECT_TRUE(std::isnan(InterpolateAt(points, 115)));
  EXPECT_TRUE(std::isnan(InterpolateAt(points, 125)));
  EXPECT_TRUE(std::isnan(InterpolateAt(points, 99.9)));
  EXPECT_TRUE(std::isnan(InterpolateAt(points, 130.1)));
  EXPECT_TRUE(std::isnan(InterpolateAt({}, 100)));
  EXPECT_DOUBLE_EQ(InterpolateAt(points, 130), -4.0);
}

TEST(Markers, PeakInsideTheWindowOnly) {
  //                         0  1  2  3  4   5  6  7
  const TPointArray points = Curve({9, 1, 5, 2, NAN, 7, 3, -8});
  EXPECT_EQ(PeakIndex(points, {0, 8}, true), 0);
  EXPECT_EQ(PeakIndex(points, {0, 8}, false), 7);
  // A narrowed band: the maximum inside it, not the larger one outside.
  EXPECT_EQ(PeakIndex(points, {1, 4}, true), 2);
  EXPECT_EQ(PeakIndex(points, {2, 5}, false), 3);
  // Equal values: the first; a window past the data is limited to it.
  EXPECT_EQ(PeakIndex(Curve({1, 4, 4, 0}), {0, 4}, true), 1);
  EXPECT_EQ(PeakIndex(points, {6, 100}, true), 6);
  EXPECT_EQ(PeakIndex(points, {4, 1}, true), -1);
  EXPECT_EQ(PeakIndex(points, {20, 5}, true), -1);
}

TEST(Markers, NextPeakStepsDownThePeaks) {
  //                          0  1  2  3  4  5  6  7  8  9
  const TPointArray points = Curve({1, 8, 2, 6, 6, 3, 9, 0, 4, 5});
  const TPointWindow all{0, points.size()};
  // Peaks 1 (8), 3 (flat top 6,6), 6 (9), 9 (end, 5); valleys 0, 2, 5, 7.
  int at = PeakIndex(points, all, true);
  std::vector<int> maxima;
  while (at >= 0) {
    maxima.push_back(at);
    at = NextPeakIndex(points, all, at, true);
  }
  EXPECT_EQ(maxima, (std::vector<int>{6, 1, 3, 9}));
  at = PeakIndex(points, all, false);
  std::vector<int> minima;
  while (at >= 0) {
    minima.push_back(at);
    at = NextPeakIndex(points, all, at, false);
  }
  EXPECT_EQ(minima, (std::vector<int>{7, 0, 2, 5}));
  // Inside a band the band's ends count as edges: 3..5 holds the flat top only.
  EXPECT_EQ(NextPeakIndex(points, {2, 4}, 1, true), 3);
  EXPECT_EQ(NextPeakIndex(points, {3, 2}, 3, true), -1);
  // A current point without a value, or outside the series: nothing.
  EXPECT_EQ(NextPeakIndex(Curve({1, NAN, 3}), {0, 3}, 1, true), -1);
  EXPECT_EQ(NextPeakIndex(points, all, 42, true), -1);
}

TEST(Markers, DeltaInThePlotsUnit) {
  const TDelta d = DeltaOf({150.0f, -23.5f}, {100.0f, -3.0f});
  EXPECT_DOUBLE_EQ(d.Frequencies, 50.0);
  EXPECT_DOUBLE_EQ(d.Value, -20.5);
  EXPECT_TRUE(std::isnan(DeltaOf({1, NAN}, {0, 1}).Value));
}

}  // namespace
