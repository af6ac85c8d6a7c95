// Reference data sets in the plot windows: converted to the current Rg and
// drawn where the converted values say, dashed in the element colours, only
// the elements both sides have, with a legend naming the files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QTableWidget>

#include "PlotFixture.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/MarkerTable.h"
#include "plots/PictureExport.h"
#include "plots/References.h"
#include "plots/SmithChart.h"
#include "plots/TracePlot.h"
#include "ui/Commands.h"

namespace {

constexpr int W = 1200, H = 1400;  // frequency plots: logical (x, y) at pixel (100 + x, 1260 − y)

// A one-port at Rg ohms, 11 lines 100 … 200 MHz, S11 = s(i).
template <class F>
std::unique_ptr<TData> OnePort(float rg, F s) {
  auto data = std::make_unique<TData>(1, rg);
  for (int i = 0; i <= 10; ++i) data->AddFrequency(100.0f + 10.0f * i, s(i), 0.0, 0.0, 0.0);
  data->CountFrequency = 11;
  return data;
}

int CountInRow(const QImage& image, int y, QColor colour, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = image.width() - 1;
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

class ReferencesTest : public testing::Test {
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
  void AddReference(const char* name, std::unique_ptr<TData> data) { Doc.References().emplace_back(name, std::move(data)); }
};

}  // namespace

TEST_F(ReferencesTest, AReferenceAtAnotherRgIsDrawnWhereItsConvertedValuesSay) {
  // Current: one-port at 50 ohms, |S11| = 0.8. Reference at 75 ohms with S11 = 0.2:
  // at 50 ohms g = (50 − 75)/(50 + 75) = −0.2 and S' = (0.2 + 0.2)/(1 + 0.04) = 0.3846.
  Doc.SetData(OnePort(50.0f, [](int) { return std::complex<double>(0.8, 0.0); }));
  AddReference("ref75.s1p", OnePort(75.0f, [](int) { return std::complex<double>(0.2, 0.0); }));
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  const QImage image = plot.Render(W, H);
  Save(image, "reference-smodul");
  // Inside the frame (x 101 … 1099): dashed, so with gaps, but over most of the row.
  EXPECT_GT(CountInRow(image, 1260 - 384, Qt::red, 101, 1099), 300);
  EXPECT_LT(CountInRow(image, 1260 - 384, Qt::red, 101, 1099), 900);
  EXPECT_EQ(CountInRow(image, 1260 - 200, Qt::red, 101, 1099), 0);  // not at the unconverted 0.2
  EXPECT_GT(CountInRow(image, 1260 - 800, Qt::red, 101, 1099), 900);  // the solid current curve
  // The reference as read stays as it was.
  EXPECT_EQ(Doc.References()[0].Data->Rg, 75.0f);
  EXPECT_EQ(Doc.References()[0].Data->Matrix[0][0].real(), 0.2f);

  // On the chart: S11 = 0.1·i/2 along the real axis (0 … 0.5) at 75 ohms runs,
  // converted, from (0 + 0.2)/(1 + 0) = 0.2 to (0.5 + 0.2)/(1 + 0.1) = 0.6364.
  Doc.References().clear();
  AddReference("ramp75.s1p", OnePort(75.0f, [](int i) { return std::complex<double>(0.05 * i, 0.0); }));
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.IsSmooth = false;  // the plain pixel look
  chart.SetAxesColour(RGB(60, 60, 60));  // grid off the curve colour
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
  MakeTwoPort(Doc);
  AddReference("one.s1p", OnePort(50.0f, [](int) { return std::complex<double>(0.3, 0.0); }));
  auto two = std::make_unique<TData>(*Doc.Data());
  AddReference("two.s2p", std::move(two));
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(ReferenceElementShown(plot, Doc.References()[0], j), j == 0) << j;
    EXPECT_TRUE(ReferenceElementShown(plot, Doc.References()[1], j)) << j;
  }
  plot.Plots[2].IsShow = false;  // hidden in the plot selection dialog: hidden for the references too
  EXPECT_FALSE(ReferenceElementShown(plot, Doc.References()[1], 2));
  // A reference equal to the current data set gives the plot's own series,
  // and the current data set is back in place afterwards.
  const TData* current = Doc.Data();
  const std::vector<TPlot> series = ReferenceSeries(plot, Doc.References()[1]);
  EXPECT_EQ(Doc.Data(), current);
  ASSERT_EQ(series.size(), plot.Plots.size());
  for (size_t j = 0; j < series.size(); ++j) {
    ASSERT_EQ(series[j].UniquePoints.size(), plot.Plots[j].UniquePoints.size());
    for (size_t i = 0; i < series[j].UniquePoints.size(); ++i) {
      EXPECT_EQ(series[j].UniquePoints[i].X, plot.Plots[j].UniquePoints[i].X);
      EXPECT_EQ(series[j].UniquePoints[i].Y, plot.Plots[j].UniquePoints[i].Y);
    }
  }
  // Beside a one-port current data set a two-port reference shows its 1.1 only.
  MakeOnePort(Doc, {0.5, 0.5}, 50.0f, 3);
  TSModulusPlot onePlot(nullptr, Doc, "Модуль S");
  EXPECT_TRUE(ReferenceElementShown(onePlot, Doc.References()[1], 0));
  EXPECT_FALSE(ReferenceElementShown(onePlot, Doc.References()[1], 1));
}

