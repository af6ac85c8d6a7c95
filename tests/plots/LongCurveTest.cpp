// Curves of many more points than pixels: a frequency plot draws per pixel
// column only the points that make its pixels, the Smith chart leaves out
// what adds nothing; both paint what the full polyline paints.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>

#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

QPen CurvePen(QColor colour) {
  QPen pen(colour);
  pen.setWidth(0);
  pen.setCosmetic(true);
  return pen;
}

// Pixels that differ between two images of one size.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

// A noisy resonance over `count` points from 100 MHz, 0.01 MHz apart.
std::vector<TPoint> NoisyCurve(int count, unsigned seed = 1, float sigma = 0.02f) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0.0f, sigma);
  std::vector<TPoint> points;
  for (int i = 0; i < count; ++i) {
    const float f = 100.0f + 0.01f * i;
    points.push_back({f, 1.0f / (1.0f + std::pow((f - 400.0f) / 20.0f, 2.0f)) + noise(random)});
  }
  return points;
}

// ---- frequency plots ----

TEST(CurvePath, PlacesPointsAsTheAxesDo) {
  const TPlotCoordinates c = TPlotCoordinates::Make(1234, 777);
  const TCurveMap map = TCurveMap::Make(c, 100.0f, 250.0f, -1.5f, 2.0f);
  const TCurveMap flat = TCurveMap::Make(c, 100.0f, 100.0f, 1.0f, 1.0f);
  const float values[] = {-1e30f, -7.0f, -1.5f, -0.333f, 0.0f, 0.1f, 1.999f, 2.0f, 99.9f, 100.0f, 137.77f,
                          250.0f, 251.0f, 1e30f, kNaN, INFINITY, -INFINITY};
  for (float v : values) {
    SCOPED_TRACE(v);
    const int fx = MapToLogical(v, 100.0f, 250.0f), vy = MapToLogical(v, -1.5f, 2.0f);
    EXPECT_EQ(map.X(v), fx == kNoPlace ? kNoPlace : c.ToDevice(fx, 0).x());
    EXPECT_EQ(map.Y(v), vy == kNoPlace ? kNoPlace : c.ToDevice(0, vy).y());
    EXPECT_EQ(flat.X(v), kNoPlace);
  }
}

TEST(CurvePath, DecimatedKeepsEveryColumnsExtremesInFourVerticesAColumn) {
  const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
  const int width = c.ToDevice(1000, 0).x() - c.ToDevice(0, 0).x();
  struct TCase {
    const char* Name;
    float Fmin, Fmax, Smin, Smax;
    std::vector<TPoint> Points;
  };
  std::vector<TCase> cases;
  cases.push_back({"ascending", 100.0f, 1100.0f, -0.5f, 1.5f, NoisyCurve(100000)});
  cases.push_back({"gaps", 100.0f, 1100.0f, -0.5f, 1.5f, NoisyCurve(100000, 2)});
  for (int i : {0, 1, 5000, 5001, 5002, 77777, 99999}) cases.back().Points[i].Y = kNaN;
  cases.back().Points[60000].Y = INFINITY;
  cases.push_back({"out of order", 100.0f, 1100.0f, -0.5f, 1.5f, NoisyCurve(100000, 3)});
  std::swap(cases.back().Points[30000].X, cases.back().Points[70000].X);
  cases.push_back({"values far beyond the axis", 100.0f, 1100.0f, 0.45f, 0.46f, NoisyCurve(100000, 4)});
  cases.push_back({"reversed axis", 1100.0f, 100.0f, -0.5f, 1.5f, NoisyCurve(100000, 5)});
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    const TCurveMap map = TCurveMap::Make(c, k.Fmin, k.Fmax, k.Smin, k.Smax);
    const TCurvePath full = CurvePath(k.Points.data(), k.Points.size(), map, false);
    const TCurvePath decimated = CurvePath(k.Points.data(), k.Points.size(), map, true);
    // Lowest and highest row of every column, over every vertex.
    const auto extremes = [](const TCurvePath& path) {
      std::map<int, std::pair<int, int>> columns;
      for (QPoint v : path.Vertices) {
        auto [at, added] = columns.try_emplace(v.x(), v.y(), v.y());
        at->second.first = std::min(at->second.first, v.y());
        at->second.second = std::max(at->second.second, v.y());
      }
      return columns;
    };
    EXPECT_EQ(extremes(decimated), extremes(full));
    ASSERT_FALSE(decimated.Vertices.empty());
    EXPECT_EQ(decimated.Vertices.front(), full.Vertices.front());
    EXPECT_EQ(decimated.Vertices.back(), full.Vertices.back());
    EXPECT_EQ(decimated.Ends.size(), full.Ends.size());
    EXPECT_LE(decimated.Vertices.size(), 4u * (width + 1) + 4u * decimated.Ends.size());
    EXPECT_LE(decimated.Vertices.size(), full.Vertices.size());
  }
}

