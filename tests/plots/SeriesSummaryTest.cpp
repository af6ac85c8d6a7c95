// The kept summaries of long series: decimated curves read off the value
// pyramid have exactly the vertices of the full pass, and the chart's kept
// curves and their picture give what painting every line gives, also after
// the data changed under an open window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "data/Data.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotGeometry.h"
#include "plots/PlotLimits.h"
#include "plots/SeriesSummary.h"
#include "plots/SmithChart.h"

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Antialiased, a picture painted through the kept pictures may differ from
// one painted line by line by this much in a colour channel (of 255).
constexpr int kRounding = 4;

// `n` points of a noisy curve over ascending frequencies 0 … n − 1.
std::vector<TPoint> Noisy(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0.0f, 0.05f);
  std::vector<TPoint> points(n);
  for (std::size_t i = 0; i < n; ++i) points[i] = {float(i), 0.5f + 0.4f * std::sin(i * 0.001f) + noise(random)};
  return points;
}

// The largest difference of any colour channel between two pictures.
int LargestDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// The picture as a window paints it on the screen (not as for a file).
QImage ScreenPicture(TBasePlot& plot, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter dc(&image);
  plot.Paint(dc, w, h);
  return image;
}

// The picture painted at 700 × 500 onto an image of twice the pixel
// density, through the kept pictures or (direct) straight.
QImage DensePicture(TBasePlot& plot, bool direct) {
  QImage image(1400, 1000, QImage::Format_RGB32);
  image.setDevicePixelRatio(2.0);
  image.fill(Qt::black);
  plot.DirectCurves = direct;
  QPainter dc(&image);
  plot.Paint(dc, 700, 500);
  plot.DirectCurves = false;
  return image;
}

// A two-port sweep of `lines` lines circling the chart with noise.
void MakeSweep(TDocument& Doc, int lines) {
  auto data = std::make_unique<TData>(4, 50.0f);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.003);
  for (int i = 0; i < lines; ++i) {
    const std::complex<double> s = std::polar(0.9, 0.0005 * i) + std::complex<double>(noise(random), noise(random));
    data->AddFrequency(100.0f + 0.01f * i, s, 0.3 * s, 0.5 * s, -s);
  }
  data->CountFrequency = lines;
  Doc.SetData(std::move(data));
}

}  // namespace

