// The frequency-response plots, one curve per matrix element: modulus,
// phase, real and imaginary part of the scattering matrix S, the impedance
// matrix Z (ohms) and the admittance matrix Y (siemens); and the quantities
// read off S in practice: |S| in dB, the standing-wave ratio of the
// reflection elements, the phase of S unwrapped, and the group delay.
#pragma once

#include <complex>
#include <memory>
#include <optional>

#include "calc/TraceMaths.h"

#include "dialogs/ScaleDialog.h"
#include "plots/BasePlot.h"

class TData;

// What distinguishes one plot of the family from another.
struct TFrequencyPlotKind {
  enum TMatrix { S, Z, Y };
  enum TQuantity { Modulus, Phase, Real, Imaginary, Decibel, Vswr, Unwrapped, GroupDelay };
  const char* ClassName;  // window class name
  unsigned Caption;       // string-table id of the caption
  int Command;            // menu command that opens it (greyed while open)
  TMatrix Matrix;
  TQuantity Quantity;
  float Smin, Smax;       // initial value range
  const char* NamePlots;  // quantity name in the readout
  const char* Unit = "";  // unit after the value in the readout
  bool AutoScaled = false;  // the value axis is fitted to the curves when the window opens
};

class TFrequencyPlot : public TBasePlot, public TGroupDelayAperture {
  Q_OBJECT
 public:
  TFrequencyPlot(QWidget* AParent, TDocument& document, const QString& cName, const TFrequencyPlotKind& kind);
  ~TFrequencyPlot() override;

  QString GetClassName() const override;
  bool CanClose() override;
  float ProcessingPlot(const TData& data, unsigned i, unsigned j) override;
  // The quantities of S in one pass over the element's samples.
  void SeriesPoints(const TData& data, unsigned j, TPointArray& points) override;
  // Against a compared data set the trace data set is made first (TracePlot.h).
  void AddPlot() override;
  // Per element; the unwrapped phase and the group delay are then worked
  // out along each series.
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  // The trace data set while trace maths is on, else the document's.
  const TData* ShownData() const override;
  bool CanAutoScale() const override { return true; }
  // The standing-wave ratio is fitted without values over 10 and far tails,
  // the group delay without far tails (its spikes at phase jumps); the
  // other quantities to the whole range of their values.
  std::optional<double> AutoScaleTailBound() const override;
  const TFrequencyPlotKind& Kind() const { return PlotKind; }
  bool DecibelAxis() const override { return PlotKind.Quantity == TFrequencyPlotKind::Decibel; }

  // The group delay's aperture: k points on each side of a line.
  bool HasAperture() const override { return PlotKind.Quantity == TFrequencyPlotKind::GroupDelay; }
  int Aperture() const override { return GroupDelayAperture; }
  void SetAperture(int k) override;

  // Phase in degrees for the plots: 0 when the imaginary part is exactly 0.
  static float PhaseOf(std::complex<double> cNumber);
  // The plotted value of element j at data point i of `data`; for the
  // unwrapped phase and the group delay the plain phase atan2(im, re) in
  // degrees, which AddPlot works on along the series. NaN where the quantity
  // has no value (a gap of the curve).
  static float Value(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j);
  // The same before it is rounded to float for the series: dB, the
  // standing-wave ratio and the phase in double from the stored samples.
  static double ExactValue(const TData& data, const TFrequencyPlotKind& kind, unsigned i, unsigned j);
  // dB, the standing-wave ratio, the unwrapped phase and the group delay
  // are read in double from the stored samples (the series hold them in
  // single precision for drawing); the other quantities as the series hold them.
  double SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const override;
  std::optional<double> ValueAtPoint(const TData& data, int plot, int i) const override;
  // Whether element j is a reflection (1.1, and 2.2 of a two-port).
  static bool IsReflection(const TData& data, unsigned j);

  // Trace maths against a compared data set (TracePlot.h): the mode, and the
  // data set the series and markers read meanwhile (one for every window
  // that shows the same data against the same reference in the same way).
  TTraceMode Trace = TTraceMode::Plain;
  std::shared_ptr<TData> TraceSet;

 private:
  // The marker value of a plot that reads it exactly from `data` (dB, VSWR,
  // group delay); `kept`, the series' value, for the others.
  double ExactOrKept(const TData& data, int plot, int i, double kept) const;
  const TFrequencyPlotKind& PlotKind;
  int GroupDelayAperture = 1;
};

#define KOLDRAN_FREQUENCY_PLOT(Name)                                      \
  class Name : public TFrequencyPlot {                                    \
   public:                                                                \
    static const TFrequencyPlotKind KindOf;                               \
    Name(QWidget* AParent, TDocument& document, const QString& cName)     \
        : TFrequencyPlot(AParent, document, cName, KindOf) {}             \
  };

KOLDRAN_FREQUENCY_PLOT(TSModulusPlot)
KOLDRAN_FREQUENCY_PLOT(TSPhasePlot)
KOLDRAN_FREQUENCY_PLOT(TSReal)
KOLDRAN_FREQUENCY_PLOT(TSImaginaryPlot)
KOLDRAN_FREQUENCY_PLOT(TZModulusPlot)
KOLDRAN_FREQUENCY_PLOT(TZPhasePlot)
KOLDRAN_FREQUENCY_PLOT(TZRealPlot)
KOLDRAN_FREQUENCY_PLOT(TZImaginaryPlot)
KOLDRAN_FREQUENCY_PLOT(TYModulusPlot)
KOLDRAN_FREQUENCY_PLOT(TYPhasePlot)
KOLDRAN_FREQUENCY_PLOT(TYRealPlot)
KOLDRAN_FREQUENCY_PLOT(TYImaginaryPlot)
KOLDRAN_FREQUENCY_PLOT(TSDecibel)
KOLDRAN_FREQUENCY_PLOT(TSVswr)
KOLDRAN_FREQUENCY_PLOT(TSUnwrapped)
KOLDRAN_FREQUENCY_PLOT(TGroupDelay)

#undef KOLDRAN_FREQUENCY_PLOT

