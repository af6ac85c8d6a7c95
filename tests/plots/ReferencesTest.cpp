// Reference data sets in the plot windows: converted to the current Rg and
// drawn where the converted values say, dashed in the element colours, only
// the elements both sides have, with a legend naming the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "PlotFixture.h"
#include "calc/ReferenceSets.h"
#include "plots/FrequencyPlots.h"
#include "plots/PictureExport.h"
#include "plots/References.h"
#include "plots/SmitPlot.h"
#include "ui/Commands.h"

namespace {

constexpr int W = 1200, H = 1400;  // frequency plots: logical (x, y) at pixel (100 + x, 1260 − y)

// A one-port at Rg ohms, 11 lines 100 … 200 MHz, S11 = s(i).
template <class F>
std::unique_ptr<TData> OnePort(float rg, F s) {
  auto data = std::make_unique<TData>(1, rg);
  for (int i = 0; i <= 10; ++i) data->AddFrequence(100.0f + 10.0f * i, s(i), 0.0, 0.0, 0.0);
  data->CountFrequence = 11;
  return data;
}

int CountInRow(const QImage& image, int y, QColor colour, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = image.width() - 1;
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

class ReferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    Commands().Reset();
    References.clear();
  }
  void TearDown() override {
    References.clear();
    MainData.reset();
  }
  void AddReference(const char* name, std::unique_ptr<TData> data) { References.emplace_back(name, std::move(data)); }
};

}  // namespace

TEST_F(ReferencesTest, AReferenceAtAnotherRgIsDrawnWhereItsConvertedValuesSay) {
  // Current: one-port at 50 ohms, |S11| = 0.8. Reference at 75 ohms with S11 = 0.2:
  // at 50 ohms g = (50 − 75)/(50 + 75) = −0.2 and S' = (0.2 + 0.2)/(1 + 0.04) = 0.3846.
  MainData = OnePort(50.0f, [](int) { return std::complex<double>(0.8, 0.0); });
  AddReference("ref75.s1p", OnePort(75.0f, [](int) { return std::complex<double>(0.2, 0.0); }));
  TSModul plot(nullptr, 0, "Модуль S");
  const QImage image = plot.Render(W, H);
  Save(image, "reference-smodul");
  // Inside the frame (x 101 … 1099): dashed, so with gaps, but over most of the row.
  EXPECT_GT(CountInRow(image, 1260 - 384, Qt::red, 101, 1099), 300);
  EXPECT_LT(CountInRow(image, 1260 - 384, Qt::red, 101, 1099), 900);
  EXPECT_EQ(CountInRow(image, 1260 - 200, Qt::red, 101, 1099), 0);  // not at the unconverted 0.2
  EXPECT_GT(CountInRow(image, 1260 - 800, Qt::red, 101, 1099), 900);  // the solid current curve
  // The reference as read stays as it was.
  EXPECT_EQ(References[0].Data->Rg, 75.0f);
  EXPECT_EQ(References[0].Data->Matrix[0][0].X, 0.2f);

  // On the chart: S11 = 0.1·i/2 along the real axis (0 … 0.5) at 75 ohms runs,
  // converted, from (0 + 0.2)/(1 + 0) = 0.2 to (0.5 + 0.2)/(1 + 0.1) = 0.6364.
  References.clear();
  AddReference("ramp75.s1p", OnePort(75.0f, [](int i) { return std::complex<double>(0.05 * i, 0.0); }));
  TSmitPlot chart(nullptr, 0, "Годограф S");
  SendMessage(&chart, UM_SETAXISCOLOR, 0, RGB(60, 60, 60));  // grid off the curve colour
  const QImage smith = chart.Render(800, 800);
  Save(smith, "reference-smith");
  const TSmithCoordinates c = TSmithCoordinates::Make(800, 800, 100);
  const int row = c.ToDevice(0, 0).y();
  int first = -1, last = -1;
  for (int x = 0; x < 800; ++x)
    if (smith.pixelColor(x, row) == QColor(Qt::red)) {
      if (first < 0) first = x;
      last = x;
    }
  EXPECT_NEAR(first, c.ToDevice(20, 0).x(), 1);
  EXPECT_NEAR(last, c.ToDevice(63, 0).x(), 1);
}

