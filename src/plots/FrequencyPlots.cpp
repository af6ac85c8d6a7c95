/*
 * Holds the table of kind descriptors for the frequency-response plots and the shared
 * TFrequencyPlot that works from whichever descriptor a subclass passes in. The constructor copies
 * the kind's range, readout name and unit, then greys the kind's menu command; the destructor and
 * CanClose enable it again. TBasePlot::AddSeries builds the curves from ProcessingPlot and
 * SeriesPoints, and AddSeries then runs PhaseAlongSeries over each new series. Marker readings
 * come through SeriesValue and ValueAtPoint, which reread dB, the standing-wave ratio and the
 * group delay in double from the data rather than using the float series. SetAperture rebuilds
 * every series but keeps which ones are shown.
 */
#include "Strings.h"
#include "plots/FrequencyPlots.h"

#include <algorithm>
#include <limits>

#include "calc/Conversions.h"
#include "calc/FrequencyQuantities.h"
#include "calc/TimeDomainData.h"
#include "data/Data.h"
#include "plots/PlotSettings.h"
#include "plots/TracePlot.h"
#include "text/Translate.h"
#include "ui/Commands.h"

using K = TFrequencyPlotKind;
// clang-format off
const K TSModulusPlot::KindOf          {"SModulPlot",          kTitleSModulus, 4200, K::S, K::Modulus,   0.0f,   1.0f, "| S |"};
// The columns follow TFrequencyPlotKind's member order: class name, caption id, command, matrix,
// quantity, Smin, Smax, readout name, then the optional unit and AutoScaled.
const K TSPhasePlot::KindOf           {"SFasePlot",           kTitleSPhase, 4201, K::S, K::Phase, -360.0f, 360.0f, "arg S "};
const K TSReal::KindOf           {"SRealPlot",           kTitleSReal, 4203, K::S, K::Real,  -20.0f,  20.0f, "Real S "};
const K TSImaginaryPlot::KindOf          {"SImagePlot",          kTitleSImaginary, 4204, K::S, K::Imaginary, -20.0f,  20.0f, "Image S"};
const K TZModulusPlot::KindOf {"ModulResistancePlot", kTitleZModulus, 4100, K::Z, K::Modulus, -20.0f,  20.0f, "| Z |"};
const K TZPhasePlot::KindOf  {"FaseResistancePlot",  kTitleZPhase, 4101, K::Z, K::Phase, -360.0f, 360.0f, "arg Z"};
const K TZRealPlot::KindOf  {"RealResistancePlot",  kTitleZReal, 4103, K::Z, K::Real,  -20.0f,  20.0f, "Real Z"};
const K TZImaginaryPlot::KindOf {"ImageResistancePlot", kTitleZImaginary, 4104, K::Z, K::Imaginary, -20.0f,  20.0f, "Image Z"};
const K TYModulusPlot::KindOf  {"ModulImpedancePlot",  kTitleYModulus, 4105, K::Y, K::Modulus, -20.0f,  20.0f, "| Y |"};
const K TYPhasePlot::KindOf   {"FaseImpedancePlot",   kTitleYPhase, 4106, K::Y, K::Phase, -360.0f, 360.0f, "arg Y"};
const K TYRealPlot::KindOf   {"RealImpedancePlot",   kTitleYReal, 4107, K::Y, K::Real,  -20.0f,  20.0f, "Real Y"};
const K TYImaginaryPlot::KindOf  {"ImageImpedancePlot",  kTitleYImaginary, 4108, K::Y, K::Imaginary, -20.0f,  20.0f, "Image Y"};
// The last four kinds set AutoScaled, so their value axis is fitted to the curves whenever the
// window opens.
const K TSDecibel::KindOf        {"SDecibelPlot",        kTitleSDecibel, 4220, K::S, K::Decibel,  -40.0f,   0.0f, "| S |", N_("дБ"), true};
const K TSVswr::KindOf           {"SVswrPlot",           kTitleVswr, 4221, K::S, K::Vswr,       1.0f,  11.0f, N_("КСВ"), "", true};
const K TSUnwrapped::KindOf      {"SUnwrappedPlot",      kTitleSUnwrappedPhase, 4222, K::S, K::Unwrapped, -360.0f, 360.0f, "arg S", N_("градусы"), true};
const K TGroupDelay::KindOf      {"GroupDelayPlot",      kTitleGroupDelay, 4223, K::S, K::GroupDelay,  0.0f,  10.0f, "τ", N_("нс"), true};
// clang-format on

