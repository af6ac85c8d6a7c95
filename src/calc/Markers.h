// Measuring with markers on a computed curve: the data point nearest a
// frequency, the value between two data points, peaks and valleys inside a
// frequency window, and the values of a marker read relative to another.
// Plain arithmetic on the points of one series; no window is needed.
#pragma once

#include <cstddef>
#include <vector>

#include "data/Data.h"
#include "data/PlotSeries.h"

// The most markers one plot window holds (marker 1 included).
constexpr int kMaxMarkers = 8;

// Index of the point whose frequency X is nearest to `f` (frequencies in
// ascending order, equal ones allowed); a frequency beyond either end gives
// that end, a tie the lower point (of equal frequencies the first). −1 for an
// empty series or a frequency that is not a number. A binary search.
int NearestPoint(const TPointArray& points, double f);
// The same on the line frequencies of a data set (hertz, non-decreasing) for
// a frequency `mhz` in MHz, as markers keep theirs.
int NearestFrequency(const std::vector<double>& hertz, double mhz);

// The value linearly interpolated at frequency `f` between the two data
// points around it (their own value at a data frequency); NaN outside the
// data, where a neighbour has no value, or for an empty series.
double InterpolateAt(const TPointArray& points, double f);

// The points begin … begin + count − 1 of a series (the frequency window),
// limited to the series.
struct TPointWindow {
  std::size_t Begin = 0;
  std::size_t Count = 0;
};

// Index of the largest (`maximum`) or smallest finite value inside the
// window, the first of equal ones; −1 when the window holds none.
int PeakIndex(const TPointArray& points, TPointWindow window, bool maximum);

// The next peak after the one at `current`: among the local maxima of the
// window (a point above its neighbours inside the window, a flat top counted
// once at its first point), the highest one lower than the value at
// `current`; for `maximum` false the same with valleys, the lowest one
// higher. −1 when there is none.
int NextPeakIndex(const TPointArray& points, TPointWindow window, int current, bool maximum);

// A marker read relative to a reference marker: frequency and value
// differences. The difference of two values in dB is itself in dB, so one
// rule serves every plot; a missing value gives NaN.
struct TDelta {
  double Frequencies = 0.0;
  double Value = 0.0;
};
TDelta DeltaOf(const TPoint& marker, const TPoint& reference);
