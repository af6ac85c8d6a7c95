// Trace maths on a frequency plot of S: "Разность с опорой" and "Отношение к
// опорной" draw, for each shown element, the data against the first compared
// data set (calc/TraceMaths.h): the plot's own quantity of S − S_ref or of
// S / S_ref, the reference interpolated onto the data's lines and without a
// value outside its band. On the |S| dB plot both modes show the difference
// of the dB values (the dB of the ratio). The markers, the legend and the
// marker table read the same values; the references' own dashed curves are
// left out meanwhile (they are in other units), their legend stays. Turning
// the mode off, or removing the comparison, restores the plain curves.
#pragma once

#include <QString>

#include "calc/TraceMaths.h"

class QWidget;
class TBasePlot;
class TFrequencyPlot;

// Whether trace maths applies to `plot`: a frequency plot of S other than
// the standing-wave ratio (a quantity of S alone), with a data set compared.
bool TraceApplies(const TBasePlot& plot);
// The mode `plot` shows (Plain for plots it does not apply to).
TTraceMode TraceModeOf(const TBasePlot& plot);
// Switches the mode; the series are built again (the plot selection stays)
// and the value axis is fitted to them. False, with `reason` set when there
// is one to tell, when the mode cannot be shown (nothing changes then).
bool SetTraceMode(TBasePlot& plot, TTraceMode mode, QString& reason);
// After the compared data sets changed: a plot in a trace mode follows the
// first of them, or shows the plain curves again when none is left.
void ReferencesChangedForTrace(TBasePlot& plot);
// Enables and ticks the two commands for the window gaining the focus.
void SetTraceCommands(const TBasePlot& plot);

// Before the plot builds its own series: while it shows a trace mode, its
// trace data set is made again from the document's data set and the first
// reference (shared with every window showing the same); with none to make,
// the plot shows the plain curves again.
void RefreshTraceSet(TFrequencyPlot& plot);
