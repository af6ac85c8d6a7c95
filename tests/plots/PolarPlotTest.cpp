// The polar diagram: its grid arithmetic (full scale, circles, spokes,
// numbers, readout) without a window, and the window rendered into an image:
// curves where S lies, the scale following the shown curves, the readout of
// both marker modes, the magnification, the commands it takes and its pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <memory>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/PictureExport.h"
#include "plots/PlotFactory.h"
#include "plots/PolarGeometry.h"
#include "plots/PolarPlot.h"
#include "ui/Commands.h"

namespace {

using O = TPolarPlot::TChartOption;

TEST(PolarGeometry, FullScaleIsTheNextValueOfTheOneTwoFiveSeries) {
  struct Case {
    double largest, scale;
  };
  const Case cases[] = {{0.0, 1.0},   {NAN, 1.0},   {INFINITY, 1.0}, {-1.0, 1.0}, {0.003, 0.1}, {0.1, 0.1},
                        {0.11, 0.2},  {0.5, 0.5},   {0.51, 1.0},     {1.0, 1.0},  {double(1.0f + 1e-7f), 1.0},
                        {1.2, 2.0},   {3.0, 5.0},   {7.0, 10.0},     {12.0, 20.0}, {499.0, 500.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PolarFullScale(c.largest), c.scale) << c.largest;
}

TEST(PolarGeometry, CirclesSpokesAndNumbers) {
  const std::vector<double> one = PolarCircleMagnitudes(1.0);
  ASSERT_EQ(one.size(), 5u);
  EXPECT_DOUBLE_EQ(one.front(), 0.2);
  EXPECT_DOUBLE_EQ(one.back(), 1.0);
  const std::vector<double> two = PolarCircleMagnitudes(2.0);
  ASSERT_EQ(two.size(), 4u);
  EXPECT_DOUBLE_EQ(two.front(), 0.5);
  EXPECT_DOUBLE_EQ(PolarCircleMagnitudes(5.0).front(), 1.0);
  EXPECT_DOUBLE_EQ(PolarCircleMagnitudes(0.1).front(), 0.02);
  EXPECT_DOUBLE_EQ(PolarCircleMagnitudes(20.0).back(), 20.0);
  // Circles in logical units of the chart (100 per unit of S).
  EXPECT_DOUBLE_EQ(PolarGridCircles(2.0).back().r, 200.0);
  const std::vector<QLineF> spokes = PolarGridSpokes(0.5);
  ASSERT_EQ(spokes.size(), 12u);
  EXPECT_NEAR(spokes[3].p2().x(), 0.0, 1e-9);  // 90°: straight up to |S| = 0.5
  EXPECT_NEAR(spokes[3].p2().y(), 50.0, 1e-9);
  EXPECT_NEAR(spokes[6].p2().x(), -50.0, 1e-9);
  struct Angle {
    double degrees;
    const char* text;
  };
  for (const Angle& a : {Angle{0, "0°"}, {90, "90°"}, {180, "180°"}, {210, "-150°"}, {330, "-30°"}, {-90, "-90°"}})
    EXPECT_EQ(PolarAngleText(a.degrees), QString::fromUtf8(a.text)) << a.degrees;
  const std::vector<TGridNumber> numbers = PolarGridNumbers(2.0);
  ASSERT_EQ(numbers.size(), 4u + 12u);
  EXPECT_EQ(numbers[0].Text, QStringLiteral("0.5"));
  EXPECT_EQ(numbers[0].Side, TNumberSide::Above);
  EXPECT_EQ(numbers[3].Text, QStringLiteral("2"));
  EXPECT_EQ(numbers[4 + 3].Text, QStringLiteral("90°"));
  EXPECT_EQ(numbers[4 + 3].Side, TNumberSide::Outside);
  EXPECT_NEAR(numbers[4 + 3].Gamma.imag(), 2.0, 1e-12);
  EXPECT_NEAR(std::arg(numbers[1].Gamma) * 180 / M_PI, 15.0, 1e-9);  // between the spokes at 0° and 30°
  EXPECT_NEAR(std::abs(numbers[1].Gamma), 1.0, 1e-12);
}

TEST(PolarGeometry, ReadoutGivesModulusAngleAndParts) {
  const std::vector<std::string> lines = PolarReadoutLines("S[2.1]", {0.5, 0.5});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "|S[2.1]| = 0.70711");
  EXPECT_EQ(lines[1], "arg S[2.1] = 45°");
  EXPECT_EQ(lines[2], "Re S[2.1] = 0.5");
  EXPECT_EQ(lines[3], "Im S[2.1] = 0.5");
  EXPECT_EQ(PolarReadoutLines("S", {-2.0, 0.0})[1], "arg S = 180°");
  EXPECT_EQ(PolarReadoutLines("S", {0.0, -0.25})[1], "arg S = -90°");
}

class PolarPlotTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);  // S11 = 0.5 + 0.5j, S21 = 0.1·i on line i, S22 = −0.5j
    plot.reset(static_cast<TPolarPlot*>(CreatePlotWindow(CM_POLARPLOT, Doc, QStringLiteral("Полярная диаграмма S"))));
    plot->resize(800, 800);
    plot->IsSmooth = false;
  }
  void TearDown() override {
    plot.reset();
    Doc.SetData(nullptr);
  }
  QPoint Device(std::complex<double> s) const {
    return GammaToDevice(TSmithCoordinates::Make(800, 800, int(plot->Radius)), plot->View, s).toPoint();
  }
  // Pixels of `colour` within 2 pixels of the device point of s.
  static int Near(const QImage& image, QPoint p, QColor colour) {
    int count = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (image.pixelColor(p + QPoint(dx, dy)) == colour) ++count;
    return count;
  }

  std::unique_ptr<TPolarPlot> plot;
};

