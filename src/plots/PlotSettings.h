// The plots' remembered setting "Автомасштаб при открытии", kept with
// QSettings under "plots/autoScaleOnOpen" (off until the user switches it on).
#pragma once

bool AutoScaleOnOpen();
void SetAutoScaleOnOpen(bool on);
