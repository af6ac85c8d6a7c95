// The plots' remembered setting "Автомасштаб при открытии" (off until the
// user switches it on), kept with the program's other settings.
#pragma once

bool AutoScaleOnOpen();
void SetAutoScaleOnOpen(bool on);
// "Сглаживание": curves antialiased from exact positions (on until the user
// switches it off for the plain pixel look).
bool Smoothing();
void SetSmoothing(bool on);
