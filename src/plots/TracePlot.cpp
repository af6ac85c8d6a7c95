#include "plots/TracePlot.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CommandTable.h"
#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"
#include "text/Translate.h"
#include "ui/Commands.h"

namespace {

using K = TFrequencyPlotKind;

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
    case K::Modulus: return std::string("| ") + s + " |";
    case K::Decibel: return Tr(ratio ? N_("| S / Sоп |") : N_("| S | − | Sоп |"));
    case K::Phase:
    case K::Unwrapped: return std::string("arg (") + s + ")";
    case K::Real: return std::string("Real (") + s + ")";
    case K::Imaginary: return std::string("Image (") + s + ")";
    case K::GroupDelay: return std::string("τ (") + s + ")";
    default: return Tr(plot.Kind().NamePlots);
  }
}

// A hash of every bit of a data set's lines and its reference resistance.
std::uint64_t DataHash(const TData& data) {
  std::uint64_t h = 0x9E3779B97F4A7C15u ^ data.CountPlots;
  const auto mix = [&h](const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t k = 0;
    for (; k + 8 <= size; k += 8) {
      std::uint64_t v;
      std::memcpy(&v, p + k, 8);
      h = (h ^ v) * 0xBF58476D1CE4E5B9u;
      h ^= h >> 31;
    }
    for (; k < size; ++k) h = (h ^ p[k]) * 0x100000001B3u;
    h = (h ^ size) * 0x94D049BB133111EBu;
  };
  mix(&data.Rg, sizeof data.Rg);
  mix(data.Frequencies.data(), data.Frequencies.size() * sizeof(double));
  for (const auto& list : data.Matrix) mix(list.data(), list.size() * sizeof(TComplexPoint));
  return h;
}

// The trace data sets in use, each made once for every window that shows
// the same current data against the same reference in the same way (the
// windows hold them; an entry lapses with its last window).
struct TSharedTrace {
  const TData* Main = nullptr;
  std::uint64_t MainHash = 0;
  const TData* Reference = nullptr;  // as read
  std::uint64_t ReferenceHash = 0;
  float Rg = 0.0f;
  TTraceMode Mode = TTraceMode::Plain;
  std::string Name;
  std::weak_ptr<TData> Set;
};
std::vector<TSharedTrace> SharedTraces;

// The trace data set of `plot` from the current data set and the first
// reference; null (with `reason`) where there is none.
std::shared_ptr<TData> MakeTraceSet(const TFrequencyPlot& plot, std::string& reason) {
  const TData* data = plot.Data();
  std::vector<TReferenceSet>& references = plot.Document().References();
  if (!data || references.empty()) return nullptr;
  TReferenceSet& reference = references.front();
  std::erase_if(SharedTraces, [](const TSharedTrace& t) { return t.Set.expired(); });
  TSharedTrace key{data,     DataHash(*data),  reference.Data.get(), DataHash(*reference.Data),
                   data->Rg, SeriesMode(plot), reference.Name,       {}};
  for (const TSharedTrace& t : SharedTraces)
    if (t.Main == key.Main && t.MainHash == key.MainHash && t.Reference == key.Reference &&
        t.ReferenceHash == key.ReferenceHash && t.Rg == key.Rg &&
        t.Mode == key.Mode && t.Name == key.Name)
      if (std::shared_ptr<TData> set = t.Set.lock()) return set;
  std::shared_ptr<TData> set =
      TraceData(*data, reference.ShownAt(data->Rg), key.Mode, reference.Name, reason);
  if (set) {
    key.Set = set;
    SharedTraces.push_back(std::move(key));
  }
  return set;
}

// The series again from the data, keeping which elements are shown.
void Rebuild(TFrequencyPlot& plot) {
  std::vector<bool> shown;
  for (const TPlot& series : plot.Plots) shown.push_back(series.IsShow);
  plot.ForgetReferenceSeries();
  plot.Plots.clear();
  plot.AddPlot();
  for (std::size_t n = 0; n < plot.Plots.size() && n < shown.size(); ++n) plot.Plots[n].IsShow = shown[n];
}

}  // namespace

bool TraceApplies(const TBasePlot& plot) {
  const TFrequencyPlot* frequency = FrequencyPlot(plot);
  return frequency && QuantityOfS(*frequency) && !plot.Document().References().empty() && plot.Data();
}

TTraceMode TraceModeOf(const TBasePlot& plot) {
  const TFrequencyPlot* frequency = FrequencyPlot(plot);
  return frequency ? frequency->Trace : TTraceMode::Plain;
}

bool SetTraceMode(TBasePlot& plot, TTraceMode mode, QString& reason) {
  TFrequencyPlot* frequency = FrequencyPlot(plot);
  if (!frequency || (mode != TTraceMode::Plain && !TraceApplies(plot))) return false;
  const TTraceMode before = frequency->Trace;
  frequency->Trace = mode;
  if (mode != TTraceMode::Plain) {
    std::string why;
    // Held by the window from here on (the rebuild below finds it again).
    std::shared_ptr<TData> set = MakeTraceSet(*frequency, why);
    if (!set) {
      frequency->Trace = before;
      reason = QString::fromStdString(why);
      return false;
    }
    frequency->TraceSet = std::move(set);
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
  if (plot.Document().References().empty() || !SetTraceMode(plot, frequency->Trace, reason)) SetTraceMode(plot, TTraceMode::Plain, reason);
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

void RefreshTraceSet(TFrequencyPlot& plot) {
  if (plot.Trace == TTraceMode::Plain) return;
  std::string reason;
  plot.TraceSet = MakeTraceSet(plot, reason);
  if (!plot.TraceSet) {
    // No reference left to compare with: the plain curves.
    plot.Trace = TTraceMode::Plain;
    plot.NamePlots = Tr(plot.Kind().NamePlots);
  }
}
