#include "plots/TracePlot.h"

#include <utility>

#include "CommandTable.h"
#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "plots/FrequencyPlots.h"
#include "text/Translate.h"
#include "ui/Commands.h"

namespace {

using K = TFrequencyPlotKind;

int Paused = 0;

TFrequencyPlot* FrequencyPlot(TBasePlot& plot) { return qobject_cast<TFrequencyPlot*>(&plot); }
const TFrequencyPlot* FrequencyPlot(const TBasePlot& plot) { return qobject_cast<const TFrequencyPlot*>(&plot); }

bool QuantityOfS(const TFrequencyPlot& plot) {
  return plot.Kind().Matrix == K::S && plot.Kind().Quantity != K::Vswr;
}

// The data set of the series: a plot in dB shows the ratio in both modes,
// whose dB are the difference of the dB values.
TTraceMode SeriesMode(const TFrequencyPlot& plot) {
  return plot.Kind().Quantity == K::Decibel ? TTraceMode::Ratio : plot.Trace;
}

// The quantity's name in the readouts, legend and marker table.
std::string TraceName(const TFrequencyPlot& plot) {
  const bool ratio = plot.Trace == TTraceMode::Ratio;
  const char* s = Tr(ratio ? N_("S / Sоп") : N_("S − Sоп"));
  switch (plot.Kind().Quantity) {
    case K::Modul: return std::string("| ") + s + " |";
    case K::Decibel: return Tr(ratio ? N_("| S / Sоп |") : N_("| S | − | Sоп |"));
    case K::Fase:
    case K::Unwrapped: return std::string("arg (") + s + ")";
    case K::Real: return std::string("Real (") + s + ")";
    case K::Image: return std::string("Image (") + s + ")";
    case K::GroupDelay: return std::string("τ (") + s + ")";
    default: return Tr(plot.Kind().NamePlots);
  }
}

// The trace data set of `plot` from the current data set and the first
// reference; null (with `reason`) where there is none.
std::unique_ptr<TData> MakeTraceSet(const TFrequencyPlot& plot, std::string& reason) {
  if (!MainData || References.empty()) return nullptr;
  TReferenceSet& reference = References.front();
  return TraceData(*MainData, *reference.ShownAt(MainData->Rg), SeriesMode(plot), reference.Name, reason);
}

// The series again from the data, keeping which elements are shown.
void Rebuild(TFrequencyPlot& plot) {
  std::vector<std::int16_t> shown;
  for (const TPlot& series : plot.Plots) shown.push_back(series.IsShow);
  plot.ForgetReferenceSeries();
  plot.Plots.clear();
  plot.AddPlot();
  for (std::size_t n = 0; n < plot.Plots.size() && n < shown.size(); ++n) plot.Plots[n].IsShow = shown[n];
}

}  // namespace

TTracePause::TTracePause() { ++Paused; }
TTracePause::~TTracePause() { --Paused; }

bool TraceApplies(const TBasePlot& plot) {
  const TFrequencyPlot* frequency = FrequencyPlot(plot);
  return frequency && QuantityOfS(*frequency) && !References.empty() && MainData;
}

TTraceMode TraceModeOf(const TBasePlot& plot) {
  const TFrequencyPlot* frequency = FrequencyPlot(plot);
  return frequency && !Paused ? frequency->Trace : TTraceMode::Plain;
}

bool SetTraceMode(TBasePlot& plot, TTraceMode mode, QString& reason) {
  TFrequencyPlot* frequency = FrequencyPlot(plot);
  if (!frequency || (mode != TTraceMode::Plain && !TraceApplies(plot))) return false;
  const TTraceMode before = frequency->Trace;
  frequency->Trace = mode;
  if (mode != TTraceMode::Plain) {
    std::string why;
    if (!MakeTraceSet(*frequency, why)) {
      frequency->Trace = before;
      reason = QString::fromStdString(why);
      return false;
    }
  }
  frequency->NamePlots = mode == TTraceMode::Plain ? Tr(frequency->Kind().NamePlots) : TraceName(*frequency);
  Rebuild(*frequency);
  // The values are of another size now: the axis is fitted to them.
  if (!frequency->AutoScale()) frequency->ReferencesChanged();
  SetTraceCommands(plot);
  return true;
}

void ReferencesChangedForTrace(TBasePlot& plot) {
  TFrequencyPlot* frequency = FrequencyPlot(plot);
  if (!frequency || frequency->Trace == TTraceMode::Plain) return;
  QString reason;
  if (References.empty() || !SetTraceMode(plot, frequency->Trace, reason)) SetTraceMode(plot, TTraceMode::Plain, reason);
}

void SetTraceCommands(const TBasePlot& plot) {
  TCommands& commands = Commands();
  const bool applies = TraceApplies(plot);
  const TTraceMode mode = TraceModeOf(plot);
  commands.Enable(CM_TRACEDIFF, applies);
  commands.Enable(CM_TRACERATIO, applies);
  commands.Check(CM_TRACEDIFF, mode == TTraceMode::Difference);
  commands.Check(CM_TRACERATIO, mode == TTraceMode::Ratio);
}

TTraceScope::TTraceScope(TFrequencyPlot& plot, bool rebuild) {
  if (Paused || plot.Trace == TTraceMode::Plain) return;
  if (rebuild) {
    std::string reason;
    plot.TraceSet = MakeTraceSet(plot, reason);
    if (!plot.TraceSet) {
      // No reference left to compare with: the plain curves.
      plot.Trace = TTraceMode::Plain;
      plot.NamePlots = Tr(plot.Kind().NamePlots);
      return;
    }
  }
  if (!plot.TraceSet) return;
  std::swap(MainData, plot.TraceSet);
  Swapped = &plot.TraceSet;
}

TTraceScope::~TTraceScope() {
  if (Swapped) std::swap(MainData, *Swapped);
}
