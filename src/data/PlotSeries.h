// The computed curves of a plot window: one record per matrix element.
#pragma once

#include <cstdint>
#include <vector>

// One point of a curve: X the frequency in MHz (or Re Γ on the Smith chart),
// Y the plotted value (or Im Γ). X is a double: neighbouring lines of a fine
// sweep far up in frequency stay apart (float MHz steps by 977 Hz at 10 GHz).
struct TPoint {
  double X = 0.0;
  float Y = 0.0f;
  bool operator==(const TPoint&) const = default;
};

using TPointArray = std::vector<TPoint>;

// One curve: element (RowIndex, ColumnIndex), colour 0x00BBGGRR, shown flag and points.
struct TPlot {
  bool IsShow = true;
  std::uint16_t RowIndex = 0;
  std::uint16_t ColumnIndex = 0;
  std::uint32_t PlotColor = 0;  // black
  TPointArray UniquePoints;
  // Two records are equal when they describe the same element.
  bool operator==(const TPlot& other) const {
    return RowIndex == other.RowIndex && ColumnIndex == other.ColumnIndex;
  }
};

// Platform colour values: red in the lowest byte, then green, then blue.
constexpr std::uint32_t RGB(unsigned r, unsigned g, unsigned b) {
  return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}
