// Measuring functions of a plot window's markers, read off the curves
// whenever they are shown, so that they follow the markers and every new
// data set (renormalisation, a refresh from the calculation server, undo):
// - "Полоса по уровню ...": on a plot in dB, from the marker that was active
//   when it was asked for (named in the box; further markers added or made
//   active later leave it there) the first crossings N dB below it on each
//   side (above it where the marker sits in a notch), by linear interpolation
//   between lines
//   (calc/BandMeasure.h), drawn as two flags joined by a dashed line at the
//   level searched, with the lower and upper frequency, the bandwidth, both
//   centres, the loaded Q (of the geometric centre) and the loss there;
// - "Неравномерность в полосе": the peak-to-peak of the active marker's
//   curve between the two markers of a delta reading: the active marker and
//   marker 1 (while marker 1 is active, the further marker with the highest
//   number), drawn as two lines at the largest and smallest value.
// Their lines follow the marker legend in the picture, in the accessible
// description and in the marker table and its copy.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "calc/BandMeasure.h"

class QPainter;
class TBasePlot;

// Which functions a plot window shows.
struct TMarkerFunctions {
  bool Band = false;
  double BandLevel = 3.0;  // N, dB
  int BandMarker = 1;      // the number of the marker the band is measured from
  bool Ripple = false;
  bool Any() const { return Band || Ripple; }
};

// The bandwidth read from marker `Marker` (Functions.BandMarker). `Applies`
// is false on a plot that is not in dB; `Exists` false once that marker has
// been removed; `OnCurve` false while it stands on no data point (marker 1 as
// a level crosshair).
struct TBandReading {
  bool Applies = false;
  int Marker = 1;
  bool Exists = false;
  bool OnCurve = false;
  int Plot = 0;
  TBandResult Result;
};
TBandReading BandReading(const TBasePlot& plot);

// The ripple between the two markers; `Markers` false while there are not
// two markers on data points.
struct TRippleReading {
  bool Markers = false;
  int Plot = 0;
  int From = 1, To = 2;    // marker numbers
  double FromF = 0.0, ToF = 0.0;  // their frequencies, MHz
  TRippleResult Result;
};
TRippleReading RippleReading(const TBasePlot& plot);

// A window's readings kept with the figures they were worked out from (the
// data, the curve, the markers' lines, the level): read again while those
// stay the same, worked out afresh once any of them changes.
template <class T>
struct TKeptReading {
  bool Made = false;
  std::vector<double> From;
  T Reading;
};
struct TKeptFunctions {
  TKeptReading<TBandReading> Band;
  TKeptReading<TRippleReading> Ripple;
};

// The figures as name and value, one per row of the marker table; a heading
// names a function (and its level) before its figures.
struct TFunctionItem {
  QString Name;
  QString Value;
  bool Heading = false;
};
std::vector<TFunctionItem> MarkerFunctionItems(const TBasePlot& plot);
// The readout lines under the marker legend (and in the accessible description).
QStringList MarkerFunctionLines(const TBasePlot& plot);
// Flags and lines of the functions in a picture of w × h pixels.
void PaintMarkerFunctions(const TBasePlot& plot, QPainter& dc, int w, int h);

// Whether the band search and the ripple apply to this window (enabling of
// their commands): the band only on a plot in dB, both only on plots
// against frequency.
bool BandApplies(const TBasePlot& plot);
bool RippleApplies(const TBasePlot& plot);
// Enables and ticks the two commands for the window gaining the focus.
void SetMarkerFunctionCommands(const TBasePlot& plot);
