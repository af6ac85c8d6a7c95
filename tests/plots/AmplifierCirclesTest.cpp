// The amplifier circles on the Smith chart: their device geometry without a
// window (where each Γ circle lands, which side is hatched, the gain circles
// and the optimum match), then a chart rendered into an image at an
// unstable and at a stable line of the transistor sample, following the marker.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <numbers>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/AmplifierCircles.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

namespace {

Complex Polar(double modul, double degrees) { return std::polar(modul, degrees * std::numbers::pi / 180.0); }

const Matrix2 kStableFet{Polar(0.72, -116), Polar(0.03, 57), Polar(2.60, 76), Polar(0.73, -54)};
const Matrix2 kConditionalFet{Polar(0.869, -159), Polar(0.031, -9), Polar(4.250, 61), Polar(0.507, -117)};

const TSmithCoordinates kChart = TSmithCoordinates::Make(800, 800, 100);

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

TEST(AmplifierCircles, StabilityCirclesLandWhereTheChartDrawsTheirGamma) {
  const TAmplifierCircles circles = AmplifierCircles(kConditionalFet, {true, false, 1.0}, kChart, {});
  ASSERT_EQ(circles.Stability.size(), 2u);
  const TStabilityCircle source = SourceStabilityCircle(kConditionalFet), load = LoadStabilityCircle(kConditionalFet);
  const TAmplifierCircles::TCircle& s = circles.Stability[0].Circle;
  const TAmplifierCircles::TCircle& l = circles.Stability[1].Circle;
  EXPECT_EQ(s.Plane, TAmplifierCircles::Source);
  EXPECT_EQ(l.Plane, TAmplifierCircles::Load);
  // 800 × 800 pixels: 4 pixels per logical unit, 400 pixels per unit of Γ.
  EXPECT_NEAR(Distance(s.Centre, GammaToDevice(kChart, {}, source.Circle.Centre)), 0.0, 1e-9);
  EXPECT_NEAR(s.Radius, 400.0 * source.Circle.Radius, 1e-6);
  EXPECT_NEAR(l.Radius, 400.0 * load.Circle.Radius, 1e-6);
  // The load circle holds the stable Γ outside (Γ = 0 is stable and outside):
  // the hatched part is the chart inside the circle. A Γ just inside the
  // circle on the line to the centre of the chart is hatched, Γ = 0 is not.
  EXPECT_FALSE(load.StableInside);
  const Complex u = load.Circle.Centre / std::abs(load.Circle.Centre);
  const Complex unstable = u * (std::abs(load.Circle.Centre) - load.Circle.Radius + 0.02);
  ASSERT_LT(std::abs(unstable), 1.0);
  EXPECT_TRUE(circles.Stability[1].Unstable.contains(GammaToDevice(kChart, {}, unstable)));
  EXPECT_FALSE(circles.Stability[1].Unstable.contains(GammaToDevice(kChart, {}, 0.0)));
  // Nothing outside the chart is hatched.
  EXPECT_FALSE(circles.Stability[1].Unstable.contains(GammaToDevice(kChart, {}, u * 1.05)));
}

TEST(AmplifierCircles, AnUnconditionallyStableLineHatchesNothingInsideTheChart) {
  const TAmplifierCircles circles = AmplifierCircles(kStableFet, {true, false, 1.0}, kChart, {});
  ASSERT_EQ(circles.Stability.size(), 2u);
  for (const auto& area : circles.Stability)
    for (double re = -0.95; re <= 0.95; re += 0.05)
      for (double im = -0.95; im <= 0.95; im += 0.05)
        if (std::hypot(re, im) < 0.99) {
          EXPECT_FALSE(area.Unstable.contains(GammaToDevice(kChart, {}, {re, im})));
        }
}

TEST(AmplifierCircles, GainCirclesBelowGmaxAndTheOptimumMatch) {
  const TAmplifierCircles circles = AmplifierCircles(kStableFet, {false, true, 1.0}, kChart, {});
  // MAG = 16.7102 dB: source and load circles at 15.71, 14.71, 13.71 dB, each larger than the last.
  ASSERT_EQ(circles.Gain.size(), 6u);
  EXPECT_NEAR(circles.Gain[0].GainDb, 15.7101956822, 1e-9);
  EXPECT_NEAR(circles.Gain[4].GainDb, 13.7101956822, 1e-9);
  EXPECT_LT(circles.Gain[0].Radius, circles.Gain[2].Radius);
  EXPECT_LT(circles.Gain[2].Radius, circles.Gain[4].Radius);
  EXPECT_EQ(circles.Gain[1].Plane, TAmplifierCircles::Load);
  ASSERT_EQ(circles.Optimum.size(), 2u);
  Complex gs, gl;
  ASSERT_TRUE(OptimumMatch(kStableFet, gs, gl));
  EXPECT_NEAR(Distance(circles.Optimum[0].Device, GammaToDevice(kChart, {}, gs)), 0.0, 1e-9);
  EXPECT_NEAR(Distance(circles.Optimum[1].Device, GammaToDevice(kChart, {}, gl)), 0.0, 1e-9);
  // The step is settable; a magnified view magnifies the circles.
  const TAmplifierCircles coarse = AmplifierCircles(kStableFet, {false, true, 2.0}, kChart, {});
  EXPECT_NEAR(coarse.Gain[2].GainDb, 12.7101956822, 1e-9);
  const TAmplifierCircles zoomed = AmplifierCircles(kStableFet, {false, true, 1.0}, kChart, {2.0, 0.0, 0.0});
  EXPECT_NEAR(zoomed.Gain[0].Radius, 2.0 * circles.Gain[0].Radius, 1e-6);
  // No simultaneous match for a conditionally stable line.
  EXPECT_TRUE(AmplifierCircles(kConditionalFet, {false, true, 1.0}, kChart, {}).Optimum.empty());
  const QStringList lines = AmplifierCircleLines(kConditionalFet, {true, true, 1.0}, 300.0);
  EXPECT_TRUE(lines[0].contains(QString::fromUtf8("потенциально неустойчив"))) << lines[0].toStdString();
  EXPECT_TRUE(lines.join('\n').contains(QString::fromUtf8("устойчиво снаружи")));
}

// A chart of the transistor sample: with "Круги устойчивости" on, the marker
// at 5 GHz (K = 0.29) hatches part of the chart; moved to 20 GHz (K = 1.14)
// it hatches nothing inside the chart.
TEST(AmplifierCircles, ChartDrawsTheCirclesOfTheMarkersLine) {
  TDocument Doc;
  Commands().Reset();
  TLoadResult r = LoadDataFile(KOLDRAN_SOURCE_DIR "/resources/samples/fet.s2p");
  ASSERT_TRUE(r) << r.Message;
  Doc.SetData(std::move(r.Data));
  auto chart = std::make_unique<TSmithChart>(nullptr, Doc, QString::fromUtf8("Годограф S"));
  chart->resize(800, 800);
  chart->SetChartOption(TSmithChart::TChartOption::StabilityCircles, true);
  chart->SetLabelMode();
  const auto lineAt = [&](float mhz) {
    for (size_t i = 0; i < Doc.Data()->Frequencies.size(); ++i)
      if (Doc.Data()->Mhz(i) == mhz) return int(i);
    return -1;
  };
  // The hatch colours inside the chart (|Γ| < 0.98), away from the curves' colours.
  const auto hatched = [&](const QImage& image) {
    int n = 0;
    for (int y = 0; y < 800; y += 2)
      for (int x = 0; x < 800; x += 2) {
        if (std::hypot(x - 400.0, y - 400.0) > 0.98 * 400.0) continue;
        const QColor c = image.pixelColor(x, y);
        if (c == QColor(0, 200, 255) || c == QColor(255, 90, 255)) ++n;
      }
    return n;
  };
  chart->ActiveFrequency = lineAt(5000.0f);
  chart->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_EQ(chart->AmplifierCircleLine(), lineAt(5000.0f));
  const QImage unstable = chart->Render(800, 800);
  Save(unstable, "circles-5GHz");
  EXPECT_GT(hatched(unstable), 200);
  EXPECT_TRUE(chart->accessibleDescription().contains(QString::fromUtf8("f = 5000.000 MHz")));

  chart->ActiveFrequency = lineAt(20000.0f);
  chart->MoveHandling(TBasePlot::TMove::Stay);
  const QImage stable = chart->Render(800, 800);
  Save(stable, "circles-20GHz");
  EXPECT_EQ(hatched(stable), 0);

  // Gain circles and the optimum match appear with their switch.
  chart->SetGainCircleStep(20);
  EXPECT_EQ(chart->GainCircleStep, 2.0);
  chart->SetChartOption(TSmithChart::TChartOption::GainCircles, true);
  EXPECT_TRUE(chart->accessibleDescription().contains(QString::fromUtf8("Γs,opt")));
  Save(chart->Render(800, 800), "circles-gain-20GHz");
  chart.reset();
  Doc.SetData(nullptr);
}

TEST(AmplifierCircles, OnePortChartHasNoCirclesAndGreysTheirCommands) {
  TDocument Doc;
  Commands().Reset();
  MakeOnePort(Doc, {0.5, 0.0}, 50.0f, 3);
  TSmithChart chart(nullptr, Doc, QString::fromUtf8("Годограф S"));
  chart.SetChartOption(TSmithChart::TChartOption::StabilityCircles, true);
  EXPECT_EQ(chart.AmplifierCircleLine(), -1);
  chart.Render(400, 400);
  chart.PublishCommands(true);
  EXPECT_FALSE(Commands().IsEnabled(CM_STABILITYCIRCLES));
  EXPECT_TRUE(Commands().IsEnabled(CM_GRIDY));
  Doc.SetData(nullptr);
}

// Boundaries that are no circle: the load boundary Re Γ_L = 0.625 of S11 = 0,
// S12 = 0.8, S21 = 1, S22 = 0.8 (|S22| = |Δ|) is drawn as a line with the
// chart to its right hatched, and so is a circle too large to draw
// (S22 = 0.80001: radius 50 000); with S12 = 0 and |S11| = 1.5 no load is
// stable and the whole chart is hatched. The readout says which.
TEST(AmplifierCircles, StraightBoundariesAndWholeChartsAreHatched) {
  using K = TStabilityBoundary::TKind;
  const auto at = [](Complex g) { return GammaToDevice(kChart, {}, g); };
  for (const double s22 : {0.8, 0.80001}) {
    SCOPED_TRACE(s22);
    const TAmplifierCircles circles = AmplifierCircles({0.0, 0.8, 1.0, s22}, {true, false, 1.0}, kChart, {});
    ASSERT_EQ(circles.Stability.size(), 2u);
    const TAmplifierCircles::TStabilityArea& load = circles.Stability[1];
    EXPECT_EQ(load.Circle.Plane, TAmplifierCircles::Load);
    EXPECT_EQ(load.Kind, K::Line);
    ASSERT_FALSE(load.Line.isNull());
    // Vertical through Re Γ = 0.625, across the whole 800-pixel view.
    EXPECT_NEAR(load.Line.x1(), at(0.625).x(), 0.05);
    EXPECT_NEAR(load.Line.x2(), at(0.625).x(), 0.05);
    EXPECT_LE(std::min(load.Line.y1(), load.Line.y2()), 0.0);
    EXPECT_GE(std::max(load.Line.y1(), load.Line.y2()), 800.0);
    for (const Complex g : {Complex(0.7, 0.0), Complex(0.65, 0.5), Complex(0.9, -0.2)})
      EXPECT_TRUE(load.Unstable.contains(at(g))) << g;
    for (const Complex g : {Complex(0.0, 0.0), Complex(0.6, 0.5), Complex(-0.9, 0.0), Complex(1.1, 0.0)})
      EXPECT_FALSE(load.Unstable.contains(at(g))) << g;
  }
  const QStringList line = AmplifierCircleLines({0.0, 0.8, 1.0, 0.8}, {true, false, 1.0}, 100.0);
  EXPECT_TRUE(line.contains(QString::fromUtf8("Круг устойчивости нагрузки: прямая Re Γ = 0.625, неустойчиво при Re Γ > 0.625")))
      << line.join('\n').toStdString();
  EXPECT_TRUE(line.contains(QString::fromUtf8("Круг устойчивости источника: центр 1∠180°, радиус 1.25, устойчиво внутри")))
      << line.join('\n').toStdString();

  const Matrix2 unilateral{1.5, 0.0, 2.0, 0.5};
  const TAmplifierCircles all = AmplifierCircles(unilateral, {true, false, 1.0}, kChart, {});
  ASSERT_EQ(all.Stability.size(), 1u);  // the source plane is stable everywhere
  EXPECT_EQ(all.Stability[0].Circle.Plane, TAmplifierCircles::Load);
  EXPECT_EQ(all.Stability[0].Kind, K::AllUnstable);
  for (const Complex g : {Complex(0.0, 0.0), Complex(0.9, 0.0), Complex(-0.3, -0.9)})
    EXPECT_TRUE(all.Stability[0].Unstable.contains(at(g))) << g;
  EXPECT_FALSE(all.Stability[0].Unstable.contains(at(1.1)));
  const QStringList whole = AmplifierCircleLines(unilateral, {true, false, 1.0}, 100.0);
  EXPECT_TRUE(whole.contains(QString::fromUtf8("Круг устойчивости источника: нет, вся диаграмма устойчива")));
  EXPECT_TRUE(whole.contains(QString::fromUtf8("Круг устойчивости нагрузки: нет, вся диаграмма неустойчива")));
}

// The chart of such a line: the load hatch only right of Re Γ = 0.625 and
// the line drawn there; the whole chart hatched for the unilateral line.
TEST(AmplifierCircles, ChartHatchesTheHalfPlaneAndTheWholeChart) {
  TDocument Doc;
  Commands().Reset();
  auto data = std::make_unique<TData>(4, 50.0f);
  data->AddFrequency(100.0f, 0.0, 0.8, 1.0, 0.8);
  data->AddFrequency(200.0f, 1.5, 0.0, 2.0, 0.5);
  data->CountFrequency = 2;
  Doc.SetData(std::move(data));
  auto chart = std::make_unique<TSmithChart>(nullptr, Doc, QString::fromUtf8("Годограф S"));
  chart->resize(800, 800);
  chart->SetChartOption(TSmithChart::TChartOption::StabilityCircles, true);
  chart->SetLabelMode();
  const QColor lilac(255, 90, 255);
  // Load-colour pixels inside the chart (|Γ| < 0.95), left and right of Re Γ = 0.6 and 0.65.
  const auto count = [&](const QImage& image, bool right) {
    int n = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 800; ++x) {
        const Complex g((x - 400.0) / 400.0, (400.0 - y) / 400.0);
        if (std::abs(g) > 0.95 || (right ? g.real() < 0.65 : g.real() > 0.6)) continue;
        if (image.pixelColor(x, y) == lilac) ++n;
      }
    return n;
  };
  chart->ActiveFrequency = 0;
  chart->MoveHandling(TBasePlot::TMove::Stay);
  const QImage line = chart->Render(800, 800);
  Save(line, "circles-line");
  EXPECT_GT(count(line, true), 200);
  EXPECT_EQ(count(line, false), 0);
  EXPECT_TRUE(chart->accessibleDescription().contains(QString::fromUtf8("прямая Re Γ = 0.625")));

  chart->ActiveFrequency = 1;
  chart->MoveHandling(TBasePlot::TMove::Stay);
  const QImage whole = chart->Render(800, 800);
  Save(whole, "circles-all-unstable");
  EXPECT_GT(count(whole, false), 1000);
  EXPECT_GT(count(whole, true), 100);
  EXPECT_TRUE(chart->accessibleDescription().contains(QString::fromUtf8("вся диаграмма неустойчива")));
  chart.reset();
  Doc.SetData(nullptr);
}

}  // namespace