class LongCurves : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override { Commands().Reset(); }
  void TearDown() override {
    Doc.SetData(nullptr);
    SetClassicLook(false);
  }
  // A one-port whose S11 is the noisy curve on the real axis and 0.3 on the
  // imaginary, or a second curve there.
  void MakeCurveOnePort(const std::vector<TPoint>& curve, const std::vector<TPoint>& imaginary = {}) {
    auto data = std::make_unique<TData>(1, 50.0f);
    for (size_t i = 0; i < curve.size(); ++i)
      data->AddFrequency(curve[i].X, {curve[i].Y, i < imaginary.size() ? imaginary[i].Y : 0.3}, 0.0, 0.0, 0.0);
    data->CountFrequency = static_cast<std::int32_t>(curve.size());
    Doc.SetData(std::move(data));
  }
};

TEST_F(LongCurves, DenseFrequencyCurvePaintsTheFullPolylinesPixels) {
  // 40000 points in a 1000-pixel square: with a few gaps and two lines out
  // of order; and broken in every column, about half the values NaN or
  // infinite in runs of 1 to 5 (as a VSWR of |S| >= 1 is), with a spike.
  std::vector<TPoint> fewGaps = NoisyCurve(40000);
  for (int i : {100, 20000, 20001}) fewGaps[i].Y = kNaN;
  std::swap(fewGaps[30000].X, fewGaps[30500].X);
  std::vector<TPoint> brokenEverywhere = NoisyCurve(40000, 7);
  {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> length(1, 5);
    for (std::size_t i = 0; i < brokenEverywhere.size();) {
      i += std::size_t(length(random));
      for (int n = length(random); n > 0 && i < brokenEverywhere.size(); --n, ++i)
        brokenEverywhere[i].Y = (i % 3 == 0) ? kNaN : INFINITY;
    }
    brokenEverywhere[25001].Y = 5.0f;
  }
  for (const auto& [name, curve] : {std::pair{"few gaps", fewGaps}, {"broken everywhere", brokenEverywhere}}) {
    SCOPED_TRACE(name);
    MakeCurveOnePort(curve);
    TSReal plot(nullptr, Doc, "Re S");
    plot.IsSmooth = false;  // the plain pixel look
    plot.AxesPen = RGB(0, 0, 255);  // only the curve is red
    plot.fSmin = -0.2f;
    plot.fSmax = 1.2f;
    plot.SetNames(false);
    const QImage decimated = plot.Render(1200, 800);
    Save(decimated, "long-curve");
    // The same window without the curve, then the full curve over it segment
    // by segment as a plot of few points draws it (without point squares).
    plot.Plots[0].IsShow = false;
    QImage full = plot.Render(1200, 800);
    {
      QPainter dc(&full);
      dc.setPen(CurvePen(Qt::red));
      const TCurveMap map = TCurveMap::Make(TPlotCoordinates::Make(1200, 800), plot.fFmin, plot.fFmax, -0.2f, 1.2f);
      for (const QLine& line : CurveSegments(CurvePath(plot.Plots[0].UniquePoints.data(), curve.size(), map, false)))
        dc.drawLine(line);
    }
    // Lines without antialiasing: a column's segments fill it from its lowest
    // to its highest point, and the segments between columns are the same, so
    // not one pixel differs.
    EXPECT_GT(CountColour(decimated, decimated.rect(), Qt::red), 5000);
    EXPECT_EQ(Differing(decimated, full), 0);
    // A handful of vertices a column, however the gaps fall.
    const TCurveMap map = TCurveMap::Make(TPlotCoordinates::Make(1200, 800), plot.fFmin, plot.fFmax, -0.2f, 1.2f);
    EXPECT_LE(CurvePath(plot.Plots[0].UniquePoints.data(), curve.size(), map, true).Vertices.size(), 12u * 1000u);
  }
}

