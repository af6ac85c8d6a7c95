#include "plots/FrequencyPlots.h"

#include <algorithm>
#include <cmath>

#include <limits>

#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "calc/SeriesQuantities.h"
#include "data/Data.h"
#include "plots/PlotSettings.h"
#include "plots/SeriesSummary.h"
#include "plots/TracePlot.h"
#include "text/Translate.h"
#include "ui/Commands.h"

using K = TFrequencyPlotKind;
// clang-format off
const K TSModul::KindOf          {"SModulPlot",          13, 4200, K::S, K::Modul,   0.0f,   1.0f, "| S |"};
const K TSFase::KindOf           {"SFasePlot",           14, 4201, K::S, K::Fase, -360.0f, 360.0f, "arg S "};
const K TSReal::KindOf           {"SRealPlot",           15, 4203, K::S, K::Real,  -20.0f,  20.0f, "Real S "};
const K TSImage::KindOf          {"SImagePlot",          16, 4204, K::S, K::Image, -20.0f,  20.0f, "Image S"};
const K TModulResistance::KindOf {"ModulResistancePlot", 17, 4100, K::Z, K::Modul, -20.0f,  20.0f, "| Z |"};
const K TFaseResistance::KindOf  {"FaseResistancePlot",  18, 4101, K::Z, K::Fase, -360.0f, 360.0f, "arg Z"};
const K TRealResistance::KindOf  {"RealResistancePlot",  19, 4103, K::Z, K::Real,  -20.0f,  20.0f, "Real Z"};
const K TImageResistance::KindOf {"ImageResistancePlot", 20, 4104, K::Z, K::Image, -20.0f,  20.0f, "Image Z"};
const K TModulImpedance::KindOf  {"ModulImpedancePlot",  21, 4105, K::Y, K::Modul, -20.0f,  20.0f, "| Y |"};
const K TFaseImpedance::KindOf   {"FaseImpedancePlot",   22, 4106, K::Y, K::Fase, -360.0f, 360.0f, "arg Y"};
const K TRealImpedance::KindOf   {"RealImpedancePlot",   23, 4107, K::Y, K::Real,  -20.0f,  20.0f, "Real Y"};
const K TImageImpedance::KindOf  {"ImageImpedancePlot",  24, 4108, K::Y, K::Image, -20.0f,  20.0f, "Image Y"};
const K TSDecibel::KindOf        {"SDecibelPlot",        26, 4220, K::S, K::Decibel,  -40.0f,   0.0f, "| S |", N_("дБ"), true};
const K TSVswr::KindOf           {"SVswrPlot",           27, 4221, K::S, K::Vswr,       1.0f,  11.0f, N_("КСВ"), "", true};
const K TSUnwrapped::KindOf      {"SUnwrappedPlot",      28, 4222, K::S, K::Unwrapped, -360.0f, 360.0f, "arg S", N_("градусы"), true};
const K TGroupDelay::KindOf      {"GroupDelayPlot",      29, 4223, K::S, K::GroupDelay,  0.0f,  10.0f, "τ", N_("нс"), true};
// clang-format on

TFrequencyPlot::TFrequencyPlot(QWidget* AParent, TDocument& document, const QString& cName,
                               const TFrequencyPlotKind& kind)
    : TBasePlot(AParent, document, cName), PlotKind(kind) {
  fSmin = kind.Smin;
  fSmax = kind.Smax;
  NamePlots = Tr(kind.NamePlots);
  Unit = kind.Unit;
  // Each of these plots is open at most once: its command is grey meanwhile.
  Commands().Enable(kind.Command, false);
  SetupWindow();
  if (kind.AutoScaled || AutoScaleOnOpen()) AutoScale();
}

TFrequencyPlot::~TFrequencyPlot() { Commands().Enable(PlotKind.Command, true); }

QString TFrequencyPlot::GetClassName() const { return QString::fromLatin1(PlotKind.ClassName); }

bool TFrequencyPlot::CanClose() {
  Commands().Enable(PlotKind.Command, true);
  return TBasePlot::CanClose();
}

float TFrequencyPlot::FaseGen(std::complex<double> cNumber) {
  return static_cast<float>(::FaseGen(cNumber));
}

float TFrequencyPlot::Value(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j) {
  return static_cast<float>(ExactValue(data, kind, i, j));
}

