// The amplifier plots "Устойчивость (K, μ)" and "Усиление (Gmax, U), дБ":
// their curves (worked values in tests/calc/StabilityTest.cpp), the gaps
// and "∞" of infinite figures, the plot selection dialog's names, the dashed
// line at 1, a reference two-port, the marker table's K, μ, μ′ and Gmax.
#include <gtest/gtest.h>

#include <QListWidget>

#include <cmath>
#include <memory>
#include <numbers>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "Strings.h"
#include "calc/ReferenceSets.h"
#include "dialogs/PlotsDialog.h"
#include "document/Document.h"
#include "plots/AmplifierPlots.h"
#include "plots/MarkerTable.h"
#include "plots/PlotFactory.h"
#include "ui/Commands.h"

namespace {

std::complex<double> Polar(double modul, double degrees) {
  return std::polar(modul, degrees * std::numbers::pi / 180.0);
}

// Three lines, 100 … 300 MHz: a matched 6 dB attenuator (K = 2.125, μ = 4,
// Gmax = MAG = −6.0206 dB, U = 0: −∞ dB), a unilateral amplifier (K = ∞,
// μ = 1.6667, μ′ = 2, Gmax = MAG = U = 15.2288 dB) and a conditionally stable
// FET (K = 0.38257, Gmax = MSG = 21.3703 dB).
std::unique_ptr<TData> ThreeLines() {
  auto d = std::make_unique<TData>(4, 50.0f);
  d->AddFrequency(100.0f, 0.0, 0.5, 0.5, 0.0);
  d->AddFrequency(200.0f, 0.5, 0.0, 4.0, 0.6);
  d->AddFrequency(300.0f, Polar(0.869, -159), Polar(0.031, -9), Polar(4.250, 61), Polar(0.507, -117));
  d->CountFrequency = 3;
  return d;
}

class AmplifierPlotsTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    Doc.SetData(ThreeLines());
  }
  void TearDown() override {
    Doc.References().clear();
    Doc.SetData(nullptr);
  }
  template <class T>
  std::unique_ptr<T> Open(int w = 800, int h = 600) {
    auto plot = std::make_unique<T>(nullptr, Doc, QStringLiteral("plot"));
    plot->resize(w, h);
    return plot;
  }
};

TEST_F(AmplifierPlotsTest, StabilityCurvesAndTheirInfinities) {
  auto plot = Open<TStabilityPlot>();
  ASSERT_EQ(plot->Plots.size(), 5u);
  const auto y = [&](int n, int i) { return plot->Plots[n].UniquePoints[i].Y; };
  EXPECT_FLOAT_EQ(y(0, 0), 2.125f);
  EXPECT_EQ(y(0, 1), INFINITY);  // a gap of the curve
  EXPECT_NEAR(y(0, 2), 0.382575, 1e-6);
  EXPECT_FLOAT_EQ(y(1, 0), 4.0f);
  EXPECT_NEAR(y(1, 1), 0.75 / 0.45, 1e-6);
  EXPECT_FLOAT_EQ(y(2, 1), 2.0f);
  EXPECT_FLOAT_EQ(y(3, 0), 0.25f);
  EXPECT_FLOAT_EQ(y(4, 0), 0.9375f);
  // |Δ| and B1 are offered, not drawn at first.
  EXPECT_FALSE(plot->Plots[3].IsShow);
  EXPECT_FALSE(plot->Plots[4].IsShow);
  EXPECT_EQ(plot->MarkerQuantity(2), "μ′");

  plot->SetLabelMode();
  plot->ActiveFrequency = 1;
  plot->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_EQ(plot->Readout[0], QString::fromUtf8(" f = 200.000  MHz   K = ∞  "));
  plot->ActiveFrequency = 0;
  plot->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_EQ(plot->Readout[0], QString::fromUtf8(" f = 100.000  MHz   K = 2.125  "));
  // The peak search steps over the infinite value.
  plot->ActivePlot = 0;
  EXPECT_TRUE(plot->MarkerToPeak(true));
  EXPECT_EQ(plot->ActiveFrequency, 0);
}

