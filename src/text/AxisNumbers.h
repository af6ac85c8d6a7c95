// Texts of the numbers along a plot axis.
#pragma once

#include <string>
#include <vector>

// One value with `digits` significant digits: fixed notation for magnitudes
// from 10⁻⁴ up to below 10⁷ with trailing zeros dropped (1000, 1100, 0.05),
// otherwise exponential as gcvt writes it. A value within `zero` of 0 (the
// rounding left over from summing grid steps) reads "0".
std::string AxisNumber(double value, int digits, double zero = 0.0);

// The numbers of the grid lines of one axis (values in order, `step` apart):
// the fewest significant digits, at least 3 and at most 7, that keep every
// two neighbouring texts distinct and read each value to a thousandth of a
// step. Ranges that 3 digits already tell apart
// read as gcvt with 3 digits would write them, except that whole numbers from
// 1000 up stay in fixed notation instead of "1e+03", "1.1e+03".
std::vector<std::string> AxisNumbers(const std::vector<double>& values, double step);
