#include "plots/FrequencyPlots.h"

#include <cmath>

#include "calc/Conversions.h"
#include "data/Data.h"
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
// clang-format on

TFrequencyPlot::TFrequencyPlot(QWidget* AParent, int ChildNum, const QString& cName,
                               const TFrequencyPlotKind& kind)
    : TBasePlot(AParent, ChildNum, cName), PlotKind(kind) {
  fSmin = kind.Smin;
  fSmax = kind.Smax;
  NamePlots = kind.NamePlots;
  // Each of these plots is open at most once: its command is grey meanwhile.
  Commands().Enable(kind.Command, false);
  SetupWindow();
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
  switch (kind.Quantity) {
    case K::Modul:
      // The sum of squares is held in single precision before the root.
      return static_cast<float>(std::sqrt(static_cast<float>(e.real() * e.real() + e.imag() * e.imag())));
    case K::Fase: return FaseGen(e);
    case K::Real: return static_cast<float>(e.real());
    case K::Image: return static_cast<float>(e.imag());
  }
  return 0.0f;
}

float TFrequencyPlot::ProcessingPlot(unsigned i, unsigned j) {
  return MainData ? Value(*MainData, PlotKind, i, j) : 0.0f;
}