TEST_F(ReferencesTest, OnlyElementsBothSidesHaveAndShow) {
  MakeTwoPort();
  AddReference("one.s1p", OnePort(50.0f, [](int) { return std::complex<double>(0.3, 0.0); }));
  auto two = std::make_unique<TData>(*MainData);
  AddReference("two.s2p", std::move(two));
  TSModul plot(nullptr, 0, "Модуль S");
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(ReferenceElementShown(plot, References[0], j), j == 0) << j;
    EXPECT_TRUE(ReferenceElementShown(plot, References[1], j)) << j;
  }
  plot.Plots[2].IsShow = 0;  // hidden in the plot selection dialog: hidden for the references too
  EXPECT_FALSE(ReferenceElementShown(plot, References[1], 2));
  // A reference equal to the current data set gives the plot's own series,
  // and the current data set is back in place afterwards.
  const TData* current = MainData.get();
  const std::vector<TPlot> series = ReferenceSeries(plot, References[1]);
  EXPECT_EQ(MainData.get(), current);
  ASSERT_EQ(series.size(), plot.Plots.size());
  for (size_t j = 0; j < series.size(); ++j) {
    ASSERT_EQ(series[j].PlotUniqe.size(), plot.Plots[j].PlotUniqe.size());
    for (size_t i = 0; i < series[j].PlotUniqe.size(); ++i) {
      EXPECT_EQ(series[j].PlotUniqe[i].X, plot.Plots[j].PlotUniqe[i].X);
      EXPECT_EQ(series[j].PlotUniqe[i].Y, plot.Plots[j].PlotUniqe[i].Y);
    }
  }
  // Beside a one-port current data set a two-port reference shows its 1.1 only.
  MakeOnePort({0.5, 0.5}, 50.0f, 3);
  TSModul onePlot(nullptr, 0, "Модуль S");
  EXPECT_TRUE(ReferenceElementShown(onePlot, References[1], 0));
  EXPECT_FALSE(ReferenceElementShown(onePlot, References[1], 1));
}

TEST_F(ReferencesTest, LegendNamesTheFilesOnScreenInTheDescriptionAndInPictures) {
  MakeTwoPort();
  AddReference("measured.s2p", std::make_unique<TData>(*MainData));
  AddReference("simulated.dev", std::make_unique<TData>(*MainData));
  EXPECT_EQ(ReferenceLegendText(), "Сравнение: measured.s2p (штрих), simulated.dev (пунктир)");
  TSModul plot(nullptr, 0, "Модуль S");
  plot.ReferencesChanged();
  EXPECT_TRUE(plot.accessibleDescription().endsWith(ReferenceLegendText())) << plot.accessibleDescription().toStdString();
  // The legend box in the top-right corner holds white text.
  const QImage image = plot.Render(W, H);
  int white = 0;
  for (int y = 2; y < 60; ++y) white += CountInRow(image, y, Qt::white, W - 300, W - 3);
  EXPECT_GT(white, 20);
  // In SVG the references are dashed lines and the names are text.
  const QByteArray svg = PictureBytes(plot, TPictureFormat::Svg, QSize(W, H));
  EXPECT_TRUE(svg.contains("stroke-dasharray"));
  EXPECT_TRUE(svg.contains(">measured.s2p</text>"));
  EXPECT_TRUE(svg.contains(">simulated.dev</text>"));
  EXPECT_EQ(ReferenceDash(0), Qt::DashLine);
  EXPECT_EQ(ReferenceDash(3), Qt::DashDotDotLine);
}
