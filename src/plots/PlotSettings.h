// The plots' remembered settings, kept with the program's other settings:
// "Автомасштаб при открытии" (off until the user switches it on) and the
// frequency unit.
#pragma once

#include "text/FrequencyUnits.h"

bool AutoScaleOnOpen();
void SetAutoScaleOnOpen(bool on);
// "Сглаживание": curves antialiased from exact positions (on until the user
// switches it off for the plain pixel look).
bool Smoothing();
void SetSmoothing(bool on);

// "Классический вид": axes divided evenly with numbers starting at their
// grid line and a white box on every data point that stands apart (off
// until the user switches it on: round ticks, numbers centred under them,
// points marked in the curve's colour where they stand well apart).
bool ClassicLook();
void SetClassicLook(bool on);

// "Единицы частоты": the unit the plots, readouts, legends, the marker table
// and the scale dialog show frequencies in (MHz until the user picks another).
TFrequencyUnit FrequencyUnitSetting();
void SetFrequencyUnitSetting(TFrequencyUnit unit);
