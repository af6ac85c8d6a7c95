// The band and ripple functions of the markers on a plot window, drawn and
// read out, and the trace maths against a compared data set.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

#include "PlotFixture.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/FrequencyPlots.h"
#include "plots/MarkerFunctions.h"
#include "plots/MarkerTable.h"
#include "plots/TextColour.h"
#include "plots/TimePlot.h"
#include "plots/TracePlot.h"
#include "ui/Commands.h"

namespace {

constexpr int W = 1200, H = 1400;  // frequency plots: logical (x, y) at pixel (100 + x, 1260 − y)

class MarkerFunctionsTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    Doc.References().clear();
  }
  void TearDown() override {
    Doc.References().clear();
    Doc.SetData(nullptr);
  }
};

// The sample band-pass filter (1000 MHz, 101 lines 500 … 1500 MHz) as the data set.
void LoadFilter(TDocument& Doc) {
  TLoadResult loaded = LoadDataFile(KOLDRAN_SOURCE_DIR "/resources/samples/twoport.s2p");
  ASSERT_TRUE(loaded.Data);
  Doc.SetData(std::move(loaded.Data));
}

int CountInRow(const QImage& image, int y, QColor colour, int x0, int x1) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

// A one-port, 11 lines 100 … 200 MHz, S11 = s(i).
template <class F>
std::unique_ptr<TData> OnePort(F s, float first = 100.0f, int lines = 11) {
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i < lines; ++i) data->AddFrequency(first + 10.0f * i, s(i), 0.0, 0.0, 0.0);
  data->CountFrequency = lines;
  return data;
}

}  // namespace

TEST_F(MarkerFunctionsTest, BandOfTheFilterDrawnAndReadOut) {
  LoadFilter(Doc);
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  plot.IsSmooth = false;
  // Marker 1 on the top of |S21|.
  plot.ActivePlot = 2;
  ASSERT_TRUE(plot.MarkerToPeak(true));
  ASSERT_EQ(plot.ActiveFrequency, 50);  // 1000 MHz
  plot.Functions.Band = true;
  plot.Functions.BandLevel = 3.0;
  plot.FunctionsChanged();
  plot.fFmin = 500.0f, plot.fFmax = 1500.0f, plot.fSmin = -40.0f, plot.fSmax = 0.0f;

  // The figures, in the legend and for readers that cannot see it.
  const QString legend = plot.MarkerLegend().join(QLatin1Char('\n'));
  for (const char* text : {"Полоса −3 дБ от метки 1 [2.1]: уровень -3.8682 дБ", "fн = 906.604 MHz", "fв = 1102.742 MHz",
                           "Δf = 196.137 MHz", "f0 геом. = 999.875 MHz", "f0 ариф. = 1004.673 MHz",
                           "Q (f0 геом. / Δf) = 5.0978", "потери на f0 геом. = 0.86824 дБ"})
    EXPECT_TRUE(legend.contains(QString::fromUtf8(text))) << text << "\n" << legend.toStdString();
  EXPECT_TRUE(plot.accessibleDescription().contains(QStringLiteral("fн = 906.604 MHz")));

  // Two flags and a dashed line at −3.868 dB (logical y 903) from 906.6 to 1102.7 MHz (x 407 … 603).
  const QImage image = plot.Render(W, H);
  Save(image, "band-filter");
  const QColor colour =
      ReadableColour(QColor(0, 255, 255), ToQColor(plot.BackGroundBrush), ToQColor(plot.AxesPen));
  const int row = 1260 - 903;
  int dashes = 0, beside = 0;
  for (int y = row - 1; y <= row + 1; ++y) {  // within a pixel of it
    dashes = std::max(dashes, CountInRow(image, y, colour, 100 + 420, 100 + 590));
    beside += CountInRow(image, y, colour, 100 + 200, 100 + 390) + CountInRow(image, y, colour, 100 + 620, 100 + 900);
  }
  EXPECT_GT(dashes, 80);  // dashed: with gaps, over most of the span
  EXPECT_LT(dashes, 160);
  EXPECT_EQ(beside, 0);
  // The flags hang under the crossings.
  EXPECT_GT(CountColour(image, QRect(100 + 397, row + 2, 20, 20), colour), 5);
  EXPECT_GT(CountColour(image, QRect(100 + 593, row + 2, 20, 20), colour), 5);

  // Rows in the marker table after the markers, in its copy as well.
  const std::vector<QStringList> cells = MarkerTableCells(plot, *Doc.Data());
  bool found = false;
  for (const QStringList& r : cells) found = found || (r.size() == 2 && r[0] == QStringLiteral("Δf") && r[1] == QStringLiteral("196.137 MHz"));
  EXPECT_TRUE(found);
}

