// Limit lines in a plot window: drawn in the plot's units with the verdict,
// the failing stretches in thick red, the verdict in the accessible
// description, and a new verdict when the data change.
#include <gtest/gtest.h>

#include <QImage>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotGeometry.h"
#include "plots/PlotLimits.h"
#include "plots/TracePlot.h"
#include "calc/ReferenceSets.h"
#include "ui/Commands.h"

namespace {

constexpr int W = 1200, H = 1400;  // frequency plots: logical (x, y) at pixel (100 + x, 1260 − y)

TLimitSegment Lower(double f1, double f2, double y, unsigned element = 2) {
  TLimitSegment s;
  s.Element = element;
  s.Kind = TLimitKind::Lower;
  s.Quantity = TLimitQuantity::Decibel;
  s.F1 = f1;
  s.F2 = f2;
  s.Y1 = s.Y2 = y;
  return s;
}

// Pixels of a colour inside the plot square (the axis numbers outside it may
// hold any shade of red).
int Count(const QImage& image, QColor colour) { return CountColour(image, QRect(102, 262, 997, 997), colour); }

class PlotLimitsTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override { Commands().Reset(); }
  void TearDown() override { Doc.SetData(nullptr); }
};

}  // namespace

TEST_F(PlotLimitsTest, APassDrawsTheLineAndAGreenVerdict) {
  // |S21| = 0.9 (−0.915 dB) from 100 to 200 MHz; a lower limit of −1.5 dB on 120 … 180 MHz.
  MakeBand(Doc, 100, 200, 51);
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  plot.fSmin = -3.0f;
  plot.fSmax = 0.0f;
  SetPlotLimits(plot, {Lower(120, 180, -1.5)});
  const QImage image = plot.Render(W, H);
  Save(image, "limits-pass");
  // The limit line: −1.5 dB is half way up the square (logical y 500, pixel row 760),
  // from 120 to 180 MHz (logical x 200 … 800, pixels 300 … 900).
  int onRow = 0;
  for (int x = 290; x <= 910; ++x) onRow += image.pixelColor(x, 760) == LimitColour() || image.pixelColor(x, 761) == LimitColour();
  EXPECT_GT(onRow, 550);
  EXPECT_EQ(image.pixelColor(250, 760) == LimitColour(), false);  // not outside its band
  EXPECT_GT(Count(image, PassColour()), 50);  // the verdict box
  EXPECT_EQ(Count(image, FailColour()), 0);
  const QString description = plot.accessibleDescription();
  EXPECT_TRUE(description.contains(QStringLiteral("\nГОДЕН\nS21 lower db 120…180 МГц: годен, запас 0.584")))
      << description.toStdString();
}

TEST_F(PlotLimitsTest, AFailHighlightsTheFailingStretchAndFollowsNewData) {
  MakeBand(Doc, 100, 200, 51);
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  plot.fSmin = -3.0f;
  plot.fSmax = 0.0f;
  // −0.5 dB from 150 to 200 MHz: the lines 150 … 200 MHz (0.9 = −0.915 dB) fail.
  SetPlotLimits(plot, {Lower(150, 200, -0.5)});
  const TLimitVerdict* verdict = PlotLimitVerdict(plot);
  ASSERT_TRUE(verdict);
  EXPECT_FALSE(verdict->Pass);
  EXPECT_EQ(verdict->Segments[0].Failing, (std::vector<TLimitStretch>{{25, 50}}));
  const QImage image = plot.Render(W, H);
  Save(image, "limits-fail");
  // Thick red over the curve (row 1260 − 1000·(3 − 0.915)/3 = 565) from 150 MHz on, not before.
  int red = 0, redBefore = 0;
  for (int y = 560; y <= 570; ++y) {
    for (int x = 605; x <= 1095; ++x) red += image.pixelColor(x, y) == FailColour();
    for (int x = 105; x <= 590; ++x) redBefore += image.pixelColor(x, y) == FailColour();
  }
  EXPECT_GT(red, 1500);
  EXPECT_EQ(redBefore, 0);
  EXPECT_TRUE(plot.accessibleDescription().contains(QStringLiteral("\nНЕ ГОДЕН\n")));

  // New data (a refresh, as after renormalisation, the server or undo): |S21| = 1, 0 dB, passes.
  auto data = std::make_unique<TData>(*Doc.Data());
  for (TComplexPoint& p : data->Matrix[2]) p = TComplexPoint{1.0f, 0.0f};
  Doc.SetData(std::move(data));
  plot.RefreshData();
  ASSERT_TRUE(PlotLimitVerdict(plot));
  EXPECT_TRUE(PlotLimitVerdict(plot)->Pass);
  const QImage after = plot.Render(W, H);
  EXPECT_EQ(Count(after, FailColour()), 0);
  EXPECT_GT(Count(after, PassColour()), 50);
  EXPECT_TRUE(plot.accessibleDescription().contains(QStringLiteral("\nГОДЕН\n")));
}

