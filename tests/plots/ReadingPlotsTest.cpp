// What makes the plots readable: axis numbers at every size, auto-scale,
// the frequency window following new data, the readout of the selected
// point, and the plots in dB, of the standing-wave ratio, of the unwrapped
// phase and of the group delay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "Strings.h"
#include "calc/ReferenceSets.h"
#include "dialogs/ScaleDialog.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "plots/MarkerTable.h"
#include "plots/PlotFactory.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "text/AxisNumbers.h"
#include "text/Format.h"
#include "ui/Commands.h"
#include "support/TestScope.h"

namespace {

class ReadingPlotsTest : public testing::Test {
 public:
  TDocument Doc;  // the document the windows show
 protected:
  void SetUp() override {
    Commands().Reset();
    MakeTwoPort(Doc);
  }
  void TearDown() override {
    Doc.SetData(nullptr);
    SetAutoScaleOnOpen(false);
    SetClassicLook(false);
  }
  template <class T>
  std::unique_ptr<T> Open(int w = 1200, int h = 1400) {
    auto plot = std::make_unique<T>(nullptr, Doc, QStringLiteral("plot"));
    plot->resize(w, h);
    return plot;
  }
};

TEST_F(ReadingPlotsTest, AxisNumbersStayWholeAndApartAtEverySize) {
  struct Band {
    double from, to;
  } bands[] = {{500, 1500}, {75000, 110000}, {100, 200}};
  const QSize sizes[] = {{200, 150}, {300, 300}, {640, 420}, {1200, 800}, {1920, 1080}, {3000, 300}};
  for (const Band& band : bands) {
    MakeBand(Doc, band.from, band.to, 101);
    auto plot = Open<TSModulusPlot>();
    for (QSize size : sizes) {
      SCOPED_TRACE(testing::Message() << band.from << " MHz, " << size.width() << "x" << size.height());
      const TPlotCoordinates c = TPlotCoordinates::Make(size.width(), size.height());
      const QFontMetrics fm(TBasePlot::AxisFont(c));
      const TBasePlot::TAxisLabels labels = plot->AxisLabels(c);
      std::vector<QRect> boxes;
      for (const TBasePlot::TAxisLabel& l : labels.Numbers) {
        EXPECT_FALSE(l.Text.contains(QLatin1String("e+"))) << l.Text.toStdString();
        boxes.emplace_back(l.TopLeft, QSize(fm.horizontalAdvance(l.Text), fm.height()));
      }
      ASSERT_GE(boxes.size(), 2u);  // at least one number on each axis
      boxes.emplace_back(labels.Unit.TopLeft, QSize(fm.horizontalAdvance(labels.Unit.Text), fm.height()));
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].left(), 0);
        EXPECT_LE(boxes[i].right(), size.width());
        for (size_t j = i + 1; j < boxes.size(); ++j)
          EXPECT_FALSE(boxes[i].intersects(boxes[j])) << labels.Numbers[i].Text.toStdString() << " / "
                                                      << (j < labels.Numbers.size()
                                                              ? labels.Numbers[j].Text.toStdString()
                                                              : std::string("f,MHz"));
      }
    }
  }
}

TEST_F(ReadingPlotsTest, ValueNumbersAreCentredOnTheirGridLinesAndFrequencyNumbersUnderTheirs) {
  SetClassicLook(true);  // the evenly divided axes of the classic look
  MakeBand(Doc, 75000, 110000, 351);
  auto plot = Open<TSModulusPlot>();
  for (int divisions : {10, 7, 12}) {
    plot->ValueDivisions = static_cast<std::uint16_t>(divisions);
    for (QSize size : {QSize(300, 300), QSize(640, 420), QSize(1920, 1080)}) {
      SCOPED_TRACE(testing::Message() << divisions << " divisions, " << size.width() << "x" << size.height());
      const TPlotCoordinates c = TPlotCoordinates::Make(size.width(), size.height());
      const QFontMetrics fm(TBasePlot::AxisFont(c));
      const int frameLeft = c.ToDevice(0, 0).x(), frameBottom = c.ToDevice(0, 0).y();
      // Device rows of the value grid lines, and the frequency grid columns.
      std::vector<int> rows, columns;
      for (int k = 1; k < divisions; ++k) rows.push_back(c.ToDevice(0, GridLine(k, divisions)).y());
      for (int k = 1; k < 10; ++k) columns.push_back(c.ToDevice(100 * k, 0).x());
      int values = 0, frequencies = 0;
      for (const TBasePlot::TAxisLabel& l : plot->AxisLabels(c).Numbers) {
        const QRect box(l.TopLeft, QSize(fm.horizontalAdvance(l.Text), fm.height()));
        if (l.Text.toDouble() < 10.0) {
          // A value number (0 … 1) left of the frame, its middle on a grid line.
          EXPECT_LE(box.left(), frameLeft);
          ++values;
          const int middle = box.top() + fm.height() / 2;
          EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](int y) { return std::abs(y - middle) <= 1; }))
              << l.Text.toStdString() << " middle " << middle;
        } else {
          // A frequency number (75 000 … 110 000 MHz) under the frame, starting at its grid line.
          ++frequencies;
          EXPECT_GT(box.top(), frameBottom) << l.Text.toStdString();
          EXPECT_TRUE(std::any_of(columns.begin(), columns.end(), [&](int x) { return x == box.left(); }) ||
                      box.right() >= size.width() - 2)
              << l.Text.toStdString();
        }
      }
      EXPECT_GE(values, 2);
      EXPECT_GE(frequencies, 2);
    }
  }
}