TEST_F(AmplifierPlotsTest, GainCurvesSplitGmaxIntoMagAndMsg) {
  auto plot = Open<TGainPlot>();
  ASSERT_EQ(plot->Plots.size(), 4u);
  const auto y = [&](int n, int i) { return plot->Plots[n].UniquePoints[i].Y; };
  EXPECT_NEAR(y(0, 0), -6.0206, 1e-4);   // MAG of the attenuator
  EXPECT_TRUE(std::isnan(y(1, 0)));      // no MSG there
  EXPECT_NEAR(y(0, 1), 15.2288, 1e-4);   // MAG of the unilateral amplifier
  EXPECT_TRUE(std::isnan(y(0, 2)));      // the FET is only conditionally stable:
  EXPECT_NEAR(y(1, 2), 21.3703, 1e-4);   // Gmax is MSG
  EXPECT_EQ(y(2, 0), -INFINITY);         // U of a reciprocal two-port: 0
  EXPECT_NEAR(y(2, 1), 15.2288, 1e-4);
  EXPECT_NEAR(y(3, 1), 12.0412, 1e-4);   // |S21|² = 16
  EXPECT_NE(plot->Plots[0].PlotColor, plot->Plots[1].PlotColor);
  EXPECT_EQ(plot->Unit, "дБ");
  // Auto-scaled when opened, over the finite values.
  EXPECT_LE(plot->fSmin, -6.0206f);
  EXPECT_GE(plot->fSmax, 21.3703f);
}

TEST_F(AmplifierPlotsTest, OnePortHasNoCurvesAndTheCommandsStayGrey) {
  MakeOnePort(Doc, {0.5, 0.0}, 50.0f, 3);
  EXPECT_FALSE(TAmplifierPlot::Applies(Doc.Data()));
  auto plot = Open<TStabilityPlot>();
  EXPECT_TRUE(plot->Plots.empty());
  EXPECT_FALSE(plot->AutoScale());
  plot->Render(400, 300);  // paints without curves
  EXPECT_TRUE(plot->CanClose());
  EXPECT_FALSE(Commands().IsEnabled(CM_STABILITYPLOT));
  Doc.SetData(ThreeLines());
  EXPECT_TRUE(plot->CanClose());
  EXPECT_TRUE(Commands().IsEnabled(CM_STABILITYPLOT));
}

TEST_F(AmplifierPlotsTest, OpenOnceFromTheMenuWithTheirCaptions) {
  for (const auto& [id, caption] : {std::pair{CM_STABILITYPLOT, "Устойчивость (K, μ)"},
                                    std::pair{CM_GAINPLOT, "Усиление (Gmax, U), дБ"}}) {
    EXPECT_EQ(Commands().Action(id)->text(), QString::fromUtf8(caption));
    Commands().Enable(id, true);
    std::unique_ptr<QWidget> window(CreatePlotWindow(id, Doc, QString::fromUtf8(caption)));
    ASSERT_NE(dynamic_cast<TAmplifierPlot*>(window.get()), nullptr);
    EXPECT_FALSE(Commands().IsEnabled(id));
    window.reset();
    EXPECT_TRUE(Commands().IsEnabled(id));
  }
  EXPECT_STREQ(LoadString(TStabilityPlot::KindOf.Caption), "Устойчивость (K, μ)");
  EXPECT_STREQ(LoadString(TGainPlot::KindOf.Caption), "Усиление (Gmax, U), дБ");
}

TEST_F(AmplifierPlotsTest, SelectionDialogNamesTheFigures) {
  auto plot = Open<TStabilityPlot>();
  TPlotsDlg dialog(plot.get());
  QStringList all, shown;
  for (int k = 0; k < dialog.PList1->count(); ++k) all << dialog.PList1->item(k)->text();
  for (int k = 0; k < dialog.PList2->count(); ++k) shown << dialog.PList2->item(k)->text();
  EXPECT_EQ(all, QStringList({"K", "μ", "μ′", "|Δ|", "B1"}));
  EXPECT_EQ(shown, QStringList({"K", "μ", "μ′"}));
  dialog.PList1->setCurrentRow(4);
  dialog.IdAdd();
  EXPECT_TRUE(plot->Plots[4].IsShow);
  dialog.PList2->setCurrentRow(0);
  dialog.IdRemove();
  EXPECT_FALSE(plot->Plots[0].IsShow);
}