TEST_F(LongCurves, PointSquaresOnlyWherePointsStandApart) {
  const QRect square(101, 150, 999, 569);  // inside the frame of a 1200 × 800 plot
  SetClassicLook(true);  // the white boxes of the classic look
  for (const auto& [count, squares] : {std::pair{101, true}, {201, true}, {401, false}, {5000, false}}) {
    SCOPED_TRACE(count);
    MakeBand(Doc, 500, 1500, count);
    TSModulusPlot plot(nullptr, Doc, "| S |");
    plot.IsSmooth = false;  // the plain pixel look
    plot.SetNames(false);
    const int white = CountColour(plot.Render(1200, 800), square, Qt::white);
    if (squares)
      EXPECT_GT(white, 4 * (count - 1));
    else
      EXPECT_EQ(white, 0);
  }
}

// ---- Smith chart ----

// Device position = 100·Γ, so Γ is given in hundredths of a pixel.
const TGammaMap kPixels{false, 1.0, 0.0, 1.0, 0.0};

std::vector<std::vector<QPoint>> Curve(std::initializer_list<QPointF> device, QRect client = {0, 0, 800, 800}) {
  TChartCurve curve(kPixels, client);
  for (QPointF d : device) curve.Add(float(d.x() / 100.0), float(d.y() / 100.0));
  curve.Finish();
  return curve.Polylines;
}

TEST(ChartCurve, LeavesOutWhatAddsNothingButDrawsTheLastPoint) {
  using P = std::vector<std::vector<QPoint>>;
  // On the pixel of the last point taken, or within half a pixel of it: left out.
  EXPECT_EQ(Curve({{10.0, 10.0}, {10.3, 10.0}, {10.45, 10.1}, {11.3, 10.0}, {11.6, 10.0}, {20.0, 10.0}}),
            (P{{{10, 10}, {11, 10}, {20, 10}}}));
  // The last point is drawn even when it is within half a pixel.
  EXPECT_EQ(Curve({{10.0, 10.0}, {11.3, 10.0}, {11.6, 10.0}, {11.7, 10.0}}), (P{{{10, 10}, {11, 10}, {12, 10}}}));
  // A point that rounds to the same pixel as the last taken adds nothing.
  EXPECT_EQ(Curve({{10.0, 10.0}, {11.0, 10.0}, {11.2, 10.0}}), (P{{{10, 10}, {11, 10}}}));
  // Beyond the left edge: the points between two that stay out there are left out.
  EXPECT_EQ(Curve({{50, 50}, {-10, 50}, {-100, 30}, {-500, 700}, {-20, 60}, {60, 60}}),
            (P{{{50, 50}, {-10, 50}, {-20, 60}, {60, 60}}}));
  // Going to and fro over the same three pixels draws each segment once.
  EXPECT_EQ(Curve({{10, 10}, {20, 10}, {20, 20}, {10, 10}, {20, 10}, {20, 20}, {10, 10}, {20, 10}, {30, 30}}),
            (P{{{10, 10}, {20, 10}, {20, 20}, {10, 10}}, {{20, 10}, {30, 30}}}));
  // On the whole chart a step to and fro that repeats the two before it goes
  // at once (logical units are pixels here).
  const TGammaMap whole{true, 1.0, 0.0, 1.0, 0.0};
  for (const auto& [points, expected] :
       {std::pair{std::vector<QPoint>{{10, 10}, {20, 10}, {10, 10}, {20, 10}, {10, 10}, {20, 10}, {30, 30}},
                  P{{{10, 10}, {20, 10}, {10, 10}}, {{20, 10}, {30, 30}}}},
        std::pair{std::vector<QPoint>{{10, 10}, {20, 10}, {10, 10}, {20, 10}, {30, 30}},
                  P{{{10, 10}, {20, 10}, {10, 10}}, {{20, 10}, {30, 30}}}},
        std::pair{std::vector<QPoint>{{10, 10}, {20, 10}, {10, 10}, {20, 10}, {10, 10}},
                  P{{{10, 10}, {20, 10}, {10, 10}}}}}) {
    TChartCurve curve(whole, {0, 0, 800, 800});
    for (QPoint p : points) curve.Add(float(p.x() + 0.5) / 100.0f, float(p.y() + 0.5) / 100.0f);
    curve.Finish();
    EXPECT_EQ(curve.Polylines, expected);
  }
  // And when the curve ends on a repeat, its last segment is drawn once more.
  EXPECT_EQ(Curve({{10, 10}, {20, 10}, {20, 20}, {10, 10}, {20, 10}}),
            (P{{{10, 10}, {20, 10}, {20, 20}, {10, 10}}, {{10, 10}, {20, 10}}}));
}