double TFrequencyPlot::ExactValue(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j) {
  // A one-port has only S11; its other elements count as zero, so the
  // two-port formulas give the one-port values.
  Matrix2 s{};
  const unsigned read = data.CountPlots == 4 ? 4u : 1u;
  for (unsigned k = 0; k < read; ++k)
    if (i < data.Matrix[k].size()) s[k] = data.S(k, i);
  Matrix2 m = s;
  if (kind.Matrix == K::Z) m = SToZ2(s, data.Rg);
  if (kind.Matrix == K::Y) m = SToY2(s, data.Rg);
  const Complex e = j < 4 ? m[j] : Complex{};
  return QuantityOf(e, kind, IsReflection(data, j));
}

double TFrequencyPlot::QuantityOf(std::complex<double> e, const TFrequencyPlotKind& kind, bool reflection) {
  switch (kind.Quantity) {
    // The modulus plots hold the sum of squares in single precision before the root.
    case K::Modul: return static_cast<float>(std::sqrt(static_cast<float>(e.real() * e.real() + e.imag() * e.imag())));
    case K::Decibel: return DecibelOf(Modul(e));
    case K::Vswr: return reflection ? VswrOf(Modul(e)) : std::numeric_limits<double>::quiet_NaN();
    case K::Unwrapped:
    case K::GroupDelay: return ArgDegrees(e);
    case K::Fase: return FaseGen(e);
    case K::Real: return e.real();
    case K::Image: return e.imag();
  }
  return 0.0;
}

double TFrequencyPlot::SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const {
  const double kept = TBasePlot::SeriesValue(data, series, plot, i);
  if (!data || plot < 0 || size_t(plot) >= series.size() || i < 0 ||
      size_t(i) >= std::min(series[plot].PlotUniqe.size(), data->Frequence.size()))
    return kept;
  if (PlotKind.Quantity == K::Unwrapped) {
    // The series holds the whole turns the unwrapping added.
    const double phase = ExactValue(*data, PlotKind, unsigned(i), unsigned(plot));
    if (!std::isfinite(kept)) return kept;
    return phase + 360.0 * std::round((kept - phase) / 360.0);
  }
  return ExactOrKept(*data, plot, i, kept);
}

std::optional<double> TFrequencyPlot::ValueAtPoint(const TData& data, int plot, int i) const {
  if (PlotKind.Quantity == K::Unwrapped) return std::nullopt;
  if (plot < 0 || i < 0 || size_t(i) >= data.Frequence.size()) return std::numeric_limits<double>::quiet_NaN();
  // The series holds the value in single precision, as Value gives it.
  return ExactOrKept(data, plot, i, Value(data, PlotKind, unsigned(i), unsigned(plot)));
}

const TData* TFrequencyPlot::ShownData() const {
  return Trace != TTraceMode::Plain && TraceSet ? TraceSet.get() : Data();
}

double TFrequencyPlot::ExactOrKept(const TData& data, int plot, int i, double kept) const {
  switch (PlotKind.Quantity) {
    case K::Decibel:
    case K::Vswr: return ExactValue(data, PlotKind, unsigned(i), unsigned(plot));
    case K::GroupDelay: {
      // Only the lines within the aperture take part in the slope.
      const int k = std::max(1, GroupDelayAperture);
      const int lo = std::max(0, i - k), hi = std::min(int(data.Frequence.size()) - 1, i + k);
      std::vector<double> f, phase;
      for (int n = lo; n <= hi; ++n) {
        f.push_back(data.Frequence[n].X);
        phase.push_back(ExactValue(data, PlotKind, unsigned(n), unsigned(plot)));
      }
      return GroupDelayNs(f, UnwrapDegrees(phase), k)[size_t(i - lo)];
    }
    default: return kept;
  }
}

bool TFrequencyPlot::IsReflection(const TData& data, unsigned j) {
  return j == 0 || (j == 3 && data.CountPlots == 4);
}

void TFrequencyPlot::AddPlot() {
  // Against a compared data set: the series of the trace data set.
  RefreshTraceSet(*this);
  TBasePlot::AddPlot();
}

void TFrequencyPlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  const size_t first = series.size();
  TBasePlot::AddSeries(data, series);
  const K::TQuantity q = PlotKind.Quantity;
  for (size_t n = 0; first + n < series.size(); ++n) {
    std::vector<TPoint>& points = series[first + n].PlotUniqe;
    // Only reflections have a standing-wave ratio: the transmission curves
    // stay empty and are not shown.
    if (q == K::Vswr && !IsReflection(data, unsigned(n))) series[first + n].IsShow = 0;
    if (q != K::Unwrapped && q != K::GroupDelay) continue;
    // The phase in double from the stored samples: its steps between close
    // lines are small beside the phase itself.
    std::vector<double> f(points.size()), phase(points.size());
    const unsigned read = data.CountPlots == 4 ? 4u : 1u;
    const std::vector<TComplexPoint>* list = n < read ? &data.Matrix[n] : nullptr;
    ForStretches(points.size(), 65536, [&](std::size_t from, std::size_t to) {
      for (size_t i = from; i < to; ++i) {
        f[i] = points[i].X;
        // As ExactValue gives it: an element of S needs only its own sample.
        const Complex e = list && i < list->size() ? Complex((*list)[i].X, (*list)[i].Y) : Complex{};
        phase[i] = PlotKind.Matrix == K::S ? QuantityOf(e, PlotKind, false)
                                           : ExactValue(data, PlotKind, unsigned(i), unsigned(n));
      }
    });
    phase = UnwrapDegrees(phase);
    const std::vector<double> values = q == K::Unwrapped ? phase : GroupDelayNs(f, phase, GroupDelayAperture);
    for (size_t i = 0; i < points.size(); ++i) points[i].Y = static_cast<float>(values[i]);
  }
}

void TFrequencyPlot::SetAperture(int k) {
  GroupDelayAperture = std::max(1, k);
  if (!HasAperture()) return;
  // The curves are worked out again, the references' too; the plot selection stays.
  ForgetReferenceSeries();
  std::vector<std::int16_t> shown;
  for (const TPlot& plot : Plots) shown.push_back(plot.IsShow);
  Plots.clear();
  ++SeriesGeneration;
  AddPlot();
  for (size_t n = 0; n < Plots.size() && n < shown.size(); ++n) Plots[n].IsShow = shown[n];
}

void TFrequencyPlot::SeriesPoints(const TData& data, unsigned j, TPointArray& points) {
  const K::TQuantity q = PlotKind.Quantity;
  if (PlotKind.Matrix != K::S) return TBasePlot::SeriesPoints(data, j, points);
  // An element of S is its own samples (a one-port's others count as zero),
  // so each value needs only its own sample: one pass over the list, the
  // values exactly those of ExactValue. The unwrapped phase and the group
  // delay are worked out by AddPlot along the series.
  const std::size_t count = data.Frequence.size();
  const unsigned read = data.CountPlots == 4 ? 4u : 1u;
  const std::vector<TComplexPoint>* list = j < read ? &data.Matrix[j] : nullptr;
  const bool reflection = IsReflection(data, j);
  const bool along = q == K::Unwrapped || q == K::GroupDelay;
  points.resize(count);
  const std::size_t stored = list ? std::min(list->size(), count) : 0;
  // Values that do not hang on the sample: the phases AddPlot works out along
  // the series, a transmission's standing-wave ratio (none), and the lines
  // past the stored samples (the elements a one-port lacks count as zero).
  const bool constant = along || (q == K::Vswr && !reflection);
  const float zero = along ? 0.0f : static_cast<float>(QuantityOf(Complex{}, PlotKind, reflection));
  // One piece of the series: its frequencies, then its values.
  const auto fill = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) points[i].X = data.Frequence[i].X;
    const std::size_t end = constant ? from : std::max(from, std::min(to, stored));
    if (end > from) {
      const TComplexPoint* samples = list->data() + from;
      TPoint* values = points.data() + from;
      switch (q) {
        case K::Decibel: DecibelsOf(samples, end - from, values); break;
        case K::Fase: DegreesOf(samples, end - from, values); break;
        case K::Modul: ModulsOf(samples, end - from, values); break;
        case K::Vswr: VswrsOf(samples, end - from, values); break;
        default:
          for (std::size_t i = from; i < end; ++i)
            points[i].Y = static_cast<float>(QuantityOf(Complex((*list)[i].X, (*list)[i].Y), PlotKind, reflection));
      }
    }
    for (std::size_t i = end; i < to; ++i) points[i].Y = zero;
  };
  // Each core's stretch in pieces that stay in the cache between the two passes.
  ForStretches(count, 65536, [&](std::size_t begin, std::size_t finish) {
    for (std::size_t from = begin; from < finish; from += 4096) fill(from, std::min(finish, from + 4096));
  });
}

float TFrequencyPlot::ProcessingPlot(const TData& data, unsigned i, unsigned j) {
  // The unwrapped phase and the group delay are worked out by AddPlot along
  // each series.
  if (PlotKind.Quantity == K::Unwrapped || PlotKind.Quantity == K::GroupDelay) return 0.0f;
  return Value(data, PlotKind, i, j);
}