// The picture: the dashed line at 1 in white across the square, K in red
// with a gap at the infinite value, and the reference two-port dashed.
TEST_F(AmplifierPlotsTest, RendersTheLineAtOneAndTheCurves) {
  auto plot = Open<TStabilityPlot>();
  plot->fSmin = 0.0f;
  plot->fSmax = 5.0f;
  const int w = 800, h = 600;
  const QImage image = plot->Render(w, h);
  Save(image, "stability");
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  const QPoint one = c.ToDevice(500, 200);  // value 1 of 0 … 5
  int white = 0;
  for (int x = c.ToDevice(0, 0).x() + 2; x < c.ToDevice(1000, 0).x() - 2; ++x)
    if (image.pixelColor(x, one.y()) == Qt::white) ++white;
  const int width = c.ToDevice(1000, 0).x() - c.ToDevice(0, 0).x();
  EXPECT_GT(white, width / 4);
  EXPECT_LT(white, width - 20);  // dashed, not solid
  const QRect square(c.ToDevice(0, 1000), c.ToDevice(1000, 0));
  EXPECT_GT(CountColour(image, square, QColor(255, 0, 0)), 0);
  // K is infinite at 200 MHz: no line of K leaves 100 MHz or reaches 300 MHz
  // (only its name stands beside the first point).
  EXPECT_EQ(CountColour(image, QRect(c.ToDevice(200, 990), c.ToDevice(800, 10)), QColor(255, 0, 0)), 0);

  Doc.References().emplace_back("ref.s2p", ThreeLines());
  plot->ReferencesChanged();
  ASSERT_EQ(plot->KeptReferenceSeries(0).size(), 5u);
  EXPECT_EQ(plot->KeptReferenceSeries(0)[0].UniquePoints[0].Y, 2.125f);
}

TEST_F(AmplifierPlotsTest, MarkerTableReadsTheAmplifierFiguresOfATwoPort) {
  auto plot = Open<TGainPlot>();
  plot->SetLabelMode();
  plot->ActiveFrequency = 1;
  plot->MoveHandling(TBasePlot::TMove::Stay);
  const std::vector<QStringList> cells = MarkerTableCells(*plot, *Doc.Data());
  ASSERT_EQ(cells.size(), 2u);
  const QStringList& header = cells[0];
  // The plot's figures first, then per element, then K, μ, μ′, Gmax.
  EXPECT_EQ(header.mid(2, 4), QStringList({"MAG, дБ", "MSG, дБ", "U, дБ", "|S21|², дБ"}));
  EXPECT_EQ(header.mid(header.size() - 4), QStringList({"K", "μ", "μ′", "Gmax, дБ"}));
  EXPECT_EQ(header.size(), cells[1].size());
  const QStringList& row = cells[1];
  EXPECT_EQ(row[2], QStringLiteral("15.229"));
  EXPECT_EQ(row[3], QStringLiteral("—"));
  EXPECT_EQ(row[row.size() - 4], QStringLiteral("∞"));
  EXPECT_EQ(row[row.size() - 3], QStringLiteral("1.6667"));
  EXPECT_EQ(row[row.size() - 1], QStringLiteral("15.229"));

  // The plots of elements keep their columns and gain the same four.
  MakeTwoPort(Doc);
  auto chart = CreatePlotWindow(CM_SMODULUS, Doc, QStringLiteral("|S|"));
  auto* modul = dynamic_cast<TBasePlot*>(chart);
  modul->SetLabelMode();
  modul->MoveHandling(TBasePlot::TMove::Stay);
  const std::vector<QStringList> plain = MarkerTableCells(*modul, *Doc.Data());
  EXPECT_EQ(plain[0][2], QStringLiteral("| S |[1.1]"));
  EXPECT_EQ(plain[0].back(), QStringLiteral("Gmax, дБ"));
  EXPECT_EQ(plain[0].size(), plain[1].size());
  delete chart;
}

