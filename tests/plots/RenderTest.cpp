// Plot windows rendered into images: curve pixels and colours, point
// squares, labels and grid on and off, the inverted marker.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstring>
#include <memory>

#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotFactory.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

namespace {

// 1200 × 1400 pixels: logical (x, y) is the pixel (100 + x, 1260 − y).
constexpr int W = 1200, H = 1400;
QColor At(const QImage& image, int x, int y) { return image.pixelColor(100 + x, 1260 - y); }

class RenderTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);
    // These pictures pin the classic look: evenly divided axes, white boxes on the points.
    SetClassicLook(true);
  }
  void TearDown() override {
    Doc.SetData(nullptr);
    SetClassicLook(false);
  }
};

TEST_F(RenderTest, CurvesPointSquaresAndFrame) {
  TSModulusPlot plot(nullptr, Doc, "| S |");
  plot.IsSmooth = false;  // the plain pixel look
  const QImage image = plot.Render(W, H);
  Save(image, "smodul");
  EXPECT_EQ(image.pixelColor(0, 0), QColor(128, 128, 128));  // grey border
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black));     // background
  EXPECT_EQ(At(image, 0, 650), QColor(Qt::red));               // frame, left edge
  EXPECT_EQ(At(image, 1000, 650), QColor(Qt::red));            // frame, right edge
  // |S11| = 0.7071: red line at y 707; |S22| = 0.5: blue at 500; |S21| = 0.1·i:
  // green diagonal; |S12| = 0 along the bottom edge.
  EXPECT_EQ(At(image, 50, 707), QColor(Qt::red));
  EXPECT_EQ(At(image, 50, 500), QColor(Qt::blue));
  EXPECT_EQ(At(image, 250, 250), QColor(Qt::green));
  // Every point but the first has a white square (6 × 6 logical units)
  // filled with the background; the next line is drawn over it.
  EXPECT_EQ(At(image, 100, 707 + 3), QColor(Qt::white));
  EXPECT_EQ(At(image, 102, 707 + 2), QColor(Qt::black));
  EXPECT_EQ(At(image, 100, 707), QColor(Qt::red));
  EXPECT_EQ(At(image, 2, 707 + 3), QColor(Qt::black));  // none on the first point
  EXPECT_EQ(At(image, 1000, 500 + 3), QColor(Qt::white));  // the last point has one
}

TEST_F(RenderTest, RepeatedFirstPointGetsItsSquare) {
  // Lines 0 and 1 at one frequency and value: the second point has a square.
  MakeOnePort(Doc, {0.5, 0.0}, 50.0f, 3);
  Doc.Data()->Frequencies[1] = double(100.0f) * 1e6;
  Doc.Data()->Frequencies[2] = double(200.0f) * 1e6;
  TSReal plot(nullptr, Doc, "Re S");
  plot.IsSmooth = false;  // the plain pixel look
  plot.fSmin = 0.0f;
  plot.fSmax = 1.0f;
  const QImage image = plot.Render(W, H);
  EXPECT_EQ(At(image, 0, 500 + 3), QColor(Qt::white));
  EXPECT_EQ(At(image, 2, 500 + 2), QColor(Qt::black));
}

TEST_F(RenderTest, GridAndLabelsFollowTheirSwitches) {
  TSModulusPlot plot(nullptr, Doc, "| S |");
  plot.IsSmooth = false;  // the plain pixel look
  // Label "1.1" of element 1.1 at window point 0: top-left at (10, 697).
  const QRect label(110, 1260 - 697, 60, 120);
  const QImage on = plot.Render(W, H);
  EXPECT_EQ(At(on, 100, 300), QColor(128, 128, 128));  // vertical grid line x = 100
  EXPECT_EQ(At(on, 350, 300), QColor(128, 128, 128));  // horizontal grid line y = 300
  EXPECT_GT(CountColour(on, label, Qt::white), 20);
  plot.SetGrid(false);
  plot.SetNames(false);
  const QImage off = plot.Render(W, H);
  Save(off, "smodul-nogrid-nolabels");
  EXPECT_EQ(At(off, 100, 300), QColor(Qt::black));
  EXPECT_EQ(At(off, 350, 300), QColor(Qt::black));
  EXPECT_EQ(CountColour(off, label, Qt::white), 0);
  // The axis numbers stay: something in the axes colour left of the square.
  EXPECT_GT(CountColour(off, QRect(0, 200, 95, 1000), Qt::red), 50);
}

TEST_F(RenderTest, MarkerInvertsWhatIsUnderIt) {
  TSModulusPlot plot(nullptr, Doc, "| S |");
  plot.IsSmooth = false;  // the plain pixel look
  plot.MarkerShown = true;
  plot.ActivePointLabel = {550, 350};
  const QImage level = plot.Render(W, H);
  Save(level, "smodul-level");
  EXPECT_EQ(At(level, 550, 850), QColor(Qt::white));  // black background inverted
  EXPECT_EQ(At(level, 550, 707), QColor(Qt::cyan));   // red curve inverted
  EXPECT_EQ(At(level, 850, 350), QColor(Qt::white));  // horizontal line
  plot.MarkerShown = false;
  EXPECT_EQ(At(plot.Render(W, H), 550, 850), QColor(Qt::black));  // no marker
  // Label mode: the vertical line and the box (inside inverted too).
  plot.MarkerShown = true;
  plot.ModeView = 1;
  plot.ActivePointLevel = {550, 500};
  const QImage label = plot.Render(W, H);
  Save(label, "smodul-label");
  EXPECT_EQ(At(label, 550, 850), QColor(Qt::white));
  EXPECT_EQ(At(label, 540, 510), QColor(Qt::white));   // inside the box
  EXPECT_EQ(At(label, 540, 500), QColor(Qt::yellow));  // blue curve inside the box, inverted
  EXPECT_EQ(At(label, 570, 510), QColor(Qt::black));   // outside the box
}