TEST(ChartCurve, PointsGivenTogetherAsOneByOne) {
  // The whole chart, with values far off it, with none, and jitter.
  std::mt19937 random(5);
  std::normal_distribution<float> noise(0.0f, 0.4f);
  std::vector<TPoint> points;
  for (int i = 0; i < 20000; ++i) points.push_back({noise(random), noise(random) * 0.01f + 0.29f});
  const float odd[] = {kNaN, INFINITY, -INFINITY, 1e30f, -3e38f, 299.99f, 300.01f, -300.01f, 0.29f, -0.29f, 0.07f};
  for (size_t k = 0; k < std::size(odd); ++k) {
    points[100 + 37 * k].X = odd[k];
    points[5000 + 41 * k].Y = odd[k];
  }
  const TSmithCoordinates c = TSmithCoordinates::Make(700, 500, 100);
  TChartCurve together(TGammaMap::Make(c, {}), {0, 0, 700, 500}), single(TGammaMap::Make(c, {}), {0, 0, 700, 500});
  together.AddPoints(points.data(), points.size());
  together.Finish();
  for (const TPoint& p : points) single.Add(p.X, p.Y);
  single.Finish();
  EXPECT_FALSE(together.Polylines.empty());
  EXPECT_EQ(together.Polylines, single.Polylines);
}

// The chart with the curve hidden, and the full curve drawn over it as one
// polyline through every point's pixel.
QImage FullChart(TSmithChart& chart, int w, int h) {
  const std::vector<TPoint> points = chart.Plots[0].UniquePoints;
  chart.Plots[0].IsShow = false;
  QImage image = chart.Render(w, h);
  chart.Plots[0].IsShow = true;
  QPolygon polygon;
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(chart.Radius));
  for (const TPoint& p : points) {
    const QPoint d = GammaPixel(c, chart.View, p.X, p.Y);
    if (polygon.isEmpty() || polygon.back() != d) polygon << d;
  }
  QPainter dc(&image);
  dc.setPen(CurvePen(Qt::red));
  dc.drawPolyline(polygon);
  return image;
}

TEST_F(LongCurves, DenseChartCurvePaintsWhatTheFullPolylinePaints) {
  // The whole chart: 40000 noisy points jitter to and fro between
  // neighbouring logical units (below the centre line: the pixels of the
  // curve as first drawn here, turned over with the chart).
  std::vector<TPoint> imaginary = NoisyCurve(40000, 7, 0.004f);
  for (TPoint& p : imaginary) p.Y = -p.Y;
  MakeCurveOnePort(NoisyCurve(40000, 1, 0.004f), imaginary);
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.IsSmooth = false;  // the plain pixel look
  chart.AxesPen = RGB(0, 0, 255);  // only the curve is red
  const QImage drawn = chart.Render(800, 800);
  Save(drawn, "long-chart");
  EXPECT_GT(CountColour(drawn, drawn.rect(), Qt::red), 300);
  EXPECT_EQ(Differing(drawn, FullChart(chart, 800, 800)), 0);

  // Magnified 20 times on a smooth curve with points a tenth of a pixel
  // apart: the points within half a pixel are left out, so the line may move
  // by a pixel but no further.
  std::vector<TPoint> circle;
  for (int i = 0; i < 40000; ++i) circle.push_back({100.0f + i, 0.0f});
  MakeCurveOnePort(circle);
  for (int i = 0; i < 40000; ++i) {
    const double a = i * 1e-5;
    Doc.Data()->Matrix[0][i] = {float(0.5 + 0.1 * std::cos(a)), float(0.1 * std::sin(a))};
  }
  chart.RefreshData();
  const TSmithCoordinates c = TSmithCoordinates::Make(800, 800, 100);
  chart.View = ZoomAbout(c, {}, GammaToDevice(c, {}, {0.6, 0.02}), 20.0);
  const QImage magnified = chart.Render(800, 800);
  const QImage full = FullChart(chart, 800, 800);
  Save(magnified, "long-chart-magnified");
  const auto nearRed = [](const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (image.rect().contains(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) == QColor(Qt::red)) return true;
    return false;
  };
  int red = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool a = magnified.pixelColor(x, y) == QColor(Qt::red), b = full.pixelColor(x, y) == QColor(Qt::red);
      red += a;
      if (a != b) {
        EXPECT_TRUE(nearRed(a ? full : magnified, x, y)) << x << ", " << y;
      }
    }
  EXPECT_GT(red, 250);
}

}  // namespace