TEST_F(PolarPlotTest, CurvesLieWhereSIsOnTheGridOfItsScale) {
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->GetClassName(), QStringLiteral("PolarPlot"));
  const QImage image = plot->Render(800, 800);
  EXPECT_DOUBLE_EQ(plot->FullScale, 1.0);  // |S21| reaches 1 on the last line
  EXPECT_FLOAT_EQ(plot->Radius, float(100.0 * kPolarMargin));
  // S21 (green) along the positive real axis, S22 (blue) at −0.5j, S11 (red) at 0.5 + 0.5j.
  EXPECT_GT(Near(image, Device(0.55), QColor(0, 255, 0)), 0);
  EXPECT_EQ(Near(image, Device(-0.55), QColor(0, 255, 0)), 0);
  // The outer circle in the axes colour at 45°, inside the window with room for the angles.
  const QColor axes = ToQColor(plot->AxesPen);
  EXPECT_GT(Near(image, Device(std::polar(1.0, M_PI / 4)), axes), 0);
  EXPECT_GT(Device(-1.0).x(), 20);
  EXPECT_TRUE(plot->accessibleDescription().contains(QStringLiteral("|S| до 1 через 0.2")))
      << plot->accessibleDescription().toStdString();

  // A larger S21 takes the scale up; hiding it brings the scale back.
  // (a new series, as a refresh of the data makes it)
  std::vector<TPoint> bigger;
  for (size_t i = 0; i < Doc.Data()->Frequencies.size(); ++i) bigger.push_back({0.4f * float(i), 0.0f});
  plot->Plots[2].UniquePoints = std::move(bigger);
  const QImage wide = plot->Render(800, 800);
  EXPECT_DOUBLE_EQ(plot->FullScale, 5.0);
  EXPECT_GT(Near(wide, Device(3.8), QColor(0, 255, 0)), 0);
  EXPECT_GT(Near(wide, Device(std::polar(5.0, M_PI / 4)), axes), 0);
  plot->Plots[2].IsShow = false;
  plot->Render(800, 800);
  EXPECT_DOUBLE_EQ(plot->FullScale, 1.0);
}

