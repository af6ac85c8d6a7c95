// The Smith chart window: series of Γ, several charts at once, the level
// marker with its readout and table step, and the label mode on data points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <complex>
#include <memory>

#include "CommandTable.h"
#include "SmithFixture.h"
#include "document/Document.h"
#include "plots/PlotFactory.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

namespace {

class SmithTest : public TSmithFixture {
 protected:
  // Logical y grows upward: the centre row is 399 of 800.
  static QPoint Device(int x, int y) { return {400 + 4 * x, 399 - 4 * y}; }
};

TEST_F(SmithTest, SeriesHoldGammaOfEveryElement) {
  EXPECT_EQ(chart->GetClassName(), QStringLiteral("SmitPlot"));
  EXPECT_EQ(chart->NamePlots, "S");
  EXPECT_EQ(chart->Radius, 100.0f);
  ASSERT_EQ(chart->Plots.size(), 4u);
  EXPECT_EQ(chart->Plots[0].UniquePoints[3], (TPoint{0.5f, 0.5f}));
  EXPECT_EQ(chart->Plots[3].UniquePoints[3], (TPoint{0.0f, -0.5f}));
  EXPECT_FLOAT_EQ(chart->Plots[2].UniquePoints[7].X, 0.7f);
  // A one-port read back from a file: the second curve sits at the centre.
  MakeOnePort(Doc, {0.2, 0.1}, 50.0f, 3, 2);
  TSmithChart onePort(nullptr, Doc, "x");
  ASSERT_EQ(onePort.Plots.size(), 2u);
  EXPECT_EQ(onePort.Plots[1].UniquePoints[2], (TPoint{0.0f, 0.0f}));
}

TEST_F(SmithTest, SeveralChartsAtOnceAndTheCommandStaysEnabled) {
  std::unique_ptr<QWidget> first(CreatePlotWindow(CM_SMITH, Doc, "Годограф S", nullptr));
  std::unique_ptr<QWidget> second(CreatePlotWindow(CM_SMITH, Doc, "Годограф S", nullptr));
  ASSERT_NE(dynamic_cast<TSmithChart*>(first.get()), nullptr);
  ASSERT_NE(dynamic_cast<TSmithChart*>(second.get()), nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(Commands().IsEnabled(CM_SMITH));
  first.reset();
  EXPECT_TRUE(Commands().IsEnabled(CM_SMITH));
}

TEST_F(SmithTest, LevelModeMovesFreelyAndReads) {
  Press(Device(0, 50));  // straight above the centre, |Γ| = 0.5
  EXPECT_EQ(chart->ActivePointLabel, QPoint(0, 50));
  ASSERT_EQ(chart->Readout.size(), 2);
  EXPECT_EQ(chart->Readout[0], QStringLiteral(" |S| = 0.5  "));
  EXPECT_EQ(chart->Readout[1], QStringLiteral(" arg S = 90.000000"));
  EXPECT_EQ(chart->accessibleDescription(), QStringLiteral(" |S| = 0.5  \n arg S = 90.000000"));
  // Keys: 10 logical units, Up is y + 10 (up on the screen); no wrapping.
  struct Case {
    QPoint from;
    int key;
    QPoint to;
  } cases[] = {
      {{0, 50}, Qt::Key_Up, {0, 60}},        {{0, 50}, Qt::Key_Down, {0, 40}},
      {{95, 0}, Qt::Key_Right, {105, 0}},    {{-95, 0}, Qt::Key_Left, {-105, 0}},
  };
  for (const Case& c : cases) {
    chart->ActivePointLabel = c.from;
    Key(c.key);
    EXPECT_EQ(chart->ActivePointLabel, c.to);
  }
  EXPECT_EQ(chart->Readout[0], QStringLiteral(" |S| = 1.05  "));
}

TEST_F(SmithTest, LevelModeSendsTheNearestDataPoint) {
  chart->ActivePointLabel = {60, 3};
  Key(Qt::Key_Right);  // (70, 3): S21 of line 7 is nearest
  EXPECT_EQ(frame.Lines, std::vector<int>{7});
  chart->ActivePointLabel = {40, 50};
  Key(Qt::Key_Right);  // (50, 50): S11 = 0.5 + j0.5, the first line of the window
  EXPECT_EQ(frame.Lines.back(), 0);
  // Hidden curves do not count.
  for (TPlot& p : chart->Plots) p.IsShow = false;
  const size_t before = frame.Lines.size();
  Key(Qt::Key_Right);
  EXPECT_EQ(frame.Lines.size(), before);
}

TEST_F(SmithTest, ReadoutGivesTheSamplesOwnArgument) {
  // Γ stored as float (−0.111495636, −0.487410218): arg −102.884786°, which
  // rounded to float would read −102.884789.
  MakeOnePort(Doc, std::polar(0.5, -102.884786 * M_PI / 180.0), 50.0f, 3);
  chart = std::make_unique<TSmithChart>(nullptr, Doc, QString::fromUtf8("Годограф S"));
  chart->resize(800, 800);
  chart->SetLabelMode();
  Key(Qt::Key_Right);
  ASSERT_GE(chart->Readout.size(), 2);
  EXPECT_TRUE(chart->Readout[1].endsWith(QStringLiteral(" = -102.884786"))) << chart->Readout[1].toStdString();
}

TEST_F(SmithTest, AMarkerFarOutsideTheMagnifiedViewIsNotMadeAPixel) {
  chart->SetLabelMode();
  Key(Qt::Key_Right);
  // A view set as a workspace could set it: the marker lies 10^305 pixels
  // away, which no int holds (the sanitizer build stops on the overflow).
  chart->View = {1000.0, 1e300, -1e300};
  EXPECT_FALSE(chart->grab().toImage().isNull());
}

TEST_F(SmithTest, LabelModeSitsOnDataPoints) {
  chart->SetLabelMode();
  EXPECT_TRUE(Commands().IsChecked(CM_LABEL));
  // The pointer picks the nearest drawn point: near Γ = 0.3 → S21, line 3.
  Press(Device(31, 2));
  EXPECT_EQ(chart->ActivePlot, 2);
  EXPECT_EQ(chart->ActiveFrequency, 3);
  EXPECT_EQ(chart->ActivePointLevel, QPoint(30, 0));
  // S21 is a transmission coefficient: no impedance, standing wave ratio or Q.
  EXPECT_EQ(chart->Readout, (QStringList{" |S[2.1]| = 0.3  ", " arg S[2.1] = 0.000000", " f = 130.000  MHz"}));
  EXPECT_EQ(frame.Lines.back(), 3);
  // Arrows: frequency wraps inside the window, Up and Down change the curve.
  chart->ActiveFrequency = 10;
  Key(Qt::Key_Right);
  EXPECT_EQ(chart->ActiveFrequency, 0);
  Key(Qt::Key_Left);
  EXPECT_EQ(chart->ActiveFrequency, 10);
  chart->Plots[3].IsShow = false;
  Key(Qt::Key_Up);  // from 2.1 past the hidden 2.2 to 1.1
  EXPECT_EQ(chart->ActivePlot, 0);
  EXPECT_EQ(chart->ActivePointLevel, QPoint(50, 50));
  EXPECT_EQ(chart->Readout[0], QStringLiteral(" |S[1.1]| = 0.70711  "));
  EXPECT_EQ(chart->Readout[1], QStringLiteral(" arg S[1.1] = 45.000000"));
  EXPECT_EQ(chart->Readout[2], QStringLiteral(" f = 200.000  MHz"));
  // Γ = 0.5 + j0.5: Z = 50 + j100 Ω, Y = 4 − j8 mS, КСВ = 3 + 2√2, RL = 10·lg 2 dB,
  // Q = 100/50; L = 100 Ω / (2π·200 MHz) = 79.577 nH.
  EXPECT_EQ(chart->Readout.mid(3), (QStringList{" Z = 50 + j100 Ом", " Y = 4 - j8 мСм",
                                                " КСВ = 5.8284   RL = 3.0103 дБ   Q = 2", " L = 79.577 нГн"}));
  // The accessible description carries the same lines.
  EXPECT_EQ(chart->accessibleDescription(), chart->Readout.join('\n'));
  // S22 = −j0.5 is a reflection again: Z = 50·(1 − j0.5)/(1 + j0.5) = 30 − j40 Ω.
  chart->Plots[3].IsShow = true;
  Key(Qt::Key_Down);  // from 1.1 round to 2.2
  ASSERT_EQ(chart->ActivePlot, 3);
  EXPECT_EQ(chart->Readout.value(3), QString::fromUtf8(" Z = 30 - j40 Ом"));
  // S12 (zero) reads no impedance either.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  ASSERT_EQ(chart->ActivePlot, 1);
  EXPECT_EQ(chart->Readout.size(), 3);
}

TEST_F(SmithTest, ReadoutSurvivesFreshDataAndTheLegendGivesZ) {
  // Label mode on S11 of line 4: Γ = 0.5 + j0.5.
  chart->SetLabelMode();
  chart->ActiveFrequency = 4;
  chart->MoveHandling(TBasePlot::TMove::Stay);
  ASSERT_EQ(chart->Readout.value(3), QString::fromUtf8(" Z = 50 + j100 Ом"));
  // Fresh data with S11 = 0 on every line (as from the calculation server).
  for (TComplexPoint& s : Doc.Data()->Matrix[0]) s = {0.0f, 0.0f};
  chart->RefreshData();
  EXPECT_TRUE(chart->MarkerShown);
  EXPECT_EQ(chart->Readout.value(0), QStringLiteral(" |S[1.1]| = 0  "));
  EXPECT_EQ(chart->Readout.value(3), QString::fromUtf8(" Z = 50 + j0 Ом"));
  EXPECT_TRUE(chart->accessibleDescription().startsWith(chart->Readout.join('\n')));
  // The level mode's readout stays too.
  chart->SetLevelMode();
  chart->ActivePointLabel = {0, 50};
  chart->MoveHandling(TBasePlot::TMove::Stay);
  chart->RefreshData();
  EXPECT_EQ(chart->Readout, (QStringList{" |S| = 0.5  ", " arg S = 90.000000"}));

  // Further markers: a reflection's legend line ends with its impedance, a
  // transmission's does not.
  ASSERT_TRUE(chart->AddMarker());  // on S11, now matched
  const QStringList legend = chart->MarkerLegend();
  ASSERT_FALSE(legend.isEmpty());
  EXPECT_TRUE(legend.back().endsWith(QString::fromUtf8("Z = 50 + j0 Ом"))) << legend.back().toStdString();
  chart->Markers.back().Plot = 2;
  EXPECT_FALSE(chart->MarkerLegend().back().contains(QStringLiteral("Z =")));
}

}  // namespace

namespace {

// Γ of an impedance z (ohms) at the reference resistance rg.
std::complex<double> GammaOf(std::complex<double> z, double rg) { return (z - rg) / (z + rg); }

TEST_F(SmithTest, InductivePointsLieAboveTheCentreLine) {
  // Line 0: Z = 41.6 + j1.3 Ω at 50 Ω, Γ = (−8.4 + j1.3)/(91.6 + j1.3), Im Γ = +0.0154;
  // line 1: Z = 50 + j50 Ω, Γ = j50/(100 + j50) = 0.2 + j0.4. Both inductive.
  auto data = std::make_unique<TData>(1, 50.0f);
  data->AddFrequency(100.0f, GammaOf({41.6, 1.3}, 50.0), 0.0, 0.0, 0.0);
  data->AddFrequency(110.0f, GammaOf({50.0, 50.0}, 50.0), 0.0, 0.0, 0.0);
  data->CountFrequency = 2;
  Doc.SetData(std::move(data));
  TSmithChart one(nullptr, Doc, QString::fromUtf8("Годограф S"));
  one.resize(800, 800);
  one.IsSmooth = false;
  one.AxesPen = RGB(0, 0, 255);  // only the curve is red
  const QImage image = one.Render(800, 800);
  // The centre row is 399: the curve is red above it and nowhere below.
  EXPECT_GT(CountColour(image, QRect(0, 0, 800, 399), Qt::red), 20);
  EXPECT_EQ(CountColour(image, QRect(0, 399, 800, 401), Qt::red), 0);
  const TSmithCoordinates c = TSmithCoordinates::Make(800, 800, 100);
  const TPoint& g = one.Plots[0].UniquePoints[0];
  EXPECT_LT(GammaPixel(c, one.View, g.X, g.Y).y(), 399);
  // The label-mode readout names the point as typed.
  one.SetLabelMode();
  one.MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_TRUE(one.Readout.contains(QString::fromUtf8(" Z = 41.6 + j1.3 Ом"))) << one.Readout.join('|').toStdString();
  // Up moves the level marker up on the screen, Down down.
  one.SetLevelMode();
  one.ActivePointLabel = {20, 0};
  one.MoveHandling(TBasePlot::TMove::Up);
  EXPECT_EQ(c.ToDevice(one.ActivePointLabel.x(), one.ActivePointLabel.y()), QPoint(480, 359));
  one.MoveHandling(TBasePlot::TMove::Down);
  one.MoveHandling(TBasePlot::TMove::Down);
  EXPECT_EQ(c.ToDevice(one.ActivePointLabel.x(), one.ActivePointLabel.y()), QPoint(480, 439));
}

}  // namespace
