/*
 * Plots two figures of the whole S matrix against frequency: σmax and the reciprocity error. Each
 * TQualityPlot holds its TQualityPlotKind by reference, which is the static KindOf of its
 * subclass. It builds its single curve through Series from FigureOf and rereads one line's value
 * in double through FigureAt. FitFigureScale sets the value axis from the stored curve, and Plot
 * adds the dashed line at σmax = 1.
 */
#include "plots/QualityPlots.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/DataNetwork.h"
#include "calc/PlotMath.h"
#include "calc/Quality.h"
#include "data/Data.h"
#include "plots/PlotSettings.h"
#include "text/Format.h"
#include "text/FrequencyUnits.h"
#include "ui/Commands.h"

using Q = TQualityPlotKind;
// clang-format off
const Q TSigmaMaxPlot::KindOf    {"SigmaMaxPlot",    Q::SigmaMax,    "σmax", 0.0f, 1.2f};
const Q TReciprocityPlot::KindOf {"ReciprocityPlot", Q::Reciprocity, "|Sij − Sji|", 0.0f, 0.1f};
// clang-format on

namespace {

// The figure of every line, in double, through the one adapter of the data set.
std::vector<double> FigureOf(const TData& data, Q::TFigure figure) {
  // Both figures go through the same port network of the data set, with one value per frequency
  // line.
  const TPortNetwork net = PortNetworkOf(data);
  if (figure == Q::SigmaMax) return PassivityOf(net.View()).SigmaMax;
  return ReciprocityOf(net.View()).Error;
}

// One line's figure, in double.
double FigureAt(const TData& data, Q::TFigure figure, std::size_t line) {
  // This network holds just the one line. No lines gives NaN, as does an undefined or empty
  // reciprocity result.
  const TPortNetwork net = PortNetworkOf(data, line, 1);
  if (net.Lines() == 0) return std::numeric_limits<double>::quiet_NaN();
  if (figure == Q::SigmaMax) return SigmaMaxAt(net.View(), 0);
  const TReciprocity r = ReciprocityOf(net.View());
  return r.Defined && !r.Error.empty() ? r.Error.front() : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

TQualityPlot::TQualityPlot(QWidget* AParent, TDocument& document, const QString& cName, const TQualityPlotKind& kind)
    : TBasePlot(AParent, document, cName), PlotKind(kind) {
  // The kind's initial range stands only when the scale is set by hand. Otherwise FitFigureScale
  // replaces it.
  fSmin = kind.Smin;
  fSmax = kind.Smax;
  NamePlots = kind.Name;
  SetupWindow();
  FitFigureScale();
}

void TQualityPlot::FitFigureScale() {
  if (ScaleByHand) return;
  // The fit never goes below 1 for σmax or kReciprocityLimit for reciprocity. Non-finite points
  // are skipped.
  double hi = PlotKind.Figure == Q::SigmaMax ? 1.0 : kReciprocityLimit;
  for (const TPlot& plot : Plots)
    for (const TPoint& point : plot.UniquePoints)
      if (std::isfinite(point.Y)) hi = std::max(hi, double(point.Y));
  // σmax: a little headroom above the line at 1.
  const TValueScale scale = FitScale(0.0, PlotKind.Figure == Q::SigmaMax ? hi * 1.05 : hi);
  fSmin = static_cast<float>(scale.Min);
  fSmax = static_cast<float>(scale.Max);
  ValueDivisions = static_cast<std::uint16_t>(scale.Divisions);
  MarkerShown = false;
  PublishScale();
  RepaintWithoutReadout();
}

QString TQualityPlot::GetClassName() const { return QString::fromLatin1(PlotKind.ClassName); }

std::vector<TPlot> TQualityPlot::Series(const TData& data, Q::TFigure figure) {
  std::vector<TPlot> out;
  // A one-port gives no reciprocity curve at all.
  if (figure == Q::Reciprocity && !data.IsTwoPort()) return out;
  const std::vector<double> values = FigureOf(data, figure);
  TPlot plot;
  // Told apart by RowIndex (TPlot compares elements by it); no matrix element.
  plot.RowIndex = 1;
  plot.ColumnIndex = 0;
  plot.PlotColor = figure == Q::SigmaMax ? RGB(255, 255, 0) : RGB(0, 255, 255);
  // There is one point per value. Points are filled only while a frequency exists, with X in MHz
  // and Y narrowed to float.
  plot.UniquePoints.resize(values.size());
  for (std::size_t i = 0; i < values.size() && i < data.Frequencies.size(); ++i)
    plot.UniquePoints[i] = {data.Mhz(i), static_cast<float>(values[i])};
  out.push_back(std::move(plot));
  return out;
}

void TQualityPlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  for (TPlot& plot : Series(data, PlotKind.Figure)) series.push_back(std::move(plot));
}

std::optional<double> TQualityPlot::ValueAtPoint(const TData& data, int plot, int i) const {
  // Only plot 0 exists. Any other plot or an index outside the frequencies gives NaN.
  if (plot != 0 || i < 0 || std::size_t(i) >= data.Frequencies.size()) return std::numeric_limits<double>::quiet_NaN();
  // The value is recomputed in double from the line's S, not read from the float curve.
  return FigureAt(data, PlotKind.Figure, std::size_t(i));
}

double TQualityPlot::SeriesValue(const TData* data, const std::vector<TPlot>& series, int plot, int i) const {
  // With no data or indices outside the series, the base's value is used.
  if (!data || plot < 0 || std::size_t(plot) >= series.size() || i < 0 ||
      std::size_t(i) >= series[plot].UniquePoints.size())
    return TBasePlot::SeriesValue(data, series, plot, i);
  return *ValueAtPoint(*data, plot, i);
}

QString TQualityPlot::SelectionName(std::size_t) { return QString::fromUtf8(PlotKind.Name); }

std::string TQualityPlot::MarkerQuantity(int) const { return PlotKind.Name; }

void TQualityPlot::Plot(QPainter& dc, int w, int h) {
  // The base labels curves by matrix element; this one is a figure.
  const bool names = NamesShown;
  // Names are off only for the base's drawing and are restored afterwards.
  NamesShown = false;
  TBasePlot::Plot(dc, w, h);
  NamesShown = names;
  if (PlotKind.Figure != Q::SigmaMax) return;
  // σmax = 1: the border of passivity.
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  const int y = LtoS(1.0f);
  // LtoS may give kNoPlace or a place off the plot. The line is drawn only when 1 lies inside the
  // plot height, with a one-pixel cosmetic pen.
  if (y != kNoPlace && y >= 0 && y <= yHeight) {
    QPen pen(QColor(255, 255, 255), 0, Qt::DashLine);
    pen.setCosmetic(true);
    dc.setPen(pen);
    dc.drawLine(c.ToDevice(0, y), c.ToDevice(xWidth, y));
  }
}

void TQualityPlot::SetReadout(QPoint r) {
  // The base sets its readout first, then the figure's readout is added.
  TBasePlot::SetReadout(r);
  FigureReadout();
}