TEST_F(ReferencesTest, LegendNamesTheFilesOnScreenInTheDescriptionAndInPictures) {
  MakeTwoPort(Doc);
  AddReference("measured.s2p", std::make_unique<TData>(*Doc.Data()));
  AddReference("simulated.dev", std::make_unique<TData>(*Doc.Data()));
  EXPECT_EQ(ReferenceLegendText(Doc.References()), "Сравнение: measured.s2p (штрих), simulated.dev (пунктир)");
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.ReferencesChanged();
  EXPECT_TRUE(plot.accessibleDescription().endsWith(ReferenceLegendText(Doc.References()))) << plot.accessibleDescription().toStdString();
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

TEST_F(ReferencesTest, TheMarkerTableReadsEachReferenceAtItsNearestLineConverted) {
  // Current: the two-port at 50 ohms, lines 100 … 200 MHz. Reference 1: a
  // one-port at 75 ohms with lines at 105, 115, … 195 MHz and S11 = 0.05·i;
  // at 50 ohms S' = (S + 0.2)/(1 + 0.2·S). Reference 2: the current data set.
  MakeTwoPort(Doc);
  auto shifted = std::make_unique<TData>(1, 75.0f);
  for (int i = 0; i <= 9; ++i) shifted->AddFrequency(105.0f + 10.0f * i, {0.05 * i, 0.0}, 0.0, 0.0, 0.0);
  shifted->CountFrequency = 10;
  AddReference("ref75.s1p", std::move(shifted));
  AddReference("two.s2p", std::make_unique<TData>(*Doc.Data()));
  const auto converted = [](double s) { return (s + 0.2) / (1.0 + 0.2 * s); };

  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.resize(1200, 800);
  plot.ActivePlot = 2;
  plot.MarkerAtFrequency(120.0);  // marker 1: midway between 115 and 125, the lower line is read
  plot.AddMarker();
  plot.MarkerAtFrequency(200.0);  // marker 2: beyond the last line, 195
  TMarkerTable table(nullptr);
  table.SetPlot(&plot);
  table.show();
  QTableWidget& list = *table.PTable;
  const int columns = 2 + 4 * 3 + 2 * 2 + 4;  // and K, μ, μ′, Gmax of the two-port
  ASSERT_EQ(list.columnCount(), columns);
  ASSERT_EQ(list.rowCount(), 6);  // per marker: its row, then one per reference
  auto text = [&](int row, int col) { return list.item(row, col) ? list.item(row, col)->text() : QString(); };
  auto number = [&](int row, int col) { return text(row, col).toDouble(); };
  const QString names[] = {"1", "ref75.s1p", "two.s2p", "2", "ref75.s1p", "two.s2p"};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(text(row, 0), names[row]) << row;
  EXPECT_EQ(text(1, 1), "115.000");
  EXPECT_EQ(text(4, 1), "195.000");
  // |S11| of the one-port reference at 115 and 195 MHz (i = 1, 9), converted.
  EXPECT_NEAR(number(1, 2), converted(0.05), 1e-5);
  EXPECT_NEAR(number(4, 2), converted(0.45), 1e-5);
  EXPECT_NEAR(number(1, 3), 20.0 * std::log10(converted(0.05)), 1e-3);
  // The impedance is the reference's own: 75·(1 + 0.05)/(1 − 0.05) ohms.
  EXPECT_TRUE(text(1, 6).startsWith(QString::number(75.0 * 1.05 / 0.95, 'f', 2).left(5))) << text(1, 6).toStdString();
  // A one-port reference has no other element.
  for (int col = 7; col < columns; ++col) EXPECT_EQ(text(1, col), "—") << col;
  // The two-port reference equal to the current data set repeats the marker's row.
  for (int col = 1; col < columns; ++col) {
    EXPECT_EQ(text(2, col), text(0, col)) << col;
    EXPECT_EQ(text(5, col), text(3, col)) << col;
  }
  EXPECT_NEAR(number(3, 2 + 2 * 3 + 2), 1.0, 1e-6);  // |S21| of the current data set at 200 MHz

  // Ctrl+C copies the active marker's row with the references read at it.
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(&list, &copy);
  const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("№\tf, МГц\t")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\t200.000\t")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("ref75.s1p\t195.000\t")));
  EXPECT_EQ(lines[2].split(QLatin1Char('\t')).size(), columns);
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("two.s2p\t200.000\t")));
  table.resize(1000, 200);
  Save(table.grab().toImage(), "marker-table-references");

  // The Smith chart reads |Γ| of the reference the same way.
  TSmithChart chart(nullptr, Doc, "Годограф S");
  chart.AddMarker();
  chart.MarkerAtFrequency(120.0);
  const std::vector<QStringList> cells = MarkerTableCells(chart, *Doc.Data());
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[2].value(0), "ref75.s1p");
  EXPECT_NEAR(cells[2].value(2).toDouble(), converted(0.05), 1e-5);

  // Without references the table is as it was: one row per marker.
  Doc.References().clear();
  plot.ReferencesChanged();
  EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(ReferencesTest, AWindowKeepsOnlyTheCurveOfAReferenceAndBuildsItAgainForNewAxes) {
  Doc.SetData(OnePort(50.0f, [](int) { return std::complex<double>(0.8, 0.0); }));
  AddReference("ref.s1p", OnePort(50.0f, [](int) { return std::complex<double>(0.25, 0.0); }));
  TSModulusPlot plot(nullptr, Doc, "Модуль S");
  plot.IsSmooth = false;  // the plain pixel look
  plot.fSmin = 0.0f;
  plot.fSmax = 1.0f;
  const QImage whole = plot.Render(W, H);
  EXPECT_GT(CountInRow(whole, 1260 - 250, Qt::red, 101, 1099), 300);
  // No point of the reference stays with the window: its elements and the curve built of them.
  const TBasePlot::TKeptReference* kept = plot.KeptReference(0);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->Series.size(), plot.Plots.size());
  EXPECT_EQ(kept->Points, 11u);
  for (const TPlot& series : kept->Series) EXPECT_TRUE(series.UniquePoints.empty());
  // Other axes: the curve is built again where the new axes put it.
  plot.fSmax = 0.5f;
  const QImage half = plot.Render(W, H);
  EXPECT_EQ(CountInRow(half, 1260 - 250, Qt::red, 101, 1099), 0);
  EXPECT_GT(CountInRow(half, 1260 - 500, Qt::red, 101, 1099), 300);
  EXPECT_LT(CountInRow(half, 1260 - 500, Qt::red, 101, 1099), 900);  // dashed: not the current data's curve
  // The markers read the reference at its lines all the same.
  const std::vector<double> values = plot.KeptReferenceValues(0, 3);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(float(values[0]), 0.25f);
}