TEST_F(PlotLimitsTest, AnElementTheDataLackFailsAndPlotsWithoutAQuantityHaveNone) {
  MakeOnePort(Doc, {0.2, 0.0}, 50.0f, 5);
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  SetPlotLimits(plot, {Lower(100, 140, -20, 2)});
  ASSERT_TRUE(PlotLimitVerdict(plot));
  EXPECT_FALSE(PlotLimitVerdict(plot)->Pass);
  EXPECT_EQ(PlotLimitVerdict(plot)->Segments[0].Reason, "элемента S21 нет в данных");
  SetPlotLimits(plot, {});
  EXPECT_FALSE(PlotLimitVerdict(plot));
  EXPECT_TRUE(PlotLimitText(plot).isEmpty());

  EXPECT_EQ(PlotLimitQuantity(plot), TLimitQuantity::Decibel);
  EXPECT_EQ(PlotLimitQuantity(TSVswr(nullptr, Doc, "КСВ")), TLimitQuantity::Vswr);
  EXPECT_EQ(PlotLimitQuantity(TGroupDelay(nullptr, Doc, "τ")), TLimitQuantity::GroupDelay);
  EXPECT_FALSE(PlotLimitQuantity(TZModulusPlot(nullptr, Doc, "|Z|")));
  EXPECT_FALSE(PlotLimitQuantity(TSReal(nullptr, Doc, "Re S")));

  // "Линии допуска ..." is there for the plots that have a quantity for it.
  TZModulusPlot z(nullptr, Doc, "|Z|");
  plot.WMSetFocus();
  EXPECT_TRUE(Commands().IsEnabled(CM_LIMITLINES));
  z.WMSetFocus();
  EXPECT_FALSE(Commands().IsEnabled(CM_LIMITLINES));
}

TEST_F(PlotLimitsTest, APlotShowingTheDifferenceToAReferenceJudgesTheDifference) {
  // |S21| = 0.9 against a reference of 0.8: 20·log₁₀(0.9/0.8) = 1.023 dB.
  MakeBand(Doc, 100, 200, 11);
  auto reference = std::make_unique<TData>(*Doc.Data());
  for (TComplexPoint& p : reference->Matrix[2]) p = TComplexPoint{float(p.real()) * 8.0f / 9.0f, float(p.imag()) * 8.0f / 9.0f};
  Doc.References().emplace_back("ref.s2p", std::move(reference));
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  TLimitSegment s = Lower(100, 200, 0.5);
  s.Kind = TLimitKind::Upper;  // at most 0.5 dB above the reference
  SetPlotLimits(plot, {s});
  EXPECT_TRUE(PlotLimitVerdict(plot)->Pass);  // −0.915 dB plain
  QString reason;
  ASSERT_TRUE(SetTraceMode(plot, TTraceMode::Difference, reason));
  ASSERT_TRUE(PlotLimitVerdict(plot));
  EXPECT_FALSE(PlotLimitVerdict(plot)->Pass);
  EXPECT_NEAR(PlotLimitVerdict(plot)->Segments[0].WorstMargin, 0.5 - 20 * std::log10(0.9 / 0.8), 1e-5);
  ASSERT_TRUE(SetTraceMode(plot, TTraceMode::Plain, reason));
  EXPECT_TRUE(PlotLimitVerdict(plot)->Pass);
  Doc.References().clear();
}

TEST(PlotLimitsGeometry, HatchesPointToTheForbiddenSide) {
  const auto up = LimitHatches({0, 100}, {100, 100}, TLimitKind::Upper, 10, 6);
  ASSERT_EQ(up.size(), 11u);
  for (const auto& [a, b] : up) EXPECT_DOUBLE_EQ(b.y() - a.y(), -6.0);  // upward on the screen
  EXPECT_DOUBLE_EQ(up.back().first.x(), 100.0);
  const auto down = LimitHatches({0, 0}, {30, 40}, TLimitKind::Lower, 10, 6);
  ASSERT_EQ(down.size(), 6u);  // a run of 50 pixels
  EXPECT_DOUBLE_EQ(down[1].first.x(), 6.0);
  EXPECT_DOUBLE_EQ(down[1].second.y() - down[1].first.y(), 6.0);
  EXPECT_TRUE(LimitHatches({5, 5}, {5, 5}, TLimitKind::Lower, 10, 6).empty());

  const TPlotCoordinates c = TPlotCoordinates::Make(W, H);
  const TCurveMap map = TCurveMap::Make(c, 100, 200, -3, 0);
  TLimitSegment s = Lower(120, 180, -1.5);
  s.Y2 = 0;
  const auto [a, b] = LimitSegmentDevice(s, map);
  EXPECT_NEAR(a.x(), 300, 1);
  EXPECT_NEAR(a.y(), 760, 1);
  EXPECT_NEAR(b.x(), 900, 1);
  EXPECT_NEAR(b.y(), 260, 1);
  EXPECT_EQ(VerdictBox(QRect(100, 260, 1001, 1001), QSize(50, 20)), QRect(106, 266, 58, 28));
}
