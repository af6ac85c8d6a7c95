// Texts and layout of the table window, as plain functions of the data set:
// the header over the matrix list, the frequency row and the matrix row of
// one frequency line, and the placement of the four controls.
#pragma once

#include <string>

#include "calc/ViewValues.h"
#include "data/Data.h"
#include "text/Format.h"

// Header of the matrix list: two headers per element ("|S%d.%d|" and
// "arg(S%d.%d)", "Re[Z%d.%d]" and "Im[Z%d.%d]", or "Re[Y%d.%d]" and
// "Im[Y%d.%d]"), each widened to the reference width; the A view has
// "Re[A]", "Im[A]" … "Re[D]", "Im[D]" (the chain matrix of a two-port).
std::string CaptionText(unsigned countPlots, unsigned modeView, const TTextMeasure& measure);
// Frequency list row of line i: frequency (MHz) and КБВ, "%-2.2f      %-1.2f".
std::string FrequencyRowText(const TData& data, unsigned i);
// The line whose frequency row is longest (most characters; the first such line).
unsigned WidestFrequencyRow(const TData& data);
// Matrix list row of line i: " " and one FormatNumber cell per value; S view
// |S| and arg S of each element, Z view Re and Im of Z (ohms), Y view Re and
// Im of Y (siemens); the two-port formulas only when CountPlots is 4; A view
// Re and Im of A, B (ohms), C (siemens) and D, zeros where S21 = 0.
std::string TableRowText(const TData& data, unsigned i, unsigned modeView, const TTextMeasure& measure);

struct TRect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool operator==(const TRect&) const = default;
};

struct TTableLayout {
  TRect FixedHeader;   // " F,МГц   КБВ       "
  TRect Caption;       // scrolling header over the matrix list
  TRect FrequencyBox;  // frequency list
  TRect TableBox;      // matrix list
};

// Placement of the controls in a client area of `width` × `height` pixels.
// h = header client height + 2; the headers are h high, the frequency list
// `frequenceWidth` wide (110 pixels unless its rows need more); the frequency list is `scrollBarHeight` shorter than the matrix
// list so that its last row lines up with the matrix list's last row above
// that list's horizontal scroll bar.
TTableLayout TableLayout(int headerClientHeight, int width, int height, int scrollBarHeight = 16,
                         int frequenceWidth = 110);