TEST_F(ReadingPlotsTest, AutoScaleFitsDecibelsAndTheComparedCurves) {
  // |S11| = 0.2236 (−13.01 dB), |S21| = 0.9 (−0.915 dB): −14 … 0 in 7 divisions of 2 dB.
  MakeBand(Doc, 500, 1500, 101);
  auto db = Open<TSDecibel>();
  EXPECT_FLOAT_EQ(db->fSmin, -14.0f);
  EXPECT_FLOAT_EQ(db->fSmax, 0.0f);
  EXPECT_EQ(db->ValueDivisions, 7);
  // A compared data set reaching −39.9 dB widens the fit to take it in.
  auto reference = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < 11; ++i)
    reference->AddFrequency(500.0f + 100.0f * i, {0.0101, 0.0}, {0.5, 0.0}, {0.5, 0.0}, {0.0, 0.0});
  reference->CountFrequency = 11;
  Doc.References().emplace_back("ref.s2p", std::move(reference));
  db->ForgetReferenceSeries();
  ASSERT_TRUE(db->AutoScale());
  EXPECT_FLOAT_EQ(db->fSmin, -40.0f);
  EXPECT_FLOAT_EQ(db->fSmax, 0.0f);
  EXPECT_EQ(db->ValueDivisions, 8);
  Doc.References().clear();
}

TEST_F(ReadingPlotsTest, AutoScaleOfVswrAndGroupDelayLeavesOutTheirFarTails) {
  // One-port, 1001 lines over 100 … 1100 MHz: |S11| 0.2 … 0.4 (VSWR 1.5 …
  // 2.33) behind a 1 ns line, and at five lines a near-total reflection of
  // another phase (VSWR 20 000, group delay spikes of a hundred ns and more).
  auto data = std::make_unique<TData>(1, 50.0f);
  for (int i = 0; i <= 1000; ++i) {
    const double f = 100.0 + i;
    const double w = 2 * std::numbers::pi * f * 1e6;
    std::complex<double> s = (0.2 + 0.2 * i / 1000.0) * std::exp(std::complex<double>(0, -w * 1e-9));
    if (i % 200 == 100) s = std::polar(0.9999, 2.0);
    data->AddFrequency(float(f), s, 0.0, 0.0, 0.0);
  }
  data->CountFrequency = 1001;
  Doc.SetData(std::move(data));
  auto vswr = Open<TSVswr>();
  EXPECT_LE(vswr->fSmin, 1.5f);
  EXPECT_GE(vswr->fSmax, 2.33f);
  EXPECT_LE(vswr->fSmax, 3.0f);
  auto delay = Open<TGroupDelay>();
  EXPECT_LE(delay->fSmin, 1.0f);
  EXPECT_GE(delay->fSmax, 1.0f);
  EXPECT_LE(delay->fSmax - delay->fSmin, 5.0f) << delay->fSmin << " … " << delay->fSmax;
  // |S| keeps fitting its whole range, the near-total reflections too.
  auto modulus = Open<TSModulusPlot>();
  ASSERT_TRUE(modulus->AutoScale());
  EXPECT_LE(modulus->fSmin, 0.2f);
  EXPECT_GE(modulus->fSmax, 0.9999f);
}

