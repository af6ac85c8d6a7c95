// The colours and sizes of what a plot writes over its background: element
// labels, marker flags, legends and readouts stay readable whatever
// background and axis colours the user chose, and grow with the picture.
#pragma once

#include <QColor>
#include <QFont>

// Relative luminance of a colour, 0 (black) … 1 (white): the sRGB channels
// made linear and weighted 0.2126, 0.7152, 0.0722.
double Luminance(const QColor& c);
// Contrast ratio of two colours, 1 (the same) … 21 (black and white):
// (L₁ + 0.05) / (L₂ + 0.05) with L₁ the lighter.
double Contrast(const QColor& a, const QColor& b);
// What a text or flag meant to be drawn in `wanted` is drawn in over
// `background`: `wanted` itself where it stands out (contrast at least 3, as
// for large text), otherwise the axis colour where that does, otherwise black
// on a light background and white on a dark one.
QColor ReadableColour(const QColor& wanted, const QColor& background, const QColor& axes);

// The font of legends, readouts and the chart's grid numbers in a picture of
// w × h pixels: the height of the axis numbers of the frequency plots (12·b
// logical units, held at one grid step) of a picture min(w, h) high, at
// `scale`, never under 9 pixels, in the program's plain face.
QFont TextFont(int w, int h, double scale = 1.0);
// The scales used: readouts, legends and marker flags; the chart's grid numbers.
inline constexpr double kLegendScale = 0.45;
inline constexpr double kGridNumberScale = 0.4;