TEST(ValuePyramid, DecimatedPathsReadOffItAreThoseOfTheFullPass) {
  struct TCase {
    const char* What;
    std::vector<TPoint> Points;
    std::size_t Offset;  // first point of the window
  };
  std::vector<TCase> cases;
  cases.push_back({"noisy", Noisy(200'003, 1), 0});
  cases.push_back({"noisy, a window inside", Noisy(200'003, 2), 12'345});
  {
    std::vector<TPoint> p = Noisy(100'000, 3);
    for (std::size_t i = 5'000; i < 100'000; i += 7'919) p[i].Y = kNan;  // gaps
    p[40'000].Y = kInf;
    p[60'000].Y = -kInf;
    cases.push_back({"gaps and infinities", p, 0});
  }
  {
    std::vector<TPoint> p = Noisy(100'000, 4);
    for (std::size_t i = 0; i < p.size(); ++i) p[i].Y = float(i % 100 < 50 ? 0.25 : 0.75);  // flat runs, ties
    cases.push_back({"ties", p, 7});
  }
  {
    std::vector<TPoint> p = Noisy(100'000, 5);
    std::swap(p[70'000].X, p[70'001].X);  // frequencies out of order
    cases.push_back({"a descent", p, 100});
  }
  {
    // Long enough to be summarised on several cores: descents in each part
    // and on both sides of where two cores' parts meet.
    std::vector<TPoint> p = Noisy(1'100'000, 8);
    for (std::size_t i : {100'000, 549'999, 550'001, 777'778, 1'050'000, 1'099'997}) std::swap(p[i].X, p[i + 1].X);
    cases.push_back({"descents on several cores", p, 3});
  }
  {
    std::vector<TPoint> p = Noisy(100'000, 6);
    for (std::size_t i = 0; i < p.size(); ++i) p[i].X = float(i / 3);  // repeated frequencies
    p[99'999].Y = -0.0f;
    p[99'998].Y = 0.0f;
    cases.push_back({"repeated frequencies", p, 0});
  }
  const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
  for (const TCase& t : cases) {
    const TValuePyramid pyramid(t.Points.data(), t.Points.size());
    const std::size_t count = t.Points.size() - t.Offset;
    const TPoint* first = t.Points.data() + t.Offset;
    for (const auto& [lo, hi] : {std::pair{0.0f, 1.0f}, std::pair{0.3f, 0.7f}}) {
      const TCurveMap map = TCurveMap::Make(c, first->X, t.Points.back().X, lo, hi);
      const TCurvePath full = CurvePath(first, count, map, true);
      const TCurvePath read = CurvePath(first, count, map, true, &pyramid, t.Offset);
      EXPECT_EQ(read.Vertices, full.Vertices) << t.What;
      EXPECT_EQ(read.Ends, full.Ends) << t.What;
      const TCurvePathF fullF = CurvePathF(first, count, map, true);
      const TCurvePathF readF = CurvePathF(first, count, map, true, &pyramid, t.Offset);
      EXPECT_EQ(readF.Vertices, fullF.Vertices) << t.What;
      EXPECT_EQ(readF.Ends, fullF.Ends) << t.What;
    }
  }
}

TEST(ValuePyramid, AscendsKnowsEveryDescentToThePoint) {
  // Descents in each lane of four, where two cores' parts meet, at both ends,
  // and a NaN frequency (which ascends from nothing and to nothing).
  std::vector<TPoint> p = Noisy(1'100'000, 12);
  for (std::size_t i : {0, 100'000, 100'005, 549'999, 550'001, 777'778, 1'050'003, 1'099'998})
    std::swap(p[i].X, p[i + 1].X);
  p[300'002].X = kNan;
  const TValuePyramid pyramid(p.data(), p.size());
  for (std::size_t d : {0, 100'000, 100'005, 300'001, 300'002, 549'999, 550'001, 777'778, 1'050'003, 1'099'998})
    for (std::size_t a = d >= 3 ? d - 3 : 0; a <= d + 3 && a < p.size(); ++a)
      for (std::size_t b = a; b <= a + 4 && b < p.size(); ++b) {
        bool ascends = true;
        for (std::size_t k = a; k < b; ++k) ascends = ascends && p[k].X <= p[k + 1].X;
        EXPECT_EQ(pyramid.Ascends(a, b), ascends) << a << " … " << b;
      }
}

TEST(ValuePyramid, RangesGiveTheExtremesWhereTheyFirstOccur) {
  std::vector<TPoint> p = Noisy(50'000, 9);
  p[123].Y = kNan;
  // Whole blocks of 16 of NaN, of +∞, of −∞, of zeros of both signs, of one value.
  for (std::size_t i = 0; i < 16; ++i) {
    p[1600 + i].Y = kNan;
    p[3200 + i].Y = kInf;
    p[4800 + i].Y = -kInf;
    p[6400 + i].Y = i % 2 ? 0.0f : -0.0f;
    p[8000 + i].Y = 0.25f;
  }
  p[9000].Y = kInf;
  p[9001].Y = -kInf;
  p[9002].Y = kNan;
  // The block's extremes before a NaN four points on (side by side in a
  // four-wide pass, the NaN must not take their place).
  p[11200].Y = -5.0f;
  p[11201].Y = 5.0f;
  p[11204].Y = kNan;
  p[11205].Y = kNan;
  const TValuePyramid pyramid(p.data(), p.size());
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t a : {1600, 3200, 4800, 6400, 8000, 8992}) ranges.push_back({a, a + 16});
  ranges.push_back({1590, 3300});
  ranges.push_back({6395, 6420});
  ranges.push_back({11184, 11248});
  std::mt19937 random(11);
  for (int k = 0; k < 200; ++k) {
    std::size_t a = random() % p.size(), b = random() % p.size();
    if (a > b) std::swap(a, b);
    ranges.push_back({a, b + 1});
  }
  for (const auto& [a, b] : ranges) {
    SCOPED_TRACE(std::to_string(a) + " … " + std::to_string(b));
    TValuePyramid::TRange want;
    for (std::size_t i = a; i < b; ++i) {
      const float v = p[i].Y;
      if (std::isnan(v)) {
        want.Nan = true;
        continue;
      }
      if (!want.Any || v < want.Low) want.Low = v, want.LowAt = i;
      if (!want.Any || v > want.High) want.High = v, want.HighAt = i;
      want.Any = true;
    }
    const TValuePyramid::TRange got = pyramid.Query(p.data(), a, b);
    EXPECT_EQ(got.Any, want.Any);
    if (!want.Any) continue;
    EXPECT_EQ(got.Low, want.Low);
    EXPECT_EQ(got.High, want.High);
    EXPECT_EQ(std::signbit(got.Low), std::signbit(want.Low));
    EXPECT_EQ(std::signbit(got.High), std::signbit(want.High));
    EXPECT_EQ(got.LowAt, want.LowAt);
    EXPECT_EQ(got.HighAt, want.HighAt);
    EXPECT_EQ(got.Nan, want.Nan);
  }
}

TEST(KeptSummaries, WholeChartCurvesFromTheKeptPointsAreThoseOfEveryPoint) {
  // A noisy circle crossing its logical units to and fro, with points that
  // have no place or lie far off, given in two stretches with a break
  // between them (as a reference's curve is).
  std::mt19937 random(3);
  std::normal_distribution<float> noise(0.0f, 0.004f);
  std::vector<TPoint> points;
  for (int i = 0; i < 60'000; ++i) {
    const float a = 0.0004f * float(i), r = 0.85f + 0.3f * std::sin(0.0001f * float(i));
    points.push_back({r * std::cos(a) + noise(random), r * std::sin(a) + noise(random)});
  }
  for (std::size_t k = 0; k < 8; ++k) {
    points[1'000 + 4'001 * k].X = k % 2 ? kNan : kInf;
    points[3'000 + 5'003 * k].Y = k % 2 ? -kInf : 1e30f;
  }
  const auto give = [&](TChartCurve& curve) {
    curve.AddPoints(points.data(), 25'000);
    curve.Gap();
    curve.Gap();
    curve.AddPoints(points.data() + 25'000, points.size() - 25'000);
    curve.Finish();
  };
  TWholeChartPoints kept;
  TChartCurve collect(kept);
  give(collect);
  // Here about three in five points start a new logical unit.
  EXPECT_LT(kept.Passed.size(), points.size() * 3 / 4);
  EXPECT_EQ(kept.Gaps.size(), 2u);
  // Sizes where a logical unit is several pixels, about one, and under one
  // (neighbouring units share pixels), on the chart and the polar diagram's radius.
  for (const auto& [w, h, r] : {std::tuple{1200, 800, 100}, std::tuple{1199, 800, 100}, std::tuple{257, 203, 100},
                                std::tuple{130, 90, 100}, std::tuple{640, 480, 80}})
    for (bool exact : {false, true}) {
      const TSmithCoordinates c = TSmithCoordinates::Make(w, h, r);
      const TGammaMap map = TGammaMap::Make(c, {}, exact);
      TChartCurve full(map, QRect(0, 0, w, h), exact), built(map, QRect(0, 0, w, h), exact);
      give(full);
      built.AddPassed(kept);
      built.Finish();
      EXPECT_FALSE(full.Polylines.empty() && full.PolylinesF.empty());
      EXPECT_EQ(built.Polylines, full.Polylines) << w << " × " << h << (exact ? ", exact" : "");
      EXPECT_EQ(built.PolylinesF, full.PolylinesF) << w << " × " << h << (exact ? ", exact" : "");
    }
}

TEST(KeptSummaries, FrequencyPlotAfterAnEditPaintsTheNewData) {
  TDocument Doc;
  MakeSweep(Doc, 60'000);
  TSModulusPlot plot(nullptr, Doc, "plot");
  plot.IsSmooth = false;
  const QImage before = ScreenPicture(plot, 900, 600);
  // One line edited under the open window, then the refresh every data change sends.
  Doc.Data()->Matrix[0][30'000] = TComplexPoint{0.0f, 0.0f};
  plot.RefreshData();
  const QImage after = ScreenPicture(plot, 900, 600);
  EXPECT_NE(after, before);
  TSModulusPlot fresh(nullptr, Doc, "plot");
  fresh.IsSmooth = false;
  EXPECT_EQ(after, fresh.Render(900, 600));
  Doc.SetData(nullptr);
}

TEST(KeptSummaries, FrequencyPlotPaintsWhatEveryLinePaintsAndFollowsChanges) {
  TDocument Doc;
  MakeSweep(Doc, 60'000);
  for (int smooth : {0, 1}) {
    TSDecibel plot(nullptr, Doc, "plot");
    plot.IsSmooth = smooth;
    const int tolerance = smooth ? kRounding : 0;
    // An upper limit on |S21| at its level half-way through the window.
    TLimitSegment limit;
    limit.Element = 2;
    limit.Kind = TLimitKind::Upper;
    limit.F1 = 100.0;
    limit.F2 = 700.0;
    limit.Y1 = limit.Y2 = plot.Plots[2].UniquePoints[30'000].Y;
    const QImage first = ScreenPicture(plot, 900, 600);
    EXPECT_EQ(ScreenPicture(plot, 900, 600), first);
    EXPECT_LE(LargestDifference(first, plot.Render(900, 600)), tolerance) << "smooth " << smooth;
    // Each change that moves a pixel of the curves or their labels is painted afresh.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"value axis", [&] { plot.fSmax += 3.0f; }},
        {"frequency window", [&] { plot.BeginFrequency = 1'000, plot.CountFrequency = 20'000, plot.fFmin = 110.0f; }},
        {"a curve hidden", [&] { plot.Plots[1].IsShow = false; }},
        {"a colour", [&] { plot.Plots[3].PlotColor = 0x00FF00FF; }},
        {"labels off", [&] { plot.NamesShown = false; }},
        {"a limit that fails in places", [&] { SetPlotLimits(plot, {limit}); }},
        {"the limit lowered", [&] {
           limit.Y1 = limit.Y2 = limit.Y1 - 1.0;
           SetPlotLimits(plot, {limit});
         }},
        {"background", [&] { plot.BackGroundBrush = 0x00FFFFFF; }},
        {"the data edited", [&] {
           for (int i = 20'000; i < 20'010; ++i) Doc.Data()->Matrix[0][i] = TComplexPoint{0.001f, 0.0f};
           plot.RefreshData();
         }},
    };
    QImage before = first;
    for (const auto& [what, change] : changes) {
      SCOPED_TRACE(std::string(what) + (smooth ? ", smooth" : ", plain"));
      change();
      const QImage after = ScreenPicture(plot, 900, 600);
      EXPECT_NE(after, before);
      // The limits and their failing stretches are antialiased in either look.
      EXPECT_LE(LargestDifference(after, plot.Render(900, 600)), plot.Limits.empty() ? tolerance : kRounding);
      before = after;
    }
    EXPECT_LE(LargestDifference(ScreenPicture(plot, 700, 500), plot.Render(700, 500)), kRounding);
    // On a screen of twice the pixel density the kept picture has its pixels
    // too: what is painted is what painting straight onto it gives.
    EXPECT_LE(LargestDifference(DensePicture(plot, false), DensePicture(plot, true)), kRounding);
    MakeSweep(Doc, 60'000);
  }
  Doc.SetData(nullptr);
}

TEST(KeptSummaries, ChartPaintsWhatEveryLinePaintsAndFollowsChanges) {
  TDocument Doc;
  MakeSweep(Doc, 60'000);
  for (int smooth : {0, 1}) {
    TSmithChart chart(nullptr, Doc, "chart");
    chart.IsSmooth = smooth;
    // Twice: built, then from what was kept; the picture for a file is painted line by line.
    const QImage first = ScreenPicture(chart, 800, 600);
    const QImage again = ScreenPicture(chart, 800, 600);
    const QImage direct = chart.Render(800, 600);
    EXPECT_EQ(first, again);
    // Plain, the same pixels; smooth, a few units of rounding apart at most.
    EXPECT_LE(LargestDifference(first, direct), smooth ? kRounding : 0) << "smooth " << smooth;
    EXPECT_LE(LargestDifference(DensePicture(chart, false), DensePicture(chart, true)), smooth ? kRounding : 0);
    // Magnified, resized, one curve hidden, the data edited: each painted afresh.
    chart.View = TSmithView{4.0, 0.8, 0.2};
    EXPECT_LE(LargestDifference(ScreenPicture(chart, 800, 600), chart.Render(800, 600)), smooth ? kRounding : 0);
    EXPECT_LE(LargestDifference(ScreenPicture(chart, 640, 480), chart.Render(640, 480)), smooth ? kRounding : 0);
    chart.View = {};
    chart.Plots[3].IsShow = false;
    EXPECT_LE(LargestDifference(ScreenPicture(chart, 800, 600), chart.Render(800, 600)), smooth ? kRounding : 0);
    chart.Plots[3].IsShow = true;
    for (int i = 20'000; i < 20'010; ++i) Doc.Data()->Matrix[0][i] = TComplexPoint{0.0f, 0.0f};
    chart.RefreshData();
    const QImage edited = ScreenPicture(chart, 800, 600);
    EXPECT_NE(edited, first);
    EXPECT_LE(LargestDifference(edited, chart.Render(800, 600)), smooth ? kRounding : 0);
    MakeSweep(Doc, 60'000);
  }
  Doc.SetData(nullptr);
}

TEST(KeptSummaries, ChartReferencesPaintWhatEveryLinePaints) {
  TDocument Doc;
  MakeSweep(Doc, 40'000);
  auto reference = std::make_unique<TData>(*Doc.Data());
  reference->Rg = 75.0f;
  Doc.References().emplace_back("reference.s2p", std::move(reference));
  for (int smooth : {0, 1}) {
    TSmithChart chart(nullptr, Doc, "chart");
    chart.IsSmooth = smooth;
    EXPECT_LE(LargestDifference(ScreenPicture(chart, 800, 600), chart.Render(800, 600)), smooth ? kRounding : 0);
    // The reference renormalised anew for the current data set at another Rg.
    Doc.Data()->Rg = 60.0f;
    chart.ReferencesChanged();
    EXPECT_LE(LargestDifference(ScreenPicture(chart, 800, 600), chart.Render(800, 600)), smooth ? kRounding : 0);
    Doc.Data()->Rg = 50.0f;
  }
  Doc.References().clear();
  Doc.SetData(nullptr);
}