TEST_F(ReadingPlotsTest, NewDataIsFittedAgainWhenPlotsAreFittedOnOpening) {
  MakeBand(Doc, 500, 1500, 101);
  auto db = Open<TSDecibel>();
  const float before = db->fSmin;
  // New data 10 dB lower: the same axis while fitting on opening is off …
  const auto lower = [&](double scale) {
    auto data = std::make_unique<TData>(4, 50.0f);
    for (int i = 0; i < 11; ++i)
      data->AddFrequency(500.0f + 100.0f * i, {0.02 * scale, 0.0}, {0.3 * scale, 0.0}, {0.3 * scale, 0.0}, {0.0, 0.0});
    data->CountFrequency = 11;
    Doc.SetData(std::move(data));
  };
  lower(1.0);
  db->RefreshData();
  EXPECT_EQ(db->fSmin, before);
  // … and fitted to it while it is on: |S11| −33.98 dB, |S21| −10.46 dB
  // in 12 divisions of 2 dB.
  SetAutoScaleOnOpen(true);
  lower(1.0);
  db->RefreshData();
  EXPECT_FLOAT_EQ(db->fSmin, -34.0f);
  EXPECT_FLOAT_EQ(db->fSmax, -10.0f);
  EXPECT_EQ(db->ValueDivisions, 12);
  EXPECT_STREQ(db->ScaleTexts.fSmin, "-34.000");
}

TEST_F(ReadingPlotsTest, TypedLimitsGetDivisionsWithARoundStep) {
  auto plot = Open<TSModulusPlot>();
  plot->ValueDivisions = 7;
  SetScaleField(plot->ScaleTexts.fSmin, "0");
  SetScaleField(plot->ScaleTexts.fSmax, "2");
  SetScaleField(plot->ScaleTexts.fFmin, "100");
  SetScaleField(plot->ScaleTexts.fFmax, "200");
  plot->TakeScale();
  EXPECT_EQ(plot->fSmax, 2.0f);
  EXPECT_EQ(plot->ValueDivisions, 10);
  // Divisions handed over with the limits (reference level and dB per division) stay.
  plot->PinnedDivisions = 9;
  SetScaleField(plot->ScaleTexts.fSmin, "-27");
  SetScaleField(plot->ScaleTexts.fSmax, "0");
  plot->TakeScale();
  EXPECT_EQ(plot->ValueDivisions, 9);
  EXPECT_EQ(plot->PinnedDivisions, 0);
}

TEST_F(ReadingPlotsTest, SmallWindowsKeepEveryNumber) {
  // 100 … 200 MHz at 640 × 420: all nine numbers of each axis, as gcvt wrote them.
  auto plot = Open<TSModulusPlot>();
  const TBasePlot::TAxisLabels labels = plot->AxisLabels(TPlotCoordinates::Make(640, 420));
  ASSERT_EQ(labels.Numbers.size(), 18u);
  EXPECT_EQ(labels.Numbers[0].Text, QStringLiteral("110"));
  EXPECT_EQ(labels.Numbers[9].Text, QStringLiteral("0.1"));
}

TEST_F(ReadingPlotsTest, AutoScaleFitsTheShownCurvesInTheWindowAndPublishes) {
  // A matched load: |Z11| = 50 ohms everywhere, above the initial −20 … 20.
  MakeOnePort(Doc, {0.0, 0.0}, 50.0f, 5);
  auto z = Open<TZModulusPlot>();
  EXPECT_EQ(z->fSmax, 20.0f);
  z->WMSetFocus();
  EXPECT_TRUE(Commands().IsEnabled(CM_AUTOSCALE));
  z->AutoScaleCommand();
  EXPECT_EQ(z->fSmin, 45.0f);
  EXPECT_EQ(z->fSmax, 55.0f);
  EXPECT_STREQ(z->ScaleTexts.fSmin, "45.000");
  EXPECT_STREQ(z->ScaleTexts.fSmax, "55.000");
  EXPECT_FALSE(z->MarkerShown);

  // Two-port |S|: S11 = 0.7071, S12 = 0, S21 = 0.1·i, S22 = 0.5. With 1.1
  // and 1.2 hidden and the window on lines 2 … 4, the values are 0.2 … 0.5.
  MakeTwoPort(Doc);
  auto s = Open<TSModulusPlot>();
  s->Plots[0].IsShow = s->Plots[1].IsShow = false;
  s->BeginFrequency = 2;
  s->CountFrequency = 3;
  ASSERT_TRUE(s->AutoScale());
  EXPECT_FLOAT_EQ(s->fSmin, 0.2f);
  EXPECT_FLOAT_EQ(s->fSmax, 0.5f);  // 6 divisions of 0.05
  EXPECT_EQ(s->ValueDivisions, 6);
  // Nothing shown: nothing changes.
  s->Plots[2].IsShow = s->Plots[3].IsShow = false;
  EXPECT_FALSE(s->AutoScale());
  EXPECT_FLOAT_EQ(s->fSmax, 0.5f);
}

