// The amplifier plots of a two-port against frequency: "Устойчивость (K, μ)"
// (Rollett K, Edwards–Sinsky μ and μ′ with a dashed line at 1; |Δ| and B1
// offered in the plot selection dialog) and "Усиление (Gmax, U), дБ" (Gmax,
// drawn as MAG where the two-port is unconditionally stable and as MSG, in
// another colour, elsewhere; Mason's U and |S21|²). Each curve is one figure,
// not one matrix element. A one-port has none of them: the curves are empty.
// Infinite values (K and MSG without feedback) are gaps of the curves and
// read "∞".
#pragma once

#include "plots/BasePlot.h"

class TData;

struct TAmplifierPlotKind {
  enum TFigures { Stability, Gain };
  const char* ClassName;  // window class name
  unsigned Caption;       // string-table id of the caption
  int Command;            // menu command that opens it (greyed while open and for a one-port)
  TFigures Figures;
  float Smin, Smax;       // initial value range
  const char* NamePlots;  // quantity name in the level-mode readout
  const char* Unit;       // unit after the value in the readout
  bool AutoScaled;        // the value axis is fitted to the curves when the window opens
};

class TAmplifierPlot : public TBasePlot {
  Q_OBJECT
 public:
  TAmplifierPlot(QWidget* AParent, TDocument& document, const QString& cName, const TAmplifierPlotKind& kind);
  ~TAmplifierPlot() override;

  QString GetClassName() const override;
  bool CanClose() override;
  // One series per figure of the kind, from `data`.
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  bool CanAutoScale() const override { return true; }
  // The curves of the base, the dashed line at 1 (stability) and the figure names.
  void Plot(QPainter& dc, int w, int h) override;
  std::string MarkerQuantity(int plot) const override;
  bool SeriesAreElements() const override { return false; }
  std::size_t SelectionCount() override { return Plots.size(); }
  QString SelectionName(std::size_t n) override;
  const TAmplifierPlotKind& Kind() const { return PlotKind; }
  // The figure at line i worked out in double from the line's S (the series
  // keep it in float, where K = 10⁴⁰ is already infinite and MSG differs from
  // Gmax in the fifth digit); readouts, marker cells and references read it.
  double SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const override;
  std::optional<double> ValueAtPoint(const TData& data, int plot, int i) const override;

  // The series of `figures` for a data set (none for a one-port): stability
  // K, μ, μ′, |Δ|, B1 (the last two not shown at first); gain MAG, MSG, U,
  // |S21|² in dB, MAG and MSG each holding Gmax where it is that one and a
  // gap elsewhere.
  static std::vector<TPlot> Series(const TData& data, TAmplifierPlotKind::TFigures figures);
  // The name of series n of `figures` ("K", "μ", "MAG" …).
  static const char* FigureName(TAmplifierPlotKind::TFigures figures, std::size_t n);
  // Whether the command of a kind may open a window: data with two ports.
  static bool Applies(const TData* data);

 protected:
  void SetReadout(QPoint r) override;

 private:
  // Whether plot command `command` is offered for `data` (PlotKindTakes).
  static bool Offered(int command, const TData* data);

  const TAmplifierPlotKind& PlotKind;
};

#define KOLDRAN_AMPLIFIER_PLOT(Name)                                     \
  class Name : public TAmplifierPlot {                                   \
   public:                                                               \
    static const TAmplifierPlotKind KindOf;                              \
    Name(QWidget* AParent, TDocument& document, const QString& cName)    \
        : TAmplifierPlot(AParent, document, cName, KindOf) {}            \
  };

KOLDRAN_AMPLIFIER_PLOT(TStabilityPlot)
KOLDRAN_AMPLIFIER_PLOT(TGainPlot)

#undef KOLDRAN_AMPLIFIER_PLOT
