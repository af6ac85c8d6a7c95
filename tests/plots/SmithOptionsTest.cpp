// The Smith chart's options and magnification in a window: the switches keep
// the marker, the commands follow the chart with the focus, each option shows
// in the picture and in the accessible text, and the wheel, Ctrl + drag, the
// "+" and "-" keys and the middle button change the view with grid, curves
// and marker following.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>

#include "CommandTable.h"
#include "SmithFixture.h"
#include "calc/ReferenceSets.h"
#include "document/Document.h"
#include "plots/SmithChart.h"
#include "ui/Commands.h"

namespace {

using O = TSmithChart::TChartOption;

const QColor kAdmittance(0, 170, 170), kPolar(128, 128, 128), kVswr(255, 140, 0);

class SmithOptionsTest : public TSmithFixture {
 protected:
  // The label-mode marker on S21 of line 5: Γ = 0.5.
  void MarkS21() {
    chart->SetLabelMode();
    chart->ActivePlot = 2;
    chart->ActiveFrequency = 5;
    chart->MoveHandling(TBasePlot::TMove::Stay);
  }
  QPoint Device(std::complex<double> g) const {
    return GammaToDevice(TSmithCoordinates::Make(800, 800, 100), chart->View, g).toPoint();
  }
  void Wheel(QPoint p, int delta) {
    QWheelEvent event(QPointF(p), chart->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.get(), &event);
  }
  void Focus(QEvent::Type type, Qt::FocusReason reason, TSmithChart* to) {
    QFocusEvent event(type, reason);
    QApplication::sendEvent(to, &event);
  }
};

TEST_F(SmithOptionsTest, SwitchesKeepTheMarkerAndAreDescribed) {
  MarkS21();
  const QStringList readout = chart->Readout;
  ASSERT_FALSE(readout.isEmpty());
  EXPECT_EQ(chart->accessibleDescription(), readout.join('\n'));
  for (auto option : {O::AdmittanceGrid, O::Numbers, O::PolarGrid, O::Vswr})
    chart->SetChartOption(option, true);
  EXPECT_TRUE(chart->IsGridY);
  EXPECT_TRUE(chart->IsCaption);
  EXPECT_TRUE(chart->IsPolar);
  EXPECT_TRUE(chart->IsVswr);
  // Unlike the grid and label switches of the plots, these leave the marker and its readout.
  EXPECT_TRUE(chart->MarkerShown);
  EXPECT_EQ(chart->Readout, readout);
  const QStringList lines = chart->accessibleDescription().split('\n');
  ASSERT_EQ(lines.size(), readout.size() + 4);
  EXPECT_EQ(lines.mid(readout.size(), 2),
            QStringList({"Сетка Y", QString::fromUtf8("Полярная сетка: |Γ| 0.2 … 1, лучи через 30°")}));
  EXPECT_TRUE(lines[readout.size() + 2].startsWith("Подписи: 0.2 0.5 1 2 5 +0.2 -0.2"));
  EXPECT_TRUE(lines[readout.size() + 2].endsWith("-90° -60° -30°"));
  EXPECT_EQ(lines.back(), "КСВ = 3");  // |Γ| = 0.5
  // The window's ticks follow its switches.
  EXPECT_TRUE(Commands().IsChecked(CM_GRIDY));
  EXPECT_TRUE(Commands().IsChecked(CM_VSWRCIRCLE));
  for (auto option : {O::AdmittanceGrid, O::Numbers, O::PolarGrid, O::Vswr})
    chart->SetChartOption(option, false);
  EXPECT_EQ(chart->accessibleDescription(), readout.join('\n'));
  EXPECT_FALSE(Commands().IsChecked(CM_GRIDY));
  // The plots' own switches still take the marker away.
  chart->SetGrid(false);
  EXPECT_FALSE(chart->MarkerShown);
}

TEST_F(SmithOptionsTest, CommandsFollowTheChartWithTheFocus) {
  for (int id : {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_WHOLECHART})
    EXPECT_FALSE(Commands().IsEnabled(id)) << id;
  TSmithChart other(nullptr, Doc, QString::fromUtf8("Годограф S"));
  chart->IsGridY = true;
  other.IsPolar = true;
  Focus(QEvent::FocusIn, Qt::OtherFocusReason, chart.get());
  for (int id : {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_WHOLECHART})
    EXPECT_TRUE(Commands().IsEnabled(id)) << id;
  EXPECT_TRUE(Commands().IsChecked(CM_GRIDY));
  EXPECT_FALSE(Commands().IsChecked(CM_POLAR));
  // Opening a menu takes the focus for a moment: the commands stay, and so
  // does the marker's readout when the menu hands the focus back.
  chart->ActivePointLabel = {0, 50};
  chart->MoveHandling(TBasePlot::TMove::Stay);
  Focus(QEvent::FocusOut, Qt::PopupFocusReason, chart.get());
  EXPECT_TRUE(Commands().IsEnabled(CM_GRIDY));
  Focus(QEvent::FocusIn, Qt::PopupFocusReason, chart.get());
  EXPECT_EQ(chart->Readout.size(), 2);
  // A focus coming from elsewhere publishes the window afresh, without the readout.
  Focus(QEvent::FocusIn, Qt::OtherFocusReason, chart.get());
  EXPECT_TRUE(chart->Readout.isEmpty());
  // Each window ticks its own options.
  Focus(QEvent::FocusOut, Qt::OtherFocusReason, chart.get());
  Focus(QEvent::FocusIn, Qt::OtherFocusReason, &other);
  EXPECT_FALSE(Commands().IsChecked(CM_GRIDY));
  EXPECT_TRUE(Commands().IsChecked(CM_POLAR));
  // Another window taking the focus greys them.
  Focus(QEvent::FocusOut, Qt::OtherFocusReason, &other);
  for (int id : {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_WHOLECHART})
    EXPECT_FALSE(Commands().IsEnabled(id)) << id;
}

TEST_F(SmithOptionsTest, EachOptionShowsInThePicture) {
  MarkS21();
  const QImage plain = chart->Render(800, 800);
  const QRect inside(2, 2, 796, 796);  // the grey border left out
  EXPECT_EQ(CountColour(plain, inside, kAdmittance), 0);
  EXPECT_EQ(CountColour(plain, inside, kPolar), 0);
  EXPECT_EQ(CountColour(plain, inside, kVswr), 0);

  // Admittance grid: the circle g = 1 (centre (−50, 0), radius 50) has its
  // bottom at logical (−50, −50), the pixel (200, 599).
  chart->SetChartOption(O::AdmittanceGrid, true);
  QImage image = chart->Render(800, 800);
  Save(image, "smith-grid-y");
  EXPECT_GT(CountColour(image, QRect(196, 597, 9, 5), kAdmittance), 0);
  chart->SetChartOption(O::AdmittanceGrid, false);

  // Polar grid: the circle |Γ| = 0.6 crosses the vertical at (400, 639); the
  // ray of 30° passes Γ = 0.8·(cos 30°, sin 30°) = (0.693, 0.4): pixel (677, 239).
  chart->SetChartOption(O::PolarGrid, true);
  image = chart->Render(800, 800);
  Save(image, "smith-polar");
  EXPECT_GT(CountColour(image, QRect(396, 637, 9, 5), kPolar), 0);
  EXPECT_GT(CountColour(image, QRect(675, 237, 5, 5), kPolar), 0);
  chart->SetChartOption(O::PolarGrid, false);

  // Numbers: "0.2" just above where the circle r = 0.2 crosses the diameter
  // (Γ = −2/3, pixel 133), in the axes colour; and the circle r = 0.5 that
  // the plain grid lacks, its top at Γ = (1/3, 2/3): pixel (533, 132).
  const QRect above(118, 380, 30, 19);
  const int plainRed = CountColour(plain, above, Qt::red);
  chart->SetChartOption(O::Numbers, true);
  image = chart->Render(800, 800);
  Save(image, "smith-captions");
  EXPECT_GT(CountColour(image, above, Qt::red), plainRed + 10);
  EXPECT_EQ(CountColour(plain, QRect(530, 131, 7, 5), Qt::red), 0);
  EXPECT_GT(CountColour(image, QRect(530, 131, 7, 5), Qt::red), 0);
  chart->SetChartOption(O::Numbers, false);

  // Standing wave ratio circle through the marker (|Γ| = 0.5: radius 200
  // pixels), bottom at (400, 599), its value above the top at (400, 199).
  chart->SetChartOption(O::Vswr, true);
  image = chart->Render(800, 800);
  Save(image, "smith-vswr");
  EXPECT_EQ(image.pixelColor(400, 599), kVswr);
  EXPECT_GT(CountColour(image, QRect(370, 180, 60, 19), kVswr), 10);
  // No marker, no circle.
  chart->SetGrid(true);
  EXPECT_EQ(CountColour(chart->Render(800, 800), inside, kVswr), 0);
}

TEST_F(SmithOptionsTest, WheelCtrlDragKeysAndMiddleButtonChangeTheView) {
  // The wheel zooms about the pointer, one notch 1.25 times; Γ = 0.5 stays put.
  const QPoint half = Device({0.5, 0.0});
  Wheel(half, 120);
  EXPECT_DOUBLE_EQ(chart->View.Zoom, 1.25);
  EXPECT_EQ(Device({0.5, 0.0}), half);
  Wheel(half, -120);
  EXPECT_TRUE(chart->View.IsWhole());

  // Ctrl + drag: a rectangle, no marker move; 100 × 100 pixels fill 800 × 800
  // eight times, and its centre (450, 349), up and right of the chart's
  // centre (400, 399), is Γ = 0.125 + j0.125.
  Mouse(QEvent::MouseButtonPress, {400, 399}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  Mouse(QEvent::MouseMove, {500, 299}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(chart->ZoomBand, QRect(QPoint(400, 399), QPoint(500, 299)).normalized());
  Mouse(QEvent::MouseButtonRelease, {500, 299}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  EXPECT_TRUE(chart->ZoomBand.isNull());
  EXPECT_FALSE(chart->MarkerShown);
  EXPECT_TRUE(frame.Lines.empty());
  EXPECT_EQ(chart->View, (TSmithView{8.0, 0.125, 0.125}));

  // The middle button drags the magnified chart: 40 pixels to the left at
  // 32 pixels per 0.01 show 0.0125 further right.
  Mouse(QEvent::MouseButtonPress, {400, 400}, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, {360, 400}, Qt::NoButton, Qt::MiddleButton);
  Mouse(QEvent::MouseButtonRelease, {360, 400}, Qt::MiddleButton, Qt::NoButton);
  EXPECT_NEAR(chart->View.Re, 0.1375, 1e-12);
  EXPECT_NEAR(chart->View.Im, 0.125, 1e-12);
  EXPECT_TRUE(chart->accessibleDescription().contains("Увеличение 8, в центре Γ = 0.1375 + j0.125"));

  // "+" and "-" about the centre; "Весь годограф" back to the whole chart.
  Key(Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(chart->View.Zoom, 10.0);
  Key(Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(chart->View.Zoom, 8.0);
  chart->WholeChart();
  EXPECT_TRUE(chart->View.IsWhole());
  Key(Qt::Key_Minus);
  EXPECT_TRUE(chart->View.IsWhole());

  // A plain or Shift drag still moves the marker.
  Mouse(QEvent::MouseButtonPress, {600, 400}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(chart->ActivePointLabel, QPoint(50, 0));
  EXPECT_TRUE(chart->View.IsWhole());
}

TEST_F(SmithOptionsTest, GridCurvesAndMarkerFollowTheMagnification) {
  // Zoom 8 about Γ = 0.5: 3200 pixels per unit of Γ.
  chart->View = {8.0, 0.5, 0.0};
  // The level marker is placed and read at full precision: 40 pixels right of
  // the centre is Γ = 0.5125 (the whole chart reads only hundredths).
  Mouse(QEvent::MouseButtonPress, {440, 399}, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, {440, 399}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(chart->ExactLevelPoint, QPointF(51.25, 0.0));
  EXPECT_EQ(chart->ActivePointLabel, QPoint(51, 0));
  EXPECT_EQ(chart->Readout[0], " |S| = 0.5125  ");
  // A key moves the same distance on the screen as on the whole chart: 10/8 units.
  Key(Qt::Key_Right);
  EXPECT_EQ(chart->ExactLevelPoint, QPointF(52.5, 0.0));

  MarkS21();  // Γ = 0.5, now at the centre of the window
  const QImage image = chart->Render(800, 800);
  Save(image, "smith-zoomed");
  // The label box (3 units, 12 pixels each way) inverts the green curve under it.
  EXPECT_EQ(image.pixelColor(405, 399), QColor(Qt::magenta));
  // S21 at Γ = 0.55 runs through (560, 399); S11 = 0.5 + j0.5 is out of view.
  EXPECT_EQ(image.pixelColor(560, 399), QColor(Qt::green));
  // The exact circle r = 2 (centre 2/3, radius 1/3) has its top at
  // Γ = (2/3, 1/3): far above the window at zoom 8, so at zoom 2 instead:
  // (400 + 800/6, 399 − 800/3) = (533, 132).
  chart->View = {2.0, 0.5, 0.0};
  EXPECT_GT(CountColour(chart->Render(800, 800), QRect(531, 131, 5, 5), Qt::red), 0);

  // A reference data set is magnified with the chart: its S21 = 0.1·i + j0.01
  // runs 0.01 above the axis, 32 pixels at zoom 8 (4 on the whole chart).
  auto reference = std::make_unique<TData>(*Doc.Data());
  for (TComplexPoint& s : reference->Matrix[2]) s.imag(0.01f);
  Doc.References().emplace_back("reference.dev", std::move(reference));
  chart->View = {8.0, 0.5, 0.0};
  const QImage compared = chart->Render(800, 800);
  Doc.References().clear();
  Save(compared, "smith-zoomed-reference");
  EXPECT_GT(CountColour(compared, QRect(420, 367, 140, 1), Qt::green), 20);
  EXPECT_EQ(CountColour(compared, QRect(420, 395, 140, 1), Qt::green), 0);
}

}  // namespace