TEST_F(ReferencesTest, WindowsInOneTraceModeShareTheDataAgainstTheReferenceAndFollowAChange) {
  MakeTwoPort(Doc);
  AddReference("ref.s2p", std::make_unique<TData>(*Doc.Data()));
  TSModulusPlot modul(nullptr, Doc, "Модуль S");
  TSPhasePlot phase(nullptr, Doc, "Фаза S");
  TSDecibel db(nullptr, Doc, "Модуль S, дБ");
  QString reason;
  for (TFrequencyPlot* plot : std::initializer_list<TFrequencyPlot*>{&modul, &phase, &db})
    ASSERT_TRUE(SetTraceMode(*plot, TTraceMode::Difference, reason)) << reason.toStdString();
  // The difference is worked out once for both plots; the dB plot draws the ratio.
  ASSERT_TRUE(modul.TraceSet);
  EXPECT_EQ(modul.TraceSet, phase.TraceSet);
  EXPECT_NE(db.TraceSet, modul.TraceSet);
  EXPECT_EQ(modul.Plots[0].UniquePoints[1].Y, 0.0f);  // the data are the reference
  // A line changed in place (same data set, same Rg): each window's refresh
  // sees it, and the two share the new difference again.
  const std::shared_ptr<TData> before = modul.TraceSet;
  Doc.Data()->Matrix[0][1] = {Doc.Data()->Matrix[0][1].real() + 0.5f, Doc.Data()->Matrix[0][1].imag()};
  for (TBasePlot* plot : std::initializer_list<TBasePlot*>{&modul, &phase}) plot->RefreshData();
  EXPECT_NE(modul.TraceSet, before);
  EXPECT_EQ(modul.TraceSet, phase.TraceSet);
  EXPECT_FLOAT_EQ(modul.Plots[0].UniquePoints[1].Y, 0.5f);  // |S − Sоп| of 1.1
  EXPECT_EQ(modul.Plots[0].UniquePoints[2].Y, 0.0f);
  for (TFrequencyPlot* plot : std::initializer_list<TFrequencyPlot*>{&modul, &phase, &db})
    SetTraceMode(*plot, TTraceMode::Plain, reason);
}

