// The twelve frequency-response plots: modulus, phase, real and imaginary
// part of the scattering matrix S, the impedance matrix Z (ohms) and the
// admittance matrix Y (siemens), one curve per matrix element.
#pragma once

#include <complex>

#include "plots/BasePlot.h"

class TData;

// What distinguishes one plot of the family from another.
struct TFrequencyPlotKind {
  enum TMatrix { S, Z, Y };
  enum TQuantity { Modul, Fase, Real, Image };
  const char* ClassName;  // window class name
  unsigned Caption;       // string-table id of the caption
  int Command;            // menu command that opens it (greyed while open)
  TMatrix Matrix;
  TQuantity Quantity;
  float Smin, Smax;       // initial value range
  const char* NamePlots;  // quantity name in the readout
};

class TFrequencyPlot : public TBasePlot {
  Q_OBJECT
 public:
  TFrequencyPlot(QWidget* AParent, int ChildNum, const QString& cName, const TFrequencyPlotKind& kind);
  ~TFrequencyPlot() override;

  QString GetClassName() const override;
  bool CanClose() override;
  float ProcessingPlot(unsigned i, unsigned j) override;
  const TFrequencyPlotKind& Kind() const { return PlotKind; }

  // Phase in degrees for the plots: 0 when the imaginary part is exactly 0.
  static float FaseGen(std::complex<double> cNumber);
  // The plotted value of element j at data point i of `data`.
  static float Value(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j);

 private:
  const TFrequencyPlotKind& PlotKind;
};

#define KOLDRAN_FREQUENCY_PLOT(Name)                                      \
  class Name : public TFrequencyPlot {                                    \
   public:                                                                \
    static const TFrequencyPlotKind KindOf;                               \
    Name(QWidget* AParent, int ChildNum, const QString& cName)            \
        : TFrequencyPlot(AParent, ChildNum, cName, KindOf) {}             \
  };

KOLDRAN_FREQUENCY_PLOT(TSModul)
KOLDRAN_FREQUENCY_PLOT(TSFase)
KOLDRAN_FREQUENCY_PLOT(TSReal)
KOLDRAN_FREQUENCY_PLOT(TSImage)
KOLDRAN_FREQUENCY_PLOT(TModulResistance)
KOLDRAN_FREQUENCY_PLOT(TFaseResistance)
KOLDRAN_FREQUENCY_PLOT(TRealResistance)
KOLDRAN_FREQUENCY_PLOT(TImageResistance)
KOLDRAN_FREQUENCY_PLOT(TModulImpedance)
KOLDRAN_FREQUENCY_PLOT(TFaseImpedance)
KOLDRAN_FREQUENCY_PLOT(TRealImpedance)
KOLDRAN_FREQUENCY_PLOT(TImageImpedance)

#undef KOLDRAN_FREQUENCY_PLOT