TEST_F(MarkerFunctionsTest, KeptBandFollowsAnEditAndTheMarker) {
  LoadFilter(Doc);
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  plot.Functions.Band = true;
  plot.ActivePlot = 2;
  plot.MarkerToPeak(true);
  const TBandResult before = BandReading(plot).Result;
  ASSERT_EQ(before.LowerEdge, TEdge::Found);
  EXPECT_EQ(BandReading(plot).Result.Lower, before.Lower);  // read again
  // Transmission halved below the peak's line, in place, then the refresh every edit sends.
  const int peak = plot.ActiveFrequency;
  for (int i = 0; i < peak; ++i)
    for (int j : {1, 2}) Doc.Data()->Matrix[j][i] = {0.5f * Doc.Data()->Matrix[j][i].real(), 0.5f * Doc.Data()->Matrix[j][i].imag()};
  plot.RefreshData();
  TSDecibel fresh(nullptr, Doc, "Модуль S, дБ");
  fresh.Functions.Band = true;
  fresh.ActivePlot = 2;
  fresh.PutMarker(1, 2, plot.ActiveFrequency);
  const TBandResult edited = BandReading(plot).Result;
  EXPECT_NE(edited.Lower, before.Lower);
  EXPECT_EQ(edited.Lower, BandReading(fresh).Result.Lower);
  EXPECT_EQ(edited.Upper, BandReading(fresh).Result.Upper);
  // The marker one line on: read from there.
  plot.MoveHandling(TBasePlot::TMove::Right);
  fresh.PutMarker(1, 2, plot.ActiveFrequency);
  EXPECT_EQ(BandReading(plot).Result.Start, BandReading(fresh).Result.Start);
  EXPECT_NE(BandReading(plot).Result.Start, edited.Start);
}

TEST_F(MarkerFunctionsTest, MissingCrossingsAndOtherPlotsSaySo) {
  LoadFilter(Doc);
  TSDecibel plot(nullptr, Doc, "Модуль S, дБ");
  plot.Functions.Band = true;
  // Marker 1 not yet on a curve.
  EXPECT_TRUE(plot.MarkerLegend().join(' ').contains(QStringLiteral("метка 1 не стоит на кривой")));
  // At 60 dB below the peak |S21| stays above the level down to 500 MHz and up to 1500 MHz.
  plot.ActivePlot = 2;
  plot.MarkerToPeak(true);
  plot.Functions.BandLevel = 60.0;
  const QString legend = plot.MarkerLegend().join('\n');
  EXPECT_TRUE(legend.contains(QStringLiteral("fн = нет пересечения"))) << legend.toStdString();
  EXPECT_TRUE(legend.contains(QStringLiteral("fв = нет пересечения")));
  EXPECT_TRUE(legend.contains(QStringLiteral("Δf, f0, Q = нет: полоса не замкнута")));
  EXPECT_FALSE(legend.contains(QStringLiteral("Q (f0")));
  // A notch: |S11| has its minimum in the pass band; 3 dB above it.
  plot.ActivePlot = 0;
  plot.MarkerToPeak(false);
  plot.Functions.BandLevel = 3.0;
  EXPECT_TRUE(BandReading(plot).Result.Notch);
  EXPECT_TRUE(plot.MarkerLegend().join(' ').contains(QStringLiteral("Полоса +3 дБ над минимумом от метки 1 [1.1]")));
  // Not a plot in dB: the command is grey there.
  TSModulusPlot modul(nullptr, Doc, "Модуль S");
  EXPECT_FALSE(BandApplies(modul));
  EXPECT_TRUE(RippleApplies(modul));
  EXPECT_TRUE(BandApplies(plot));
  // Against time the markers stand on no frequency line: neither applies.
  TTimePlot time(nullptr, Doc, "Временная область");
  EXPECT_FALSE(RippleApplies(time));
  EXPECT_FALSE(BandApplies(time));
}

