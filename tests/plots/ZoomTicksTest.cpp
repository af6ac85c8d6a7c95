// The look of the frequency plots outside the classic look (round ticks with
// centred numbers, point marks only where points stand apart) and the zoom
// and pan of the frequency axis: wheel, drag, double click, Home, workspace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "PlotFixture.h"
#include "document/Document.h"
#include "document/WorkspaceRecord.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotSettings.h"
#include "ui/Commands.h"

namespace {

class ZoomTicksTest : public testing::Test {
 protected:
  void SetUp() override {
    Commands().Reset();
    SetClassicLook(false);
  }
  void TearDown() override { Doc.SetData(nullptr); }

  // A window 1200 × 1400 pixels: logical (x, y) is the device point (100 + x, 1260 − y).
  template <class T>
  std::unique_ptr<T> Open() {
    auto plot = std::make_unique<T>(nullptr, Doc, QStringLiteral("plot"));
    plot->resize(1200, 1400);
    return plot;
  }
  static QPoint Device(int x, int y) { return {100 + x, 1260 - y}; }
  static void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  static void Wheel(QWidget* w, QPoint p, int notches) {
    QWheelEvent event(QPointF(p), w->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
  }
  // The frequency at device column x of the plot.
  static double FrequencyAt(const TBasePlot& plot, int x) {
    return plot.fFmin + (x - 100) / 1000.0 * (double(plot.fFmax) - plot.fFmin);
  }
  TDocument Doc;
};

// The frequency numbers (those under the square) as numbers, with their centres.
struct TTick {
  double Value;
  int Centre;
};
std::vector<TTick> FrequencyTicks(const TBasePlot& plot, const TPlotCoordinates& c) {
  std::vector<TTick> ticks;
  const QFontMetrics fm(TBasePlot::AxisFont(c));
  const int below = c.ToDevice(0, 0).y();
  for (const TBasePlot::TAxisLabel& l : plot.AxisLabels(c).Numbers)
    if (l.TopLeft.y() > below) ticks.push_back({l.Text.toDouble(), l.TopLeft.x() + fm.horizontalAdvance(l.Text) / 2});
  return ticks;
}

bool IsRoundStep(double step) {
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  return std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6;
}

TEST_F(ZoomTicksTest, FrequencyNumbersAtRoundStepsCentredUnderTheirLines) {
  struct Case {
    double from, to;
    std::vector<double> expected;  // the numbers at 1200 × 800 pixels (about 50 characters across)
  } cases[] = {
      {100.0, 3000.0, {500, 1000, 1500, 2000, 2500}},
      {999.9, 1000.1, {999.95, 1000, 1000.05}},  // 0.02 apart, nine numbers would touch
      {1000.0, 20000.0, {5000, 10000, 15000}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    MakeBand(Doc, k.from, k.to, 21);
    auto plot = Open<TSDecibel>();
    for (const QSize size : {QSize(1200, 800), QSize(500, 300)}) {
      const TPlotCoordinates c = TPlotCoordinates::Make(size.width(), size.height());
      const std::vector<TTick> ticks = FrequencyTicks(*plot, c);
      ASSERT_GE(ticks.size(), 2u) << size.width();
      const double step = ticks[1].Value - ticks[0].Value;
      EXPECT_TRUE(IsRoundStep(step)) << step;
      for (size_t i = 0; i < ticks.size(); ++i) {
        // Multiples of the step, centred under the grid line of their value.
        EXPECT_NEAR(std::remainder(ticks[i].Value, step), 0.0, 1e-6 * step) << ticks[i].Value;
        if (i > 0) {
          EXPECT_NEAR(ticks[i].Value - ticks[i - 1].Value, step, 1e-6 * step);
        }
        const double x = (ticks[i].Value - k.from) / (k.to - k.from) * 1000.0;
        EXPECT_LE(std::abs(ticks[i].Centre - c.ToDevice(x, 0).x()), 1) << ticks[i].Value;
      }
      if (size.width() == 1200) {
        std::vector<double> values;
        for (const TTick& t : ticks) values.push_back(t.Value);
        EXPECT_EQ(values, k.expected);
      }
    }
  }
  // The texts carry the digits that tell neighbours apart and no more.
  MakeBand(Doc, 999.9, 1000.1, 21);
  auto plot = Open<TSDecibel>();
  const TBasePlot::TAxisLabels labels = plot->AxisLabels(TPlotCoordinates::Make(1200, 800));
  EXPECT_EQ(labels.Numbers.front().Text, QStringLiteral("999.95"));
  EXPECT_EQ(labels.Numbers[1].Text, QStringLiteral("1000"));
  // The classic look divides the band evenly (every second number shown where they crowd).
  plot->SetClassic(true);
  EXPECT_EQ(plot->AxisLabels(TPlotCoordinates::Make(1200, 800)).Numbers.front().Text, QStringLiteral("999.94"));
  MakeBand(Doc, 100.0, 3000.0, 21);
  auto classic = Open<TSDecibel>();
  classic->SetClassic(true);
  const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
  const TBasePlot::TAxisLabels even = classic->AxisLabels(c);
  // 100 + 2·290 MHz, starting at its line.
  EXPECT_EQ(even.Numbers.front().Text, QStringLiteral("680"));
  EXPECT_EQ(even.Numbers.front().TopLeft.x(), c.ToDevice(200, 0).x());
}

TEST_F(ZoomTicksTest, ValueNumbersAtRoundSteps) {
  MakeTwoPort(Doc);
  auto plot = Open<TSDecibel>();
  // A typed range that ten divisions cut at odd values.
  plot->fSmin = -37.0f;
  plot->fSmax = 3.0f;
  plot->ValueDivisions = 10;
  const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
  std::vector<double> values;
  const int left = c.ToDevice(0, 0).x();
  for (const TBasePlot::TAxisLabel& l : plot->AxisLabels(c).Numbers)
    if (l.TopLeft.x() < left) values.push_back(l.Text.toDouble());
  EXPECT_EQ(values, (std::vector<double>{-35, -30, -25, -20, -15, -10, -5, 0}));
}

TEST_F(ZoomTicksTest, PointsMarkedInTheirColourOnlyWhereTheyStandApart) {
  MakeTwoPort(Doc);  // 11 lines: 100 pixels apart at 1200 pixels
  auto plot = Open<TSModulusPlot>();
  plot->SetNames(false);  // the element labels are white
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    plot->SetSmooth(smooth);
    plot->SetClassic(false);
    const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
    QImage image = plot->Render(1200, 800);
    const QRect square = PlotSquare(c).adjusted(1, 1, -1, -1);
    EXPECT_EQ(CountColour(image, square, Qt::white), 0);  // no white boxes
    // S22 = −j0.5 (|S22| = 0.5, blue) at 150 MHz: a full 5 × 5 mark of its colour.
    const QPoint p = c.ToDevice(500, 500);
    EXPECT_GE(CountColour(image, QRect(p - QPoint(3, 3), QSize(7, 7)), QColor(0, 0, 255)), 25);
    plot->SetClassic(true);
    image = plot->Render(1200, 800);
    EXPECT_GT(CountColour(image, square, Qt::white), 0);
  }
  // Points under 8 pixels apart (where the classic look boxes them) get no
  // marks: the curve alone.
  MakeBand(Doc, 100.0, 200.0, 150);
  auto dense = Open<TSModulusPlot>();
  dense->SetSmooth(false);
  const TPlotCoordinates c = TPlotCoordinates::Make(1200, 800);
  const QImage image = dense->Render(1200, 800);
  // |S21| = 0.9 in green: one curve row, no 5-pixel marks.
  const int y = c.ToDevice(0, 900).y();
  EXPECT_LE(CountColour(image, QRect(c.ToDevice(100, 0).x(), y - 3, 800, 7), QColor(0, 255, 0)), 800 + 20);
}

TEST_F(ZoomTicksTest, WheelZoomsAboutThePointerAndHomeRestores) {
  MakeBand(Doc, 100.0, 3000.0, 30);
  auto plot = Open<TSDecibel>();
  ASSERT_FALSE(plot->AxisZoomed());
  const QPoint at = Device(300, 500);
  const double before = FrequencyAt(*plot, at.x());
  Wheel(plot.get(), at, 2);
  EXPECT_TRUE(plot->AxisZoomed());
  EXPECT_NEAR(plot->fFmax - plot->fFmin, 2900.0 / 1.5625, 0.01);
  EXPECT_NEAR(FrequencyAt(*plot, at.x()), before, 1e-3);
  // The frequency window reaches past both edges (the curves run on to the frame).
  const TPointArray& points = plot->Plots.front().UniquePoints;
  EXPECT_LE(points[plot->BeginFrequency].X, plot->fFmin);
  EXPECT_GE(points[plot->BeginFrequency + plot->CountFrequency - 1].X, plot->fFmax);
  EXPECT_GT(points[plot->BeginFrequency + 1].X, plot->fFmin);
  // The accessible description names the range shown.
  EXPECT_TRUE(plot->accessibleDescription().startsWith(plot->AxisRangeText())) << plot->accessibleDescription().toStdString();
  // Out beyond the band: the band.
  Wheel(plot.get(), at, -10);
  EXPECT_FALSE(plot->AxisZoomed());
  Wheel(plot.get(), Device(900, 500), 3);
  ASSERT_TRUE(plot->AxisZoomed());
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QApplication::sendEvent(plot.get(), &home);
  EXPECT_FALSE(plot->AxisZoomed());
  EXPECT_EQ(plot->fFmin, 100.0f);
  EXPECT_EQ(plot->fFmax, 3000.0f);
  EXPECT_EQ(plot->BeginFrequency, 0u);
  EXPECT_EQ(plot->CountFrequency, 30u);
  // A double click does the same.
  Wheel(plot.get(), at, 1);
  Mouse(plot.get(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(plot->AxisZoomed());
}

TEST_F(ZoomTicksTest, DragPansAZoomedAxisAndAClickStillPlacesTheMarker) {
  MakeBand(Doc, 100.0, 3000.0, 30);
  auto plot = Open<TSDecibel>();
  plot->SetLevelMode();
  // On the whole band a press places the crosshair at once, as always.
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(500, 500), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(plot->MarkerShown);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(500, 500), Qt::LeftButton, Qt::NoButton);
  Wheel(plot.get(), Device(500, 500), 4);
  const float lo = plot->fFmin, hi = plot->fFmax;
  const QPoint marker = plot->ActivePointLabel;
  // A drag away from the marker pans: the axis follows the pointer.
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(200, 300), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseMove, Device(300, 300), Qt::NoButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(300, 300), Qt::LeftButton, Qt::NoButton);
  const double shift = 0.1 * (double(hi) - lo);
  EXPECT_NEAR(plot->fFmin, lo - shift, 1e-3);
  EXPECT_NEAR(plot->fFmax, hi - shift, 1e-3);
  EXPECT_EQ(plot->ActivePointLabel.y(), marker.y());  // the crosshair was not moved by the drag
  // A click without a move puts the crosshair there.
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(700, 300), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(700, 300), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(700, 300));
  // With the readout the description still names the part of the band shown.
  ASSERT_FALSE(plot->Readout.isEmpty());
  EXPECT_TRUE(plot->accessibleDescription().contains(plot->AxisRangeText()))
      << plot->accessibleDescription().toStdString();
  // A press on the crosshair drags it, the axis stays.
  const float lo2 = plot->fFmin;
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(702, 300), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseMove, Device(800, 400), Qt::NoButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(800, 400), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(plot->ActivePointLabel, QPoint(800, 400));
  EXPECT_EQ(plot->fFmin, lo2);
  // Label mode: a click picks the data point nearest in frequency.
  plot->SetLabelMode();
  Mouse(plot.get(), QEvent::MouseButtonPress, Device(150, 300), Qt::LeftButton, Qt::LeftButton);
  Mouse(plot.get(), QEvent::MouseButtonRelease, Device(150, 300), Qt::LeftButton, Qt::NoButton);
  const double f = FrequencyAt(*plot, Device(150, 0).x());
  const TPointArray& points = plot->Plots.front().UniquePoints;
  const int i = plot->ActiveFrequency;
  for (int k = int(plot->BeginFrequency); k < int(plot->BeginFrequency + plot->CountFrequency); ++k)
    if (points[k].X >= plot->fFmin && points[k].X <= plot->fFmax) {
      EXPECT_LE(std::fabs(points[i].X - f), std::fabs(points[k].X - f) + 1e-3) << k;
    }
}

TEST_F(ZoomTicksTest, ZoomedRangeKeptInTheWorkspaceRecord) {
  MakeBand(Doc, 100.0, 3000.0, 30);
  auto plot = Open<TSDecibel>();
  TWorkspaceWindow whole;
  plot->SaveState(whole);
  EXPECT_FALSE(whole.ZoomMin.has_value());  // the whole band writes no zoom
  Wheel(plot.get(), Device(250, 500), 3);
  TWorkspaceWindow record;
  plot->SaveState(record);
  ASSERT_TRUE(record.ZoomMin && record.ZoomMax);
  EXPECT_EQ(float(*record.ZoomMin), plot->fFmin);
  auto again = Open<TSDecibel>();
  again->RestoreState(record);
  EXPECT_EQ(again->fFmin, plot->fFmin);
  EXPECT_EQ(again->fFmax, plot->fFmax);
  EXPECT_EQ(again->BeginFrequency, plot->BeginFrequency);
  EXPECT_EQ(again->CountFrequency, plot->CountFrequency);
  EXPECT_TRUE(again->AxisZoomed());
}

}  // namespace
