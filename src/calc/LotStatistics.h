// Statistics over a lot of units: at each frequency line, the mean, the
// standard deviation, the least and the greatest of one quantity over the
// units, and the yield of a lot judged against limit lines.
//
// Conventions:
// - The statistics are of the quantity's values as the plots show them: the
//   mean of |S| in dB is the mean of the units' dB values (not the dB of the
//   mean |S| nor of |mean S|, which differ), the mean of a phase the mean of
//   the degrees.
// - σ is the sample standard deviation (divisor n − 1, n the units with a
//   value at the line); with one such unit it is NaN.
// - A NaN value (a group delay where a unit has none) leaves that unit out
//   of the line's figures; an infinite one (|S| = 0 in dB) takes part, so the
//   mean and min or max become infinite and σ NaN: nothing is hidden.
// - A line where no unit has a value has NaN everywhere and Count 0.
#pragma once

#include <cstddef>
#include <vector>

struct TLineStatistics {
  std::vector<double> Mean, Sigma, Min, Max;
  std::vector<std::size_t> Count;  // units with a value, per line
};

// The statistics of `units` (each a list of values index-aligned with the
// lines; all of `lines` entries) line by line.
TLineStatistics LineStatistics(const std::vector<const std::vector<double>*>& units, std::size_t lines);

// The share of passing units in per cent (100 · passed / judged); NaN when
// no unit was judged.
double YieldPercent(std::size_t passed, std::size_t judged);
