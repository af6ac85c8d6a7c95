// The plot windows in English: readouts, legends, notes, verdicts, the Smith
// readout and the marker table read English, and what a reader of the window
// hears (its accessible description) holds no Russian letter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTableWidget>

#include <functional>
#include <memory>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/AmplifierCircles.h"
#include "plots/FrequencyPlots.h"
#include "plots/MarkerTable.h"
#include "plots/PlotFactory.h"
#include "plots/PlotLimits.h"
#include "plots/PolarPlot.h"
#include "plots/SmithChart.h"
#include "plots/TimePlot.h"
#include "plots/TracePlot.h"
#include "text/Translate.h"
#include "ui/Commands.h"

namespace {

using O = TSmithChart::TChartOption;

// Scans each UTF-16 code unit and reports true on the first one in the Cyrillic block
// U+0400…U+04FF; empty text gives false.
bool HasCyrillic(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

// Each test switches the texts to English, resets the commands and drops any reference sets, then
// restores Russian afterwards, which the Russian captions compared in the other plot tests rely
// on.
class EnglishPlotsTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    SetLanguage(TLanguage::English);
    Commands().Reset();
    Doc.References().clear();
  }
  void TearDown() override {
    Doc.References().clear();
    Doc.SetData(nullptr);
    SetLanguage(TLanguage::Russian);
  }
};

// The sample band-pass filter (1000 MHz, 101 lines 500 … 1500 MHz).
void LoadFilter(TDocument& Doc) {
  // ASSERT_TRUE is allowed here because the helper returns void; a failure leaves only this
  // helper, so the document keeps whatever data it had.
  TLoadResult loaded = LoadDataFile(KOLDRAN_SOURCE_DIR "/resources/samples/twoport.s2p");
  ASSERT_TRUE(loaded.Data);
  Doc.SetData(std::move(loaded.Data));
}

// Builds a window of type T on the document at a fixed 1200 × 800 size with smoothing off.
template <class T>
std::unique_ptr<T> Open(TDocument& Doc, const char* title) {
  auto plot = std::make_unique<T>(nullptr, Doc, QString::fromUtf8(title));
  plot->resize(1200, 800);
  plot->IsSmooth = false;
  return plot;
}

// One window of each kind, set up and painted; its accessible description
// must contain every expected line.
struct TCase {
  const char* Name;
  // Loads its own data into the fixture's document, because the loop clears the document after
  // every case.
  std::function<std::unique_ptr<TBasePlot>()> Make;
  // Substrings that the window's accessible description must contain.
  std::vector<const char*> Lines;
};

}  // namespace

