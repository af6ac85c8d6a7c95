// "Временная область": the gate's notch choice and its limits typed in metres
// (by the velocity factor and the element's reflection rule) while the times
// stay what the plot keeps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>

#include "dialogs/TimeDomainDialog.h"

TEST(TimeDomainDialog, TheNotchChoiceIsReadAndGivenBack) {
  TTimePlotOptions options;
  options.GateOn = true;
  TTimeDomainDialog plain(nullptr, options, 1);
  EXPECT_FALSE(plain.NotchBox->isChecked());
  EXPECT_TRUE(plain.NotchBox->isEnabled());
  EXPECT_FALSE(plain.Options().Gate.Notch);
  plain.NotchBox->setChecked(true);
  EXPECT_TRUE(plain.Options().Gate.Notch);
  options.Gate.Notch = true;
  TTimeDomainDialog notch(nullptr, options, 1);
  EXPECT_TRUE(notch.NotchBox->isChecked());
  EXPECT_FALSE(notch.NotchBox->accessibleName().isEmpty());
  notch.GateBox->setChecked(false);
  EXPECT_FALSE(notch.NotchBox->isEnabled());
}

TEST(TimeDomainDialog, GateLimitsTypedInMetresAreKeptInSeconds) {
  TTimePlotOptions options;
  options.GateOn = true;
  options.Transform.VelocityFactor = 0.5;
  options.Gate = {1e-9, 3e-9};
  TTimeDomainDialog dialog(nullptr, options, 4);
  const double c = 299'792'458.0;
  const double reflection = 0.5 * 0.5 * c, transmission = 0.5 * c;  // m per s
  EXPECT_DOUBLE_EQ(dialog.StartBox->value(), 1.0);  // ns
  dialog.GateUnitBox->setCurrentIndex(1);
  // S11 there and back: vf·c·t/2.
  EXPECT_NEAR(dialog.StartBox->value(), 1e-9 * reflection, 1e-6);
  EXPECT_NEAR(dialog.StopBox->value(), 3e-9 * reflection, 1e-6);
  EXPECT_NEAR(dialog.SpanBox->value(), 2e-9 * reflection, 1e-6);
  EXPECT_TRUE(dialog.StartBox->accessibleName().endsWith(QStringLiteral(", м")));
  dialog.StartBox->setValue(0.3);
  dialog.StopBox->setValue(0.6);
  EXPECT_NEAR(dialog.CentreBox->value(), 0.45, 1e-9);
  TTimePlotOptions chosen = dialog.Options();
  EXPECT_NEAR(chosen.Gate.Start, 0.3 / reflection, 1e-15);
  EXPECT_NEAR(chosen.Gate.Stop, 0.6 / reflection, 1e-15);
  // S21 goes one way: the same times read twice the distance.
  dialog.ElementBox->setCurrentIndex(2);
  EXPECT_NEAR(dialog.StartBox->value(), 0.3 / reflection * transmission, 1e-6);
  EXPECT_NEAR(dialog.Options().Gate.Start, chosen.Gate.Start, 1e-13);
  // Another velocity factor: again the times stay.
  dialog.VelocityBox->setValue(0.25);
  EXPECT_NEAR(dialog.StartBox->value(), chosen.Gate.Start * 0.25 * c, 1e-6);
  EXPECT_NEAR(dialog.Options().Gate.Stop, chosen.Gate.Stop, 1e-13);
  // Back to time: nanoseconds.
  dialog.GateUnitBox->setCurrentIndex(0);
  EXPECT_NEAR(dialog.StartBox->value(), chosen.Gate.Start * 1e9, 1e-4);
  EXPECT_TRUE(dialog.StartBox->accessibleName().endsWith(QStringLiteral(", нс")));
}