TEST_F(PolarPlotTest, MarkersReadModulusAngleAndParts) {
  plot->SetLabelMode();
  plot->ActivePlot = 0;
  plot->ActiveFrequency = 3;
  plot->MoveHandling(TBasePlot::TMove::Stay);
  ASSERT_EQ(plot->Readout.size(), 5);
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" |S[1.1]| = 0.70711"));
  EXPECT_EQ(plot->Readout[1], QStringLiteral(" arg S[1.1] = 45°"));
  EXPECT_EQ(plot->Readout[2], QStringLiteral(" Re S[1.1] = 0.5"));
  EXPECT_EQ(plot->Readout[3], QStringLiteral(" Im S[1.1] = 0.5"));
  EXPECT_TRUE(plot->Readout[4].startsWith(QStringLiteral(" f = 130"))) << plot->Readout[4].toStdString();
  EXPECT_TRUE(plot->accessibleDescription().startsWith(plot->Readout.join('\n')));
  // A further marker reads |S| and gives its angle in the legend.
  ASSERT_TRUE(plot->AddMarker());
  ASSERT_TRUE(plot->MarkerAtFrequency(150.0));
  const auto readings = plot->MarkerReadings();
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_NEAR(readings[1].Value, std::sqrt(0.5), 1e-6);
  EXPECT_FLOAT_EQ(float(readings[1].F), 150.0f);
  EXPECT_EQ(plot->MarkerLegendTail(readings[1]), " arg = 45°");

  // Level mode: a press straight above the centre reads S = j·|S|.
  plot->SetLevelMode();
  plot->SetActiveMarker(1);
  plot->Render(800, 800);
  const QPoint up = Device({0.0, 0.5});
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(up), plot->mapToGlobal(QPointF(up)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(plot.get(), &press);
  ASSERT_EQ(plot->Readout.size(), 4);
  EXPECT_EQ(plot->Readout[1], QStringLiteral(" arg S = 90°"));
  EXPECT_NEAR(plot->ExactLevelPoint.y(), 50.0, 0.5);
  EXPECT_TRUE(plot->Readout[0].startsWith(QStringLiteral(" |S| = 0.5"))) << plot->Readout[0].toStdString();
}

TEST_F(PolarPlotTest, ZoomCommandsAndPictures) {
  const QImage whole = plot->Render(800, 800);
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
  QApplication::sendEvent(plot.get(), &plus);
  EXPECT_DOUBLE_EQ(plot->View.Zoom, 1.25);
  EXPECT_TRUE(plot->accessibleDescription().contains(QStringLiteral("Увеличение 1.25")));
  EXPECT_NE(plot->Render(800, 800), whole);
  plot->WholeChart();
  EXPECT_TRUE(plot->View.IsWhole());
  EXPECT_EQ(plot->Render(800, 800), whole);

  // Only "Весь график" of the Smith chart's commands applies; its other switches change nothing.
  plot->PublishCommands(true);
  EXPECT_TRUE(Commands().IsEnabled(CM_WHOLECHART));
  for (int id : {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_STABILITYCIRCLES}) EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  for (auto option : {O::AdmittanceGrid, O::PolarGrid, O::Vswr, O::Numbers})
    plot->SetChartOption(option, true);
  EXPECT_EQ(plot->Render(800, 800), whole);
  plot->PublishCommands(false);
  EXPECT_FALSE(Commands().IsEnabled(CM_WHOLECHART));

  // The vector pictures keep the grid's numbers as text.
  const QByteArray svg = PictureBytes(*plot, TPictureFormat::Svg, QSize(800, 600));
  EXPECT_TRUE(svg.contains(QByteArray("90°"))) << svg.left(400).toStdString();
  EXPECT_TRUE(svg.contains(QByteArray(">0.6<")));
  EXPECT_FALSE(PictureBytes(*plot, TPictureFormat::Pdf, QSize(800, 600)).isEmpty());
}

}  // namespace
