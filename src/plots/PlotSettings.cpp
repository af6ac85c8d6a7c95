#include "plots/PlotSettings.h"

#include <QSettings>

namespace {
const char* const kAutoScaleOnOpen = "plots/autoScaleOnOpen";
}  // namespace

bool AutoScaleOnOpen() { return QSettings().value(QLatin1String(kAutoScaleOnOpen), false).toBool(); }

void SetAutoScaleOnOpen(bool on) { QSettings().setValue(QLatin1String(kAutoScaleOnOpen), on); }