TEST_F(ReadingPlotsTest, AutoScaleIsForPlotsAgainstFrequencyOnly) {
  TSmithChart smith(nullptr, Doc, QStringLiteral("Годограф S"));
  smith.WMSetFocus();
  EXPECT_FALSE(Commands().IsEnabled(CM_AUTOSCALE));
  const float before = smith.fSmax;
  smith.AutoScaleCommand();
  EXPECT_EQ(smith.fSmax, before);
}

TEST_F(ReadingPlotsTest, AutoScaleOnOpenIsRememberedAndOffByDefault) {
  MakeOnePort(Doc, {0.0, 0.0}, 50.0f, 5);
  SetAutoScaleOnOpen(false);
  EXPECT_EQ(Open<TZModulusPlot>()->fSmax, 20.0f);  // the initial range
  SetAutoScaleOnOpen(true);
  EXPECT_TRUE(AutoScaleOnOpen());
  EXPECT_EQ(Open<TZModulusPlot>()->fSmax, 55.0f);
}

TEST_F(ReadingPlotsTest, NewDataInAnotherBandIsShown) {
  MakeBand(Doc, 500, 1500, 101);
  auto whole = Open<TSModulusPlot>();
  auto narrowed = Open<TSReal>();
  narrowed->fFmin = 900.0f;
  narrowed->fFmax = 1100.0f;
  narrowed->BeginFrequency = 40;
  narrowed->CountFrequency = 21;
  auto inside = Open<TSImaginaryPlot>();
  inside->fFmin = 1000.0f;
  inside->fFmax = 1200.0f;
  inside->BeginFrequency = 50;
  inside->CountFrequency = 21;

  // Same band, more lines: the narrowed windows keep their ends.
  MakeBand(Doc, 500, 1500, 201);
  for (TBasePlot* plot : std::initializer_list<TBasePlot*>{whole.get(), narrowed.get(), inside.get()})
    plot->RefreshData();
  EXPECT_EQ(whole->CountFrequency, 201);
  EXPECT_EQ(narrowed->fFmin, 900.0f);
  EXPECT_EQ(narrowed->BeginFrequency, 80);  // 900 MHz is line 80 of 5 MHz steps
  EXPECT_EQ(narrowed->CountFrequency, 41);

  // Another band: the whole new data, whether narrowed or not.
  MakeBand(Doc, 75000, 110000, 141);
  for (TBasePlot* plot : std::initializer_list<TBasePlot*>{whole.get(), narrowed.get(), inside.get()}) {
    plot->RefreshData();
    EXPECT_EQ(plot->fFmin, 75000.0f);
    EXPECT_EQ(plot->fFmax, 110000.0f);
    EXPECT_EQ(plot->BeginFrequency, 0);
    EXPECT_EQ(plot->CountFrequency, 141);
  }
}

TEST_F(ReadingPlotsTest, LabelReadoutIsTheSelectedPointsOwnFrequency) {
  // Lines 0, 3.0 and 5 MHz: the marker's pixel would read 2.999 MHz.
  auto data = std::make_unique<TData>(1, 50.0f);
  for (float f : {0.0f, 3.0f, 1000.0f}) data->AddFrequency(f, {0.25, 0.0}, 0.0, 0.0, 0.0);
  data->CountFrequency = 3;
  Doc.SetData(std::move(data));
  auto plot = Open<TSReal>(713, 400);
  plot->SetLabelMode();
  plot->MoveHandling(TBasePlot::TMove::Right);
  EXPECT_EQ(plot->ActiveFrequency, 1);
  EXPECT_EQ(plot->Readout[0], QStringLiteral(" f = 3.000  MHz   Real S [1.1] = 0.25  "));
  EXPECT_EQ(plot->accessibleDescription(), plot->Readout[0]);
}

