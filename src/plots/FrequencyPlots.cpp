#include "plots/FrequencyPlots.h"

#include <algorithm>
#include <cmath>

#include <limits>

#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "data/Data.h"
#include "plots/PlotSettings.h"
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
const K TSDecibel::KindOf        {"SDecibelPlot",        26, 4220, K::S, K::Decibel,  -40.0f,   0.0f, "| S |", "дБ", true};
const K TSVswr::KindOf           {"SVswrPlot",           27, 4221, K::S, K::Vswr,       1.0f,  11.0f, "КСВ", "", true};
const K TSUnwrapped::KindOf      {"SUnwrappedPlot",      28, 4222, K::S, K::Unwrapped, -360.0f, 360.0f, "arg S", "градусы", true};
const K TGroupDelay::KindOf      {"GroupDelayPlot",      29, 4223, K::S, K::GroupDelay,  0.0f,  10.0f, "τ", "нс", true};
// clang-format on

TFrequencyPlot::TFrequencyPlot(QWidget* AParent, int ChildNum, const QString& cName,
                               const TFrequencyPlotKind& kind)
    : TBasePlot(AParent, ChildNum, cName), PlotKind(kind) {
  fSmin = kind.Smin;
  fSmax = kind.Smax;
  NamePlots = kind.NamePlots;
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
  // The sum of squares is held in single precision before the root.
  const auto modul = [&e] {
    return static_cast<float>(std::sqrt(static_cast<float>(e.real() * e.real() + e.imag() * e.imag())));
  };
  switch (kind.Quantity) {
    case K::Modul: return modul();
    case K::Decibel: return static_cast<float>(DecibelOf(modul()));
    case K::Vswr:
      return IsReflection(data, j) ? static_cast<float>(VswrOf(modul())) : std::numeric_limits<float>::quiet_NaN();
    case K::Unwrapped:
    case K::GroupDelay: return static_cast<float>(std::atan2(e.imag(), e.real()) * 57.29577951308232);
    case K::Fase: return FaseGen(e);
    case K::Real: return static_cast<float>(e.real());
    case K::Image: return static_cast<float>(e.imag());
  }
  return 0.0f;
}

bool TFrequencyPlot::IsReflection(const TData& data, unsigned j) {
  return j == 0 || (j == 3 && data.CountPlots == 4);
}

void TFrequencyPlot::AddPlot(unsigned long SetColor, int Show) {
  TBasePlot::AddPlot(SetColor, Show);
  const K::TQuantity q = PlotKind.Quantity;
  for (size_t n = 0; n < Plots.size(); ++n) {
    std::vector<TPoint>& points = Plots[n].PlotUniqe;
    // Only reflections have a standing-wave ratio: the transmission curves
    // stay empty and are not shown.
    if (q == K::Vswr && MainData && !IsReflection(*MainData, unsigned(n))) Plots[n].IsShow = 0;
    if (q != K::Unwrapped && q != K::GroupDelay) continue;
    std::vector<double> f, phase;
    f.reserve(points.size());
    phase.reserve(points.size());
    for (const TPoint& p : points) {
      f.push_back(p.X);
      phase.push_back(p.Y);
    }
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
  AddPlot();
  for (size_t n = 0; n < Plots.size() && n < shown.size(); ++n) Plots[n].IsShow = shown[n];
}

float TFrequencyPlot::ProcessingPlot(unsigned i, unsigned j) {
  return MainData ? Value(*MainData, PlotKind, i, j) : 0.0f;
}