TEST_F(EnglishPlotsTest, WindowsDescribeThemselvesInEnglish) {
  const TCase cases[] = {
      {"marker readout and band on |S| in dB",
       [this] {
         LoadFilter(Doc);
         auto plot = Open<TSDecibel>(Doc, "Magnitude S, dB");
         plot->ActivePlot = 2;
         // Series 2 reads as [2.1] in the readout; the peak puts marker 1 at 1000 MHz.
         plot->MarkerToPeak(true);
         plot->Functions.Band = true;
         // The band is taken 3 dB below the marker: −0.86819 − 3 = −3.8682 dB; from fL and fH, f0
         // geom. = √(906.604·1102.742) ≈ 999.875, f0 arith. = 1004.673 and Q = 999.875 / 196.137 ≈
         // 5.0978.
         plot->Functions.BandLevel = 3.0;
         plot->FunctionsChanged();
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {" f = 1000.000  MHz   | S |[2.1] = -0.86819 dB  ", "Bandwidth −3 dB from marker 1 [2.1]: level -3.8682 dB",
        "fL = 906.604 MHz   fH = 1102.742 MHz", "Δf = 196.137 MHz   f0 geom. = 999.875 MHz",
        "f0 arith. = 1004.673 MHz   Q (f0 geom. / Δf) = 5.0978", "loss at f0 geom. = 0.86824 dB"}},
      {"band on a plot that is not in dB, ripple between two markers",
       [this] {
         LoadFilter(Doc);
         auto plot = Open<TSVswr>(Doc, "VSWR S");
         plot->ActivePlot = 0;
         // Marker 1 goes to 900 MHz, a second marker is added and moved to 1100 MHz, giving the
         // "Ripple 1–2" span; VSWR is not in dB, so the band gives only its notice.
         plot->MarkerAtFrequency(900.0);
         plot->AddMarker();
         plot->MarkerAtFrequency(1100.0);
         plot->Functions.Band = plot->Functions.Ripple = true;
         plot->FunctionsChanged();
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {"Bandwidth: only on a plot in dB", "Ripple 1–2 [1.1]: "}},
      {"a pass and its limit line",
       [this] {
         MakeBand(Doc, 100, 200, 51);
         auto plot = Open<TSDecibel>(Doc, "Magnitude S, dB");
         // A lower limit of −1.5 dB on S21 over 120…180 MHz; the expected margin 0.58485 dB means
         // S21 is −0.91515 dB at 170 MHz.
         SetPlotLimits(*plot, {TLimitSegment{2, TLimitQuantity::Decibel, TLimitKind::Lower, 120, -1.5, 180, -1.5}});
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {"\nPASS\nS21 lower db 120…180 MHz: pass, margin 0.58485 dB at 170 MHz"}},
      {"a fail",
       [this] {
         MakeBand(Doc, 100, 200, 51);
         auto plot = Open<TSDecibel>(Doc, "Magnitude S, dB");
         SetPlotLimits(*plot, {TLimitSegment{2, TLimitQuantity::Decibel, TLimitKind::Lower, 150, -0.5, 200, -0.5}});
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {"\nFAIL\nS21 lower db 150…200 MHz: fail, margin -0.41515 dB at 170 MHz, first failure at 150 MHz, "
        "26 lines in 1 stretch"}},
      {"the unwrapped phase in degrees",
       [this] {
         MakeTwoPort(Doc);
         auto plot = Open<TSUnwrapped>(Doc, "Phase S");
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {"f = 100 … 200 MHz, arg S = -100 … 60 degrees"}},
      {"the Smith readout at S11 with its grids and VSWR circle",
       [this] {
         MakeTwoPort(Doc);
         auto chart = Open<TSmithChart>(Doc, "Smith Chart S");
         chart->SetLabelMode();
         chart->ActivePlot = 0;
         // The expected readout follows from Z = 50 + j100: Y = (50 − j100)/12500 = 4 − j8 mS, Γ =
         // (1 + j)/2 so |Γ| = 0.7071, VSWR = 5.8284, RL = 3.0103 dB, Q = X/R = 2, and L = 100 Ω /
         // (2π·200 MHz) = 79.577 nH.
         chart->ActiveFrequency = 10;
         chart->MoveHandling(TBasePlot::TMove::Stay);
         for (auto option : {O::AdmittanceGrid, O::Numbers, O::PolarGrid, O::Vswr})
           chart->SetChartOption(option, true);
         return std::unique_ptr<TBasePlot>(std::move(chart));
       },
       {" Z = 50 + j100 Ohm", " Y = 4 - j8 mS", " VSWR = 5.8284   RL = 3.0103 dB   Q = 2", " L = 79.577 nH",
        "Y grid", "Polar grid: |Γ| 0.2 … 1, rays every 30°", "Labels: 0.2 0.5 1 2 5", "VSWR = 5.8284"}},
      {"the polar chart, zoomed",
       [this] {
         MakeTwoPort(Doc);
         std::unique_ptr<TBasePlot> plot(
             static_cast<TBasePlot*>(CreatePlotWindow(CM_POLARPLOT, Doc, QStringLiteral("Polar Chart S"))));
         plot->resize(800, 800);
         QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
         QApplication::sendEvent(plot.get(), &plus);
         return plot;
       },
       {"Zoom 1.25, centre S = ", "Polar grid: |S| up to 1 every 0.2, rays every 30°"}},
      {"the time domain with resampling and a gate",
       [this] {
         MakeBand(Doc, 5, 2005, 201);
         // Cleared before the window opens so that the expected default text (low-pass, step,
         // kaiser:6, padding ×1) does not depend on options left from elsewhere.
         TTimePlot::LastOptions() = {};
         auto plot = Open<TTimePlot>(Doc, "Time Domain");
         TTimePlotOptions options = plot->Options();
         options.GateOn = true;
         // Centre 2 ns, width 2 ns: the description reads "gate 1 … 3 ns".
         options.Gate = GateFromCentre(2e-9, 2e-9);
         plot->SetOptions(options);
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {"S11: low-pass, step, window kaiser:6, padding ×1; resampled onto a grid; value at 0 Hz extrapolated; "
        "gate 1 … 3 ns"}},
      {"a comparison with a reference, as a ratio",
       [this] {
         MakeTwoPort(Doc);
         // The reference is a copy of the data itself, shown in the ratio mode.
         Doc.References().emplace_back("ref.s2p", std::make_unique<TData>(*Doc.Data()));
         auto plot = Open<TSDecibel>(Doc, "Magnitude S, dB");
         QString reason;
         SetTraceMode(*plot, TTraceMode::Ratio, reason);
         return std::unique_ptr<TBasePlot>(std::move(plot));
       },
       {"| S / Sref | = ", "Comparison: ref.s2p (dashed)"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TBasePlot> plot = c.Make();
    ASSERT_TRUE(plot);
    const QImage image = plot->Render(1200, 800);
    EXPECT_FALSE(image.isNull());
    // The pointer difference is the case index, so the images are named english-0 … english-8.
    Save(image, QStringLiteral("english-") + QString::number(&c - cases));
    const QString description = plot->accessibleDescription();
    for (const char* line : c.Lines)
      EXPECT_TRUE(description.contains(QString::fromUtf8(line))) << line << "\n" << description.toStdString();
    EXPECT_FALSE(HasCyrillic(description)) << description.toStdString();
    // The window is destroyed before its data and references are cleared, so the next case starts
    // from an empty document.
    plot.reset();
    Doc.SetData(nullptr);
    Doc.References().clear();
  }
}

TEST_F(EnglishPlotsTest, StabilityAndGainCirclesAreDescribedInEnglish) {
  const auto polar = [](double m, double deg) { return std::polar(m, deg * 3.141592653589793 / 180.0); };
  // The conditionally stable FET used in the amplifier plot tests (K = 0.38257 at 300 MHz), so the
  // lines must call it potentially unstable and give Gmax as MSG.
  const Matrix2 fet{polar(0.869, -159), polar(0.031, -9), polar(4.250, 61), polar(0.507, -117)};
  const QString lines = AmplifierCircleLines(fet, {true, true, 1.0}, 300.0).join('\n');
  for (const char* text : {"f = 300.000 MHz: K = ", ", potentially unstable", "Source stability circle: centre ",
                           "Load stability circle: centre ", ", radius ", ", stable outside",
                           " dB (MSG); gain circles every 1 dB below Gmax"})
    EXPECT_TRUE(lines.contains(QString::fromUtf8(text))) << text << "\n" << lines.toStdString();
  EXPECT_FALSE(HasCyrillic(lines)) << lines.toStdString();
}

TEST_F(EnglishPlotsTest, MarkerTableHeadersAndCopyAreEnglish) {
  MakeTwoPort(Doc);
  auto plot = Open<TSModulusPlot>(Doc, "Magnitude S");
  plot->ActivePlot = 2;
  plot->MarkerAtFrequency(120.0);
  plot->AddMarker();
  plot->MarkerAtFrequency(160.0);
  const std::vector<QStringList> cells = MarkerTableCells(*plot, *Doc.Data());
  // One header row plus one row per marker, 120 and 160 MHz.
  ASSERT_EQ(cells.size(), 3u);
  // The element columns start at S[1.1] even though the active series is 2.
  EXPECT_EQ(cells[0].mid(0, 7), (QStringList{"№", "f, MHz", "| S |[1.1]", "|S[1.1]|, dB", "arg S[1.1], °",
                                             "VSWR[1.1]", "Z[1.1], Ohm"}));
  EXPECT_EQ(cells[0].back(), QStringLiteral("Gmax, dB"));

  TMarkerTable table(nullptr);
  table.SetPlot(plot.get());
  table.show();
  // Ctrl+C goes to the table widget itself; the clipboard must start with the header cells joined
  // by tabs and ending in a newline.
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(table.PTable, &copy);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(cells[0].join('\t') + '\n')) << copied.toStdString();
  EXPECT_FALSE(HasCyrillic(copied)) << copied.toStdString();
  // Every column header of the shown table is checked as well, not only the copied text.
  for (int column = 0; column < table.PTable->columnCount(); ++column)
    EXPECT_FALSE(HasCyrillic(table.PTable->horizontalHeaderItem(column)->text())) << column;
}