TEST_F(RenderTest, ReadoutIsPaintedInYellowAboveTheSquare) {
  TZModulusPlot plot(nullptr, Doc, "| Z |");
  plot.IsSmooth = false;  // the plain pixel look
  plot.resize(W, H);
  plot.ActivePointLabel = {500, 760};
  plot.MoveHandling(TBasePlot::TMove::Stay);
  const QImage image = plot.Render(W, H);
  Save(image, "zmodul-readout");
  // Text top-left at logical (10, 1200): pixel (110, 60).
  EXPECT_GT(CountColour(image, QRect(110, 60, 400, 30), Qt::yellow), 50);
}

TEST_F(RenderTest, EveryPlotKindRenders) {
  const int commands[] = {4200, 4201, 4203, 4204, 4100, 4101, 4103, 4104, 4105, 4106, 4107, 4108,
                          4220, 4221, 4222, 4223};
  for (int command : commands) {
    std::unique_ptr<QWidget> widget(CreatePlotWindow(command, Doc, QString::number(command), nullptr));
    auto* plot = dynamic_cast<TBasePlot*>(widget.get());
    ASSERT_NE(plot, nullptr);
    const QImage image = plot->Render(900, 600);
    Save(image, plot->GetClassName());
    // At least one of the four curve colours is on the picture.
    const QRect all(0, 0, 900, 600);
    int curves = 0;
    for (QColor c : {QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green), QColor(Qt::blue)})
      curves += CountColour(image, all, c);
    EXPECT_GT(curves, 100) << command;
  }
}

TEST_F(RenderTest, ZeroWidthRangeDrawsFrameAndGrid) {
  MakeOnePort(Doc, {0.5, 0.5}, 50.0f, 4);
  for (double& f : Doc.Data()->Frequencies) f = 150e6;
  TSModulusPlot plot(nullptr, Doc, "| S |");
  plot.IsSmooth = false;  // the plain pixel look
  const QImage image = plot.Render(W, H);
  Save(image, "zero-width");
  EXPECT_EQ(At(image, 0, 500), QColor(Qt::red));
  EXPECT_EQ(At(image, 100, 300), QColor(128, 128, 128));
}

// ---- Smith chart ----

TEST_F(RenderTest, SmithGridAndCurves) {
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.IsSmooth = false;  // the plain pixel look
  // 800 × 800: centre (400, 399), 4 pixels per logical unit, y upward.
  const QImage image = chart.Render(800, 800);
  Save(image, "smith");
  // S21 = 0.1·i runs along the horizontal diameter from the centre to (100, 0).
  EXPECT_EQ(image.pixelColor(400 + 4 * 45, 399), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(400 + 4 * 95, 399), QColor(Qt::green));
  // Dotted grid in the axes colour: some red pixels on the outer circle's bottom.
  EXPECT_GT(CountColour(image, QRect(380, 797, 40, 3), Qt::red), 3);
  // Nothing left of the centre on the diameter apart from the grid.
  EXPECT_NE(image.pixelColor(400 - 4 * 15, 399), QColor(Qt::green));
}

TEST_F(RenderTest, SmithFrequencyWindowLimitsTheCurves) {
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.IsSmooth = false;  // the plain pixel look
  std::strcpy(chart.ScaleTexts.fFmin, "130");
  std::strcpy(chart.ScaleTexts.fFmax, "160");
  std::strcpy(chart.ScaleTexts.fSmin, "0");
  std::strcpy(chart.ScaleTexts.fSmax, "1");
  chart.TakeScale();
  EXPECT_EQ(chart.BeginFrequency, 3);
  EXPECT_EQ(chart.CountFrequency, 4);
  const QImage image = chart.Render(800, 800);
  Save(image, "smith-window");
  EXPECT_EQ(image.pixelColor(400 + 4 * 45, 399), QColor(Qt::green));  // 130 … 160 MHz: Re 0.3 … 0.6
  EXPECT_NE(image.pixelColor(400 + 4 * 15, 399), QColor(Qt::green));  // 110 MHz: left out
  EXPECT_NE(image.pixelColor(400 + 4 * 85, 399), QColor(Qt::green));  // 190 MHz: left out
}

TEST_F(RenderTest, SmithMarkersInvert) {
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.IsSmooth = false;  // the plain pixel look
  chart.resize(800, 800);
  chart.ActivePointLabel = {0, 50};
  chart.MoveHandling(TBasePlot::TMove::Stay);
  const QImage level = chart.Render(800, 800);
  Save(level, "smith-level");
  // Circle of |Γ| = 0.5 and the line from the centre straight up.
  EXPECT_EQ(level.pixelColor(400, 399 - 4 * 25), QColor(Qt::white));
  EXPECT_GT(CountColour(level, QRect(400 - 4 * 50 - 2, 380, 5, 40), Qt::white), 0);
  EXPECT_GT(CountColour(level, QRect(0, 0, 800, 800), Qt::yellow), 10);  // two readout lines
  chart.SetLabelMode();
  chart.ActivePlot = 2;
  chart.ActiveFrequency = 5;
  chart.MoveHandling(TBasePlot::TMove::Right);
  const QImage label = chart.Render(800, 800);
  Save(label, "smith-label");
  // Box round Γ = 0.6 at (60, 0): the green curve inside is inverted to magenta.
  EXPECT_EQ(label.pixelColor(400 + 4 * 60 + 4, 399), QColor(Qt::magenta));
}

}  // namespace
