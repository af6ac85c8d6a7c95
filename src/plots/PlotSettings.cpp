#include "plots/PlotSettings.h"

#include "ui/Settings.h"

bool AutoScaleOnOpen() { return Settings::Flag(SettingKey::PlotAutoScale).value_or(false); }

void SetAutoScaleOnOpen(bool on) { Settings::SetFlag(SettingKey::PlotAutoScale, on); }

bool Smoothing() { return Settings::Flag(SettingKey::PlotSmoothing).value_or(true); }

void SetSmoothing(bool on) { Settings::SetFlag(SettingKey::PlotSmoothing, on); }
