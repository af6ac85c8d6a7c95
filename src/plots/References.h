// The reference data sets in a plot window: each drawn with a dashed pen in
// the element colours (one dash style per reference), converted to the
// current data set's reference resistance, with a legend naming the files.
#pragma once

#include <QRect>
#include <QString>
#include <Qt>
#include <vector>

#include "data/PlotSeries.h"

class QPainter;
class TBasePlot;
class TData;
struct TReferenceSet;

// Dash style of reference k (0 … 3).
Qt::PenStyle ReferenceDash(std::size_t k);

// The series `plot` draws for `reference`, built by the plot's own AddSeries
// from the reference renormalised to the current Rg, so that every plot kind
// computes its quantity for a reference exactly as for the current data set.
std::vector<TPlot> ReferenceSeries(TBasePlot& plot, TReferenceSet& reference);

// Whether a reference is compared in element j: 1.1 always, the others only
// when the reference and the current data set `data` are both two-ports.
bool ReferenceHasElement(const TData* data, const TReferenceSet& reference, std::size_t j);

// Whether series j of a reference is drawn: the reference is compared in that
// element, and the current data set shows it (its series is not hidden).
bool ReferenceElementShown(const TBasePlot& plot, const TReferenceSet& reference, std::size_t j);

// The plot's quantity of every series of `series` (as ReferenceSeries built
// them from `reference`) at data point i, read as the plot reads its own
// markers (NaN where a series has no such point).
std::vector<double> ReferenceMarkerValues(const TBasePlot& plot, TReferenceSet& reference,
                                          const std::vector<TPlot>& series, int i);
// The same read off the reference's line i alone (TBasePlot::ValueAtPoint)
// for the plot's `count` series; empty where the plot needs its series.
std::vector<double> ReferencePointValues(const TBasePlot& plot, TReferenceSet& reference, std::size_t count, int i);

// Where the legend of `references` goes in a picture of w × h pixels (its
// top-right corner); empty without references.
QRect ReferenceLegendBox(const std::vector<TReferenceSet>& references, int w, int h);

// Draws every reference's curves (under the current data set's) and the legend.
void PaintReferences(TBasePlot& plot, QPainter& dc, int w, int h);

// The legend as text, for readers that cannot see it; empty without references.
QString ReferenceLegendText(const std::vector<TReferenceSet>& references);
