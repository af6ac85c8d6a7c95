// The data-quality plots against frequency (calc/Quality.h): "σmax(f)", the
// largest singular value of S at each line with a dashed line at 1 (a
// passive network stays at or below it), and "Ошибка взаимности", the mean
// |Sij − Sji| at each line (none for a one-port: the curve is empty). Each
// curve is one figure worked out from the whole matrix, not one element; the
// readout and the markers read it in double from the line's S.
#pragma once

#include "plots/BasePlot.h"

class TData;

struct TQualityPlotKind {
  enum TFigure { SigmaMax, Reciprocity };
  const char* ClassName;  // window class name
  TFigure Figure;
  const char* Name;       // the figure's name in the readout and on the curve
  float Smin, Smax;       // initial value range
};

class TQualityPlot : public TBasePlot {
  Q_OBJECT
 public:
  TQualityPlot(QWidget* AParent, TDocument& document, const QString& cName, const TQualityPlotKind& kind);

  QString GetClassName() const override;
  void AddSeries(const TData& data, std::vector<TPlot>& series) override;
  bool CanAutoScale() const override { return true; }
  // The curve of the base and, for σmax, the dashed line at 1.
  void Plot(QPainter& dc, int w, int h) override;
  std::string MarkerQuantity(int plot) const override;
  bool SeriesAreElements() const override { return false; }
  std::size_t SelectionCount() override { return Plots.size(); }
  QString SelectionName(std::size_t n) override;
  double SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const override;
  std::optional<double> ValueAtPoint(const TData& data, int plot, int i) const override;
  const TQualityPlotKind& Kind() const { return PlotKind; }
  // The value axis fitted to the curve from 0 up, σmax's to 1 at least (so
  // that the line at 1 shows), unless the scale was set by hand.
  void FitFigureScale();

  // The series of a figure for a data set: one curve, empty for the
  // reciprocity of a one-port.
  static std::vector<TPlot> Series(const TData& data, TQualityPlotKind::TFigure figure);

 protected:
  void SetReadout(QPoint r) override;

 private:
  const TQualityPlotKind& PlotKind;
};

#define KOLDRAN_QUALITY_PLOT(Name)                                    \
  class Name : public TQualityPlot {                                  \
   public:                                                            \
    static const TQualityPlotKind KindOf;                             \
    Name(QWidget* AParent, TDocument& document, const QString& cName) \
        : TQualityPlot(AParent, document, cName, KindOf) {}           \
  };

KOLDRAN_QUALITY_PLOT(TSigmaMaxPlot)
KOLDRAN_QUALITY_PLOT(TReciprocityPlot)

#undef KOLDRAN_QUALITY_PLOT
