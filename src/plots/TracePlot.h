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

#include <memory>

#include "calc/TraceMaths.h"

class QWidget;
class TBasePlot;
class TData;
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

// While alive, the current data set is the plot's trace data set (when it
// shows one), so that the plot's own series building reads it. With
// `rebuild` the trace data set is first made again from the current data
// set and the first reference.
class TTraceScope {
 public:
  TTraceScope(TFrequencyPlot& plot, bool rebuild);
  ~TTraceScope();
  TTraceScope(const TTraceScope&) = delete;
  TTraceScope& operator=(const TTraceScope&) = delete;

 private:
  std::unique_ptr<TData> Current;  // the current data set meanwhile
  bool Swapped = false;
};

// While alive, trace maths rests: the plot builds and reads the series of
// the compared data sets (swapped in as the current data set) as they are.
class TTracePause {
 public:
  TTracePause();
  ~TTracePause();
  TTracePause(const TTracePause&) = delete;
  TTracePause& operator=(const TTracePause&) = delete;
};