TFrequencyPlot::TFrequencyPlot(QWidget* AParent, TDocument& document, const QString& cName,
                               const TFrequencyPlotKind& kind)
    : TBasePlot(AParent, document, cName), PlotKind(kind) {
  // The range, name and unit are set before SetupWindow and before any AutoScale runs.
  fSmin = kind.Smin;
  fSmax = kind.Smax;
  NamePlots = Tr(kind.NamePlots);
  Unit = kind.Unit;
  // Each of these plots is open at most once: its command is grey meanwhile.
  Commands().Enable(kind.Command, false);
  SetupWindow();
  // A kind that is not AutoScaled is still fitted if AutoScaleOnOpen says so.
  if (kind.AutoScaled || AutoScaleOnOpen()) AutoScale();
}

TFrequencyPlot::~TFrequencyPlot() { Commands().Enable(PlotKind.Command, true); }

QString TFrequencyPlot::GetClassName() const { return QString::fromLatin1(PlotKind.ClassName); }

// Enables the command as soon as closing begins, before the base class decides whether the window
// closes.
bool TFrequencyPlot::CanClose() {
  Commands().Enable(PlotKind.Command, true);
  return TBasePlot::CanClose();
}

// Wraps the free ::PhaseOf and narrows its result to float.
float TFrequencyPlot::PhaseOf(std::complex<double> cNumber) {
  return static_cast<float>(::PhaseOf(cNumber));
}

namespace {
// The calculations' names of a kind's matrix and quantity (the same order).
TElementMatrix MatrixOf(const TFrequencyPlotKind& kind) { return static_cast<TElementMatrix>(kind.Matrix); }
TLineQuantity QuantityIn(const TFrequencyPlotKind& kind) { return static_cast<TLineQuantity>(kind.Quantity); }
// MatrixOf and QuantityIn cast one enum to the other. These asserts stop the build if either enum
// is reordered, so the plots cannot silently read the wrong quantity.
static_assert(TElementMatrix(K::S) == TElementMatrix::S && TElementMatrix(K::Z) == TElementMatrix::Z &&
              TElementMatrix(K::Y) == TElementMatrix::Y);
static_assert(TLineQuantity(K::Modulus) == TLineQuantity::Modulus && TLineQuantity(K::Phase) == TLineQuantity::Phase &&
              TLineQuantity(K::Real) == TLineQuantity::Real && TLineQuantity(K::Imaginary) == TLineQuantity::Imaginary &&
              TLineQuantity(K::Decibel) == TLineQuantity::Decibel && TLineQuantity(K::Vswr) == TLineQuantity::Vswr &&
              TLineQuantity(K::Unwrapped) == TLineQuantity::Unwrapped &&
              TLineQuantity(K::GroupDelay) == TLineQuantity::GroupDelay);
}  // namespace

float TFrequencyPlot::Value(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j) {
  return static_cast<float>(ExactValue(data, kind, i, j));
}

double TFrequencyPlot::ExactValue(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j) {
  return LineValue(data, MatrixOf(kind), QuantityIn(kind), i, j);
}

// The base class's value is the fallback when there is no data, or the plot or the index is out of
// range. The index must lie within both the series' points and the data's frequencies.
double TFrequencyPlot::SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const {
  const double kept = TBasePlot::SeriesValue(data, series, plot, i);
  if (!data || plot < 0 || size_t(plot) >= series.size() || i < 0 ||
      size_t(i) >= std::min(series[plot].UniquePoints.size(), data->Frequencies.size()))
    return kept;
  // The series holds the whole turns the unwrapping added.
  if (PlotKind.Quantity == K::Unwrapped)
    return UnwrappedNear(ExactValue(*data, PlotKind, unsigned(i), unsigned(plot)), kept);
  return ExactOrKept(*data, plot, i, kept);
}

// The unwrapped phase gives no value here. A negative plot or an index past the frequencies gives
// NaN. Otherwise the result is the float Value the series holds, or the exact value for dB, the
// standing-wave ratio and the group delay.
std::optional<double> TFrequencyPlot::ValueAtPoint(const TData& data, int plot, int i) const {
  if (PlotKind.Quantity == K::Unwrapped) return std::nullopt;
  if (plot < 0 || i < 0 || size_t(i) >= data.Frequencies.size()) return std::numeric_limits<double>::quiet_NaN();
  // The series holds the value in single precision, as Value gives it.
  return ExactOrKept(data, plot, i, Value(data, PlotKind, unsigned(i), unsigned(plot)));
}