TEST_F(ReferencesTest, ReadingsOffAReferencesLineAreThoseOfItsSeries) {
  // A two-port at 50 ohms; references: a two-port at 75 ohms with varying
  // elements (converted for the reading) and a one-port.
  MakeTwoPort(Doc);
  auto two = std::make_unique<TData>(4, 75.0f);
  for (int i = 0; i <= 20; ++i) {
    const double a = 0.3 * i;
    two->AddFrequency(100.0f + 5.0f * i, std::polar(0.9, a), std::polar(0.05, -a), std::polar(0.7, 2 * a),
                      std::polar(0.4 + 0.03 * i, -3 * a));
  }
  two->CountFrequency = 21;
  AddReference("two.s2p", std::move(two));
  AddReference("one.s1p", OnePort(50.0f, [](int i) { return std::polar(0.1 * i, 0.5 * i); }));
  const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  std::vector<std::unique_ptr<TFrequencyPlot>> plots;
  plots.push_back(std::make_unique<TSModulusPlot>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TSPhasePlot>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TSReal>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TSImaginaryPlot>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TZModulusPlot>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TYPhasePlot>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TYRealPlot>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TSDecibel>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TSVswr>(nullptr, Doc, "plot"));
  plots.push_back(std::make_unique<TGroupDelay>(nullptr, Doc, "plot"));
  for (const auto& plot : plots) {
    SCOPED_TRACE(plot->GetClassName().toStdString());
    for (std::size_t k = 0; k < Doc.References().size(); ++k) {
      std::vector<TPlot> series = ReferenceSeries(*plot, Doc.References()[k]);
      for (int i : {0, 1, 7, int(series.front().UniquePoints.size()) - 1, int(series.front().UniquePoints.size())}) {
        const std::vector<double> read = ReferencePointValues(*plot, Doc.References()[k], series.size(), i);
        const std::vector<double> full = ReferenceMarkerValues(*plot, Doc.References()[k], series, i);
        ASSERT_EQ(read.size(), full.size()) << "reference " << k << ", line " << i;
        for (std::size_t j = 0; j < read.size(); ++j)
          EXPECT_PRED2(same, read[j], full[j]) << "reference " << k << ", line " << i << ", element " << j;
      }
    }
  }
  // The unwrapped phase needs the turns along the whole series.
  TSUnwrapped unwrapped(nullptr, Doc, "plot");
  EXPECT_TRUE(ReferencePointValues(unwrapped, Doc.References()[0], 4, 3).empty());
  ASSERT_EQ(unwrapped.KeptReferenceValues(0, 20).size(), 4u);
}
