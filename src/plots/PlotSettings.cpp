/*
 * Reads and writes the plot switches and the frequency unit through Settings, with a default when
 * nothing is stored. The classic look and the unit are read once into function statics, and their
 * setters update that cache and the stored value together.
 */
#include "plots/PlotSettings.h"

#include "ui/Settings.h"

bool AutoScaleOnOpen() { return Settings::Flag(SettingKey::PlotAutoScale).value_or(false); }

void SetAutoScaleOnOpen(bool on) { Settings::SetFlag(SettingKey::PlotAutoScale, on); }

bool Smoothing() { return Settings::Flag(SettingKey::PlotSmoothing).value_or(true); }

void SetSmoothing(bool on) { Settings::SetFlag(SettingKey::PlotSmoothing, on); }
namespace {
// Read once: every plot made asks.
bool& ClassicCache() {
  // Read on the first call only; later calls return the cached value.
  static bool classic = Settings::Flag(SettingKey::PlotClassic).value_or(false);
  return classic;
}
}  // namespace

bool ClassicLook() { return ClassicCache(); }

void SetClassicLook(bool on) {
  // The cache changes first, so the next ClassicLook call already returns the new value.
  ClassicCache() = on;
  Settings::SetFlag(SettingKey::PlotClassic, on);
}

namespace {
// Read once: every paint and readout asks.
int& UnitCache() {
  static int unit = Settings::Number(SettingKey::FrequencyUnit, 0, 2).value_or(0);
  return unit;
}
}  // namespace

TFrequencyUnit FrequencyUnitSetting() { return static_cast<TFrequencyUnit>(UnitCache()); }

void SetFrequencyUnitSetting(TFrequencyUnit unit) {
  UnitCache() = static_cast<int>(unit);
  Settings::SetNumber(SettingKey::FrequencyUnit, static_cast<int>(unit));
}