struct TNewKind {
  int command;
  const TFrequencyPlotKind* kind;
  const char* caption;
};
const TNewKind kNewKinds[] = {
    {CM_SDECIBEL, &TSDecibel::KindOf, "Модуль S, дБ"},
    {CM_SVSWR, &TSVswr::KindOf, "КСВ"},
    {CM_SUNWRAPPED, &TSUnwrapped::KindOf, "Фаза S (развёрнутая)"},
    {CM_GROUPDELAY, &TGroupDelay::KindOf, "Групповое время"},
};

TEST_F(ReadingPlotsTest, NewKindsOpenOnceAreAutoScaledAndNamedInTheMenu) {
  for (const TNewKind& k : kNewKinds) {
    SCOPED_TRACE(k.caption);
    EXPECT_EQ(Commands().Action(k.command)->text(), QString::fromUtf8(k.caption));
    EXPECT_EQ(QString::fromUtf8(LoadString(k.kind->Caption)), QString::fromUtf8(k.caption));
    Commands().Enable(k.command, true);
    std::unique_ptr<QWidget> widget(CreatePlotWindow(k.command, Doc, QString::fromUtf8(k.caption)));
    auto* plot = dynamic_cast<TFrequencyPlot*>(widget.get());
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->GetClassName(), QString::fromLatin1(k.kind->ClassName));
    EXPECT_FALSE(Commands().IsEnabled(k.command));
    EXPECT_TRUE(plot->CanAutoScale());
    // Auto-scaled when opened: every shown finite value inside the range.
    for (const TPlot& series : plot->Plots) {
      if (!series.IsShow) continue;
      for (const TPoint& p : series.UniquePoints)
        if (std::isfinite(p.Y)) {
          EXPECT_TRUE(p.Y >= plot->fSmin && p.Y <= plot->fSmax) << p.Y;
        }
    }
    EXPECT_TRUE(plot->CanClose());
    EXPECT_TRUE(Commands().IsEnabled(k.command));
  }
}

TEST_F(ReadingPlotsTest, DecibelAndVswrValuesAndGaps) {
  // S11 = 0.5 + j0.5 (|S| = 0.7071: −3.0103 dB, ratio 5.8284), S12 = 0 (no
  // dB value), S22 = −j0.5 (−6.0206 dB, ratio 3).
  auto db = Open<TSDecibel>();
  EXPECT_NEAR(db->Plots[0].UniquePoints[4].Y, -3.0103, 1e-4);
  EXPECT_TRUE(std::isnan(db->Plots[1].UniquePoints[4].Y));
  EXPECT_NEAR(db->Plots[3].UniquePoints[4].Y, -6.0206, 1e-4);
  EXPECT_TRUE(std::isnan(db->Plots[2].UniquePoints[0].Y));  // S21 = 0 at line 0
  EXPECT_NEAR(db->Plots[2].UniquePoints[5].Y, -6.0206, 1e-4);  // S21 = 0.5
  db->SetLabelMode();
  db->ActivePlot = 1;
  db->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_EQ(db->Readout[0], QString::fromUtf8(" f = 100.000  MHz   | S |[1.2] = — дБ  "));
  db->ActivePlot = 0;
  db->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_EQ(db->Readout[0], QString::fromUtf8(" f = 100.000  MHz   | S |[1.1] = -3.0103 дБ  "));

  auto vswr = Open<TSVswr>();
  EXPECT_NEAR(vswr->Plots[0].UniquePoints[0].Y, 5.8284, 1e-4);
  EXPECT_NEAR(vswr->Plots[3].UniquePoints[0].Y, 3.0, 1e-5);
  // Transmissions have no standing-wave ratio: empty and not shown.
  for (int n : {1, 2}) {
    EXPECT_FALSE(vswr->Plots[n].IsShow);
    EXPECT_TRUE(std::isnan(vswr->Plots[n].UniquePoints[3].Y));
  }
  // After a refresh too.
  vswr->RefreshData();
  EXPECT_FALSE(vswr->Plots[2].IsShow);
  // Total reflection: a gap.
  MakeOnePort(Doc, {1.0, 0.0}, 50.0f, 3);
  EXPECT_TRUE(std::isnan(Open<TSVswr>()->Plots[0].UniquePoints[1].Y));
}