const TData* TFrequencyPlot::ShownData() const {
  // The trace set is used only when trace mode is not Plain and the set exists. If trace mode is
  // on but TraceSet is null, the document's data is shown.
  return Trace != TTraceMode::Plain && TraceSet ? TraceSet.get() : Data();
}

// Dispatches on the quantity: dB and the standing-wave ratio are recomputed in double, the group
// delay is taken at the current aperture, and anything else returns `kept` unchanged.
double TFrequencyPlot::ExactOrKept(const TData& data, int plot, int i, double kept) const {
  switch (PlotKind.Quantity) {
    case K::Decibel:
    case K::Vswr: return ExactValue(data, PlotKind, unsigned(i), unsigned(plot));
    case K::GroupDelay:
      return GroupDelayAt(data, MatrixOf(PlotKind), unsigned(plot), unsigned(i), GroupDelayAperture);
    default: return kept;
  }
}

// A nullopt bound means the fit uses the whole range of values. Infinity sets no value cap and
// only trims the far tails.
std::optional<double> TFrequencyPlot::AutoScaleTailBound() const {
  switch (PlotKind.Quantity) {
    case K::Vswr: return 10.0;
    case K::GroupDelay: return std::numeric_limits<double>::infinity();
    default: return std::nullopt;
  }
}

bool TFrequencyPlot::IsReflection(const TData& data, unsigned j) { return IsReflectionElement(data, j); }

void TFrequencyPlot::AddPlot() {
  // Against a compared data set: the series of the trace data set.
  RefreshTraceSet(*this);
  TBasePlot::AddPlot();
}

void TFrequencyPlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  // The series may already hold other curves, so `first` marks where this data's curves start and
  // n is the element index. For example, with 4 series already present and 4 elements, n runs 0–3
  // over series[4..7].
  const size_t first = series.size();
  TBasePlot::AddSeries(data, series);
  const K::TQuantity q = PlotKind.Quantity;
  for (size_t n = 0; first + n < series.size(); ++n) {
    std::vector<TPoint>& points = series[first + n].UniquePoints;
    // Only reflections have a standing-wave ratio: the transmission curves
    // stay empty and are not shown.
    if (q == K::Vswr && !IsReflection(data, unsigned(n))) series[first + n].IsShow = false;
    // Runs on every kind's series; PhaseAlongSeries is told the matrix, quantity and aperture.
    PhaseAlongSeries(data, MatrixOf(PlotKind), QuantityIn(PlotKind), unsigned(n), GroupDelayAperture, points);
  }
}

void TFrequencyPlot::SetAperture(int k) {
  // Any k below 1 becomes 1. Kinds without an aperture store the value and stop there.
  GroupDelayAperture = std::max(1, k);
  if (!HasAperture()) return;
  // The curves are worked out again, the references' too; the plot selection stays.
  ForgetReferenceSeries();
  // The shown flags are saved by position before Plots is cleared, and SeriesGeneration is
  // advanced before AddPlot rebuilds the series.
  std::vector<bool> shown;
  for (const TPlot& plot : Plots) shown.push_back(plot.IsShow);
  Plots.clear();
  ++SeriesGeneration;
  AddPlot();
  // Flags are restored only up to the shorter of the two lists, so any extra new series keeps its
  // default.
  for (size_t n = 0; n < Plots.size() && n < shown.size(); ++n) Plots[n].IsShow = shown[n];
}

void TFrequencyPlot::SeriesPoints(const TData& data, unsigned j, TPointArray& points) {
  // The unwrapped phase and the group delay are worked out by AddSeries along
  // the series.
  FrequencySeries(data, MatrixOf(PlotKind), QuantityIn(PlotKind), j, points);
}

float TFrequencyPlot::ProcessingPlot(const TData& data, unsigned i, unsigned j) {
  // The unwrapped phase and the group delay are worked out by AddPlot along
  // each series.
  if (PlotKind.Quantity == K::Unwrapped || PlotKind.Quantity == K::GroupDelay) return 0.0f;
  // Every other quantity goes through the same Value that ValueAtPoint uses for its float reading.
  return Value(data, PlotKind, i, j);
}