// Readouts and marker cells read the figures in double, as the table beside
// them does: a K of 4.752·10³⁹ is a number, not the "∞" of S12·S21 = 0 (its
// float is infinite), and MSG = 7.160549905 dB reads 7.1605 like Gmax (its
// float, 7.1605504, would read 7.1606).
TEST_F(AmplifierPlotsTest, ReadingsTakeTheFiguresInDouble) {
  auto data = std::make_unique<TData>(4, 50.0f);
  // |S12·S21| = 10⁻⁴⁰, 1 − |S11|² − |S22|² + |Δ|² = 0.9504.
  data->AddFrequency(100.0f, 0.1, 1e-20, 1e-20, 0.2);
  // K < 0: Gmax = MSG = |S21| / |S12| with |S21| = 0.52006185 exactly in float.
  data->AddFrequency(200.0f, 0.9, 0.1, 0.5200618505477905, 0.9);
  data->CountFrequency = 2;
  Doc.SetData(std::move(data));

  auto stability = Open<TStabilityPlot>();
  stability->SetLabelMode();
  stability->ActiveFrequency = 0;
  stability->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_EQ(stability->Readout.value(0), QString::fromUtf8(" f = 100.000  MHz   K = 4.752e+39  "));
  std::vector<QStringList> cells = MarkerTableCells(*stability, *Doc.Data());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1][2], QStringLiteral("4.752e+39"));             // the plot's K
  EXPECT_EQ(cells[1][cells[1].size() - 4], QStringLiteral("4.752e+39"));  // the table's K

  auto gain = Open<TGainPlot>();
  gain->SetLabelMode();
  gain->ActiveFrequency = 1;
  gain->MoveHandling(TBasePlot::TMove::Stay);
  cells = MarkerTableCells(*gain, *Doc.Data());
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(cells[0][3], QStringLiteral("MSG, дБ"));
  EXPECT_EQ(cells[1][3], QStringLiteral("7.1605"));
  EXPECT_EQ(cells[1].back(), QStringLiteral("7.1605"));  // Gmax
  EXPECT_NEAR(gain->MarkerValue(1, 1), 7.160549905, 1e-9);
  EXPECT_TRUE(std::isnan(gain->MarkerValue(0, 1)));  // no MAG there
}

}  // namespace

namespace {

TEST_F(AmplifierPlotsTest, MarkerTableReadsNoiseParametersAtTheirLine) {
  MakeTwoPort(Doc);
  Doc.Data()->Noise = {{105e6, 0.7, 0.6, 20.0, 10.0}, {110e6, 0.8, 0.5, -30.5, 12.5}};
  auto chart = CreatePlotWindow(CM_SMODULUS, Doc, QStringLiteral("|S|"));
  auto* modul = dynamic_cast<TBasePlot*>(chart);
  modul->SetLabelMode();
  modul->ActiveFrequency = 1;  // 110 MHz
  modul->MoveHandling(TBasePlot::TMove::Stay);
  std::vector<QStringList> cells = MarkerTableCells(*modul, *Doc.Data());
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].mid(cells[0].size() - 5), QStringList({"Gmax, дБ", "NFmin, дБ", "|Γопт|", "arg Γопт, °", "Rn, Ом"}));
  ASSERT_EQ(cells[0].size(), cells[1].size());
  EXPECT_EQ(cells[1].mid(cells[1].size() - 4), QStringList({"0.8", "0.5", "-30.5", "12.5"}));
  // No noise line at the marker's frequency: no values.
  Doc.Data()->Noise = {{105e6, 0.7, 0.6, 20.0, 10.0}, {115e6, 0.8, 0.5, -30.5, 12.5}};
  cells = MarkerTableCells(*modul, *Doc.Data());
  EXPECT_EQ(cells[1].mid(cells[1].size() - 4), QStringList({"—", "—", "—", "—"}));
  // Without noise parameters the columns are not there.
  Doc.Data()->Noise.clear();
  EXPECT_EQ(MarkerTableCells(*modul, *Doc.Data())[0].back(), QStringLiteral("Gmax, дБ"));
  delete chart;
}

}  // namespace