TEST_F(ReadingPlotsTest, UnwrappedPhaseAndGroupDelayOfALine) {
  // A 5 ns line from 500 to 1500 MHz, 10 MHz apart: S21 turns by
  // 360°·10 MHz·5 ns = 18° per line, 1800° in all, through the ±180° cut
  // five times.
  MakeBand(Doc, 500, 1500, 101, 5.0);
  auto phase = Open<TSUnwrapped>();
  const std::vector<TPoint>& s21 = phase->Plots[2].UniquePoints;
  for (size_t i = 1; i < s21.size(); ++i) EXPECT_NEAR(s21[i].Y - s21[i - 1].Y, -18.0, 1e-2) << i;
  EXPECT_NEAR(s21.back().Y - s21.front().Y, -1800.0, 0.5);
  EXPECT_EQ(phase->Unit, "градусы");

  auto delay = Open<TGroupDelay>();
  for (const TPoint& p : delay->Plots[2].UniquePoints) EXPECT_NEAR(p.Y, 5.0, 2e-3);
  // S22 = 0 has no phase: a constant 0, no delay.
  for (const TPoint& p : delay->Plots[3].UniquePoints) EXPECT_EQ(p.Y, 0.0f);
  delay->SetLabelMode();
  delay->ActivePlot = 2;
  delay->MoveHandling(TBasePlot::TMove::Stay);
  EXPECT_TRUE(delay->Readout[0].endsWith(QString::fromUtf8(" нс  "))) << delay->Readout[0].toStdString();
  EXPECT_TRUE(delay->Readout[0].contains(QString::fromUtf8("τ[2.1] = 5"))) << delay->Readout[0].toStdString();
}

TEST_F(ReadingPlotsTest, FrequenciesInTheChosenUnitAndShortDelaysInPicoseconds) {
  // A 5.6922 ps line at 75 … 110 GHz, 100 MHz apart.
  MakeBand(Doc, 75000, 110000, 351, 0.0056922);
  SetClassicLook(true);  // the evenly divided axes of the classic look
  auto delay = Open<TGroupDelay>();
  delay->SetLabelMode();
  delay->ActivePlot = 2;
  delay->ActiveFrequency = 70;  // 82 GHz
  const auto readout = [&] {
    delay->MoveHandling(TBasePlot::TMove::Stay);
    return delay->Readout.value(0).toStdString();
  };
  const auto unit = [&] { return delay->AxisLabels(TPlotCoordinates::Make(1200, 800)).Unit.Text.toStdString(); };
  // MHz, the program's own unit, until the user picks another.
  EXPECT_EQ(FrequencyUnitSetting(), TFrequencyUnit::MHz);
  EXPECT_NE(readout().find(" f = 82000.000  MHz"), std::string::npos) << readout();
  EXPECT_NE(readout().find("= 5.692"), std::string::npos) << readout();
  EXPECT_NE(readout().find(" пс"), std::string::npos) << readout();
  EXPECT_EQ(unit(), "f,MHz");
  SetFrequencyUnitSetting(TFrequencyUnit::GHz);
  EXPECT_NE(readout().find(" f = 82.000  GHz"), std::string::npos) << readout();
  EXPECT_EQ(unit(), "f,GHz");
  // The frequency numbers in GHz: 78.5, 82, … (10 divisions of 3.5 GHz).
  const TBasePlot::TAxisLabels labels = delay->AxisLabels(TPlotCoordinates::Make(1920, 1080));
  EXPECT_EQ(labels.Numbers.front().Text, "78.5");
  EXPECT_EQ(labels.Numbers[1].Text, "82");
  // Auto: GHz here, MHz for a 500 … 1500 MHz band.
  SetFrequencyUnitSetting(TFrequencyUnit::Auto);
  EXPECT_EQ(unit(), "f,GHz");
  MakeBand(Doc, 500, 1500, 101);
  EXPECT_EQ(Open<TSModulusPlot>()->AxisLabels(TPlotCoordinates::Make(1200, 800)).Unit.Text, "f,MHz");
  SetFrequencyUnitSetting(TFrequencyUnit::MHz);
}