TEST_F(MarkerFunctionsTest, RippleBetweenMarkerOneAndTheActiveMarkerFollowsNewData) {
  // |S11| = 0.1·(1 + i mod 3) on lines 100 … 200 MHz.
  Doc.SetData(OnePort([](int i) { return std::complex<double>(0.1 * (1 + i % 3), 0.0); }));
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.Functions.Ripple = true;
  EXPECT_TRUE(plot.MarkerLegend().join(' ').contains(QStringLiteral("нужны две метки на кривой")));
  ASSERT_TRUE(plot.MarkerAtFrequency(110.0));  // marker 1 on line 1
  ASSERT_TRUE(plot.AddMarker());
  ASSERT_TRUE(plot.MarkerAtFrequency(130.0));  // marker 2 on line 3
  const TRippleReading r = RippleReading(plot);
  ASSERT_TRUE(r.Markers);
  EXPECT_EQ(r.From, 1);
  EXPECT_EQ(r.To, 2);
  // Lines 1 … 3: 0.2, 0.3, 0.1.
  EXPECT_NEAR(r.Result.PeakToPeak, 0.2, 1e-6);
  EXPECT_TRUE(plot.MarkerLegend().join(' ').contains(QStringLiteral("Неравномерность 1–2 [1.1]: 0.2 (0.1 … 0.3)")))
      << plot.MarkerLegend().join('\n').toStdString();
  // Marker 1 active: to the further marker with the highest number, the same span.
  ASSERT_TRUE(plot.SetActiveMarker(1));
  EXPECT_NEAR(RippleReading(plot).Result.PeakToPeak, 0.2, 1e-6);
  // New data (as from the calculation server): read off the new values.
  Doc.SetData(OnePort([](int i) { return std::complex<double>(0.1 * (1 + i % 3) * (i == 2 ? 2 : 1), 0.0); }));
  plot.RefreshData();
  EXPECT_NEAR(RippleReading(plot).Result.PeakToPeak, 0.5, 1e-6);  // 0.2, 0.6, 0.1
}

TEST_F(MarkerFunctionsTest, TraceMathsAgainstTheReferenceAndBackAgain) {
  // |S11| = 0.5 against a reference of 0.25 on 105 … 155 MHz: lines 110 … 150 compared.
  Doc.SetData(OnePort([](int) { return std::complex<double>(0.5, 0.0); }));
  Doc.References().emplace_back("ref.s1p", OnePort([](int) { return std::complex<double>(0.25, 0.0); }, 105.0f, 6));
  TSReal real(nullptr, Doc, "Вещественная часть S");
  TSDecibel db(nullptr, Doc, "Модуль S, дБ");
  EXPECT_TRUE(TraceApplies(real));
  EXPECT_TRUE(TraceApplies(db));
  QString reason;
  ASSERT_TRUE(SetTraceMode(real, TTraceMode::Difference, reason));
  EXPECT_EQ(real.NamePlots, "Real (S − Sоп)");
  EXPECT_FLOAT_EQ(real.Plots[0].UniquePoints[1].Y, 0.25f);
  EXPECT_TRUE(std::isnan(real.Plots[0].UniquePoints[0].Y));   // 100 MHz: below the reference's band
  EXPECT_TRUE(std::isnan(real.Plots[0].UniquePoints[10].Y));  // 200 MHz: above it
  EXPECT_DOUBLE_EQ(real.MarkerValue(0, 1), 0.25);
  ASSERT_TRUE(SetTraceMode(real, TTraceMode::Ratio, reason));
  EXPECT_FLOAT_EQ(real.Plots[0].UniquePoints[1].Y, 2.0f);
  // In dB both modes give the difference of the dB values, read in double by the markers.
  for (TTraceMode mode : {TTraceMode::Difference, TTraceMode::Ratio}) {
    ASSERT_TRUE(SetTraceMode(db, mode, reason));
    EXPECT_NEAR(db.MarkerValue(0, 3), 6.02059991327962, 1e-6);
    EXPECT_TRUE(std::isnan(db.MarkerValue(0, 0)));
  }
  EXPECT_EQ(db.NamePlots, "| S / Sоп |");
  // The markers read the difference, the marker table too.
  ASSERT_TRUE(db.MarkerAtFrequency(130.0));
  EXPECT_NEAR(db.MarkerReadings().front().Value, 6.0206, 1e-4);
  // Off: the plain curves again.
  ASSERT_TRUE(SetTraceMode(db, TTraceMode::Plain, reason));
  EXPECT_NEAR(db.MarkerValue(0, 3), -6.02059991327962, 1e-6);
  EXPECT_NEAR(db.MarkerValue(0, 0), -6.02059991327962, 1e-6);
  EXPECT_EQ(db.NamePlots, "| S |");
  // The comparison removed: the plot falls back to the plain curves.
  Doc.References().clear();
  ReferencesChangedForTrace(real);
  EXPECT_EQ(TraceModeOf(real), TTraceMode::Plain);
  EXPECT_FLOAT_EQ(real.Plots[0].UniquePoints[0].Y, 0.5f);
  EXPECT_FALSE(TraceApplies(real));
}