TEST_F(ReadingPlotsTest, DecibelVswrAndGroupDelayKeepEveryDigitOfTheSamples) {
  // Near total reflection |S|² held in single precision changes the fifth
  // digit: −0.038143 dB and a ratio of 455.44 instead of −0.038142 and 455.45.
  const double re = 0.8298261761665344, im = 0.5501312017440796;  // floats as stored
  MakeOnePort(Doc, {re, im}, 50.0f, 3);
  const double modul = std::sqrt(re * re + im * im);
  const QString db = QString::fromStdString(Gcvt(20.0 * std::log10(modul), 5));
  const QString vswr = QString::fromStdString(Gcvt((1.0 + modul) / (1.0 - modul), 5));
  ASSERT_EQ(db, QStringLiteral("-0.038142"));
  ASSERT_EQ(vswr, QStringLiteral("455.45"));
  const auto check = [&](TBasePlot& plot, const QString& text, int column) {
    SCOPED_TRACE(plot.NamePlots);
    plot.MarkerAtFrequency(110.0);
    EXPECT_TRUE(plot.Readout.value(0).contains(QStringLiteral(" = ") + text)) << plot.Readout.value(0).toStdString();
    // The marker table gives the plot's quantity and its own column alike.
    const std::vector<QStringList> cells = MarkerTableCells(plot, *Doc.Data());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].value(2), text);
    EXPECT_EQ(cells[1].value(column), text);
  };
  check(*Open<TSDecibel>(), db, 3);
  check(*Open<TSVswr>(), vswr, 5);

  // A 3.5 ns line read 20 kHz apart at 1 GHz: S21 turns by 0.0252° per line
  // near ±180°, where a phase held in single precision is 8·10⁻⁶° apart.
  auto data = std::make_unique<TData>(4, 50.0f);
  for (int i = 0; i < 21; ++i) {
    const float f = 1000.0f + 0.02f * float(i);
    data->AddFrequency(f, {0.2, 0.1}, 0.0, std::polar(0.9, -2.0 * 3.141592653589793 * f * 1e6 * 3.5e-9), 0.0);
  }
  data->CountFrequency = 21;
  Doc.SetData(std::move(data));
  auto delay = Open<TGroupDelay>();
  const TData& d = *Doc.Data();
  for (unsigned i = 0; i < 21; ++i) {
    const unsigned lo = i == 0 ? 0 : i - 1, hi = i == 20 ? 20 : i + 1;
    // The phase step from line lo to line hi in degrees, from the stored samples in double.
    const double step = std::arg(d.S(2, hi) / d.S(2, lo)) * 180.0 / 3.141592653589793;
    const double tau = -step / (360.0 * (double(d.Mhz(hi)) - double(d.Mhz(lo)))) * 1000.0;
    EXPECT_NEAR(delay->Plots[2].UniquePoints[i].Y, tau, 1e-6 * tau) << i;
    EXPECT_NEAR(delay->MarkerValue(2, int(i)), tau, 1e-9 * tau) << i;
  }
}

TEST_F(ReadingPlotsTest, ScaleDialogSetsTheGroupDelayAperture) {
  MakeBand(Doc, 500, 1500, 101);
  auto delay = Open<TGroupDelay>();
  delay->Plots[0].IsShow = false;
  {
    TScaleDialog dialog(nullptr, delay.get(), delay->ScaleTexts);
    ASSERT_NE(dialog.Field(TScaleField::Aperture), nullptr);
    EXPECT_EQ(dialog.Field(TScaleField::Aperture)->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Field(TScaleField::Aperture)->accessibleName(), QString::fromUtf8("Апертура, точек с каждой стороны"));
    // Not a number of points: refused, the aperture stays.
    dialog.Field(TScaleField::Aperture)->setText(QStringLiteral("0"));
    QTimer::singleShot(0, TestScope(), [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    EXPECT_FALSE(dialog.CanClose());
    EXPECT_EQ(delay->Aperture(), 1);
    dialog.Field(TScaleField::Aperture)->setText(QStringLiteral("3"));
    EXPECT_TRUE(dialog.CanClose());
  }
  EXPECT_EQ(delay->Aperture(), 3);
  EXPECT_FALSE(delay->Plots[0].IsShow);  // the selection stays
  for (const TPoint& p : delay->Plots[2].UniquePoints) EXPECT_NEAR(p.Y, 0.5, 2e-3);
  // Other plots have no aperture field.
  auto modul = Open<TSModulusPlot>();
  TScaleDialog plain(nullptr, modul.get());
  EXPECT_EQ(plain.Field(TScaleField::Aperture), nullptr);
}

}  // namespace
