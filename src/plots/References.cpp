#include "plots/References.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "plots/BasePlot.h"
#include "plots/PlotGeometry.h"
#include "plots/SmitPlot.h"

namespace {

// One pixel wide: PDF viewers draw the thinnest line (width 0) without its dashes.
QPen DashedPen(std::uint32_t colour, std::size_t k) {
  QPen pen(ToQColor(colour), 1, ReferenceDash(k));
  pen.setCosmetic(true);
  return pen;
}

// Draws runs of device points as polylines; a null optional point breaks the run.
void DrawRuns(QPainter& dc, const std::vector<std::pair<bool, QPoint>>& points) {
  QPolygon run;
  auto flush = [&] {
    if (run.size() > 1) dc.drawPolyline(run);
    run.clear();
  };
  for (const auto& [placed, p] : points) {
    if (!placed) {
      flush();
      continue;
    }
    if (run.isEmpty() || run.back() != p) run << p;
  }
  flush();
}

// Frequency plots: (frequency, value) through the plot's axes, inside the plot square.
std::vector<std::pair<bool, QPoint>> FrequencyPoints(const TBasePlot& plot, const TPlot& series,
                                                     const TPlotCoordinates& c) {
  std::vector<std::pair<bool, QPoint>> points;
  points.reserve(series.PlotUniqe.size());
  for (const TPoint& p : series.PlotUniqe) {
    const int x = plot.LtoF(p.X), y = plot.LtoS(p.Y);
    const bool placed = std::isfinite(p.X) && std::isfinite(p.Y) && x != kNoPlace && y != kNoPlace;
    points.emplace_back(placed, placed ? c.ToDevice(x, y) : QPoint());
  }
  return points;
}

// The chart: Γ of every line whose frequency lies in the chart's frequency window.
std::vector<std::pair<bool, QPoint>> ChartPoints(const TSmitPlot& chart, const TPlot& series, const TData& data,
                                                 const TSmithCoordinates& c) {
  float lo = -INFINITY, hi = INFINITY;
  if (MainData && !MainData->Frequence.empty() && chart.CountFrequence > 0) {
    const size_t last = MainData->Frequence.size() - 1;
    lo = MainData->Frequence[std::min<size_t>(chart.BeginFrequence, last)].X;
    hi = MainData->Frequence[std::min<size_t>(size_t(chart.BeginFrequence) + chart.CountFrequence - 1, last)].X;
  }
  std::vector<std::pair<bool, QPoint>> points;
  for (size_t i = 0; i < series.PlotUniqe.size(); ++i) {
    const float f = i < data.Frequence.size() ? data.Frequence[i].X : NAN;
    if (!(f >= lo && f <= hi)) continue;
    const TPoint& p = series.PlotUniqe[i];
    const bool placed = std::isfinite(p.X) && std::isfinite(p.Y);
    // Magnified with the chart.
    points.emplace_back(placed, placed ? GammaPixel(c, chart.View, p.X, p.Y) : QPoint());
  }
  return points;
}

void PaintLegend(QPainter& dc, int w, int h, const QColor& background) {
  dc.resetTransform();
  // Readable at any window or picture size.
  QFont font;
  font.setPixelSize(std::clamp(h / 45, 10, 28));
  dc.setFont(font);
  const QFontMetrics fm(dc.font());
  const int sample = 4 * fm.averageCharWidth();
  int textWidth = 0;
  for (const TReferenceSet& r : References)
    textWidth = std::max(textWidth, fm.horizontalAdvance(QString::fromStdString(r.Name)));
  const int pad = std::max(2, fm.averageCharWidth() / 2);
  const QRect box(w - (textWidth + sample + 4 * pad) - 2, 2, textWidth + sample + 4 * pad,
                  int(References.size()) * fm.height() + 2 * pad);
  dc.setPen(QPen(QColor(128, 128, 128), 0));
  dc.setBrush(background);
  dc.drawRect(box);
  for (size_t k = 0; k < References.size(); ++k) {
    const int y = box.top() + pad + int(k) * fm.height();
    QPen pen(Qt::white, 1, ReferenceDash(k));
    pen.setCosmetic(true);
    dc.setPen(pen);
    dc.drawLine(box.left() + pad, y + fm.height() / 2, box.left() + pad + sample, y + fm.height() / 2);
    dc.setPen(Qt::white);
    dc.drawText(QPoint(box.left() + 3 * pad + sample, y + fm.ascent()), QString::fromStdString(References[k].Name));
  }
}

}  // namespace

Qt::PenStyle ReferenceDash(std::size_t k) {
  static const Qt::PenStyle styles[kMaxReferences] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                      Qt::DashDotDotLine};
  return styles[k % kMaxReferences];
}

std::vector<TPlot> ReferenceSeries(TBasePlot& plot, TReferenceSet& reference) {
  if (!MainData) return {};
  std::unique_ptr<TData>& shown = reference.ShownAt(MainData->Rg);
  // For the moment of AddPlot the reference is the current data set.
  std::vector<TPlot> own = std::move(plot.Plots);
  plot.Plots.clear();
  std::swap(MainData, shown);
  plot.AddPlot();
  std::swap(MainData, shown);
  std::vector<TPlot> series = std::move(plot.Plots);
  plot.Plots = std::move(own);
  return series;
}

bool ReferenceHasElement(const TReferenceSet& reference, std::size_t j) {
  return j == 0 || (reference.Data->IsTwoPort() && MainData && MainData->IsTwoPort());
}

bool ReferenceElementShown(const TBasePlot& plot, const TReferenceSet& reference, std::size_t j) {
  if (j >= plot.Plots.size() || plot.Plots[j].IsShow == 0) return false;
  return ReferenceHasElement(reference, j);
}

std::vector<double> ReferenceMarkerValues(TBasePlot& plot, std::vector<TPlot>& series, int i) {
  // For the moment of the reading the reference's series are the plot's.
  std::swap(plot.Plots, series);
  std::vector<double> values;
  for (size_t j = 0; j < plot.Plots.size(); ++j) values.push_back(plot.MarkerValue(int(j), i));
  std::swap(plot.Plots, series);
  return values;
}

void PaintReferences(TBasePlot& plot, QPainter& dc, int w, int h) {
  if (References.empty() || !MainData) return;
  dc.save();
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setBrush(Qt::NoBrush);
  auto* chart = qobject_cast<TSmitPlot*>(&plot);
  const TPlotCoordinates pc = TPlotCoordinates::Make(w, h);
  const TSmithCoordinates sc = TSmithCoordinates::Make(w, h, chart ? int(chart->Radius) : 100);
  if (!chart) {
    // Inside the plot square only: references may reach far beyond the axes.
    const QPoint a = pc.ToDevice(0, plot.yHeight), b = pc.ToDevice(plot.xWidth, 0);
    dc.setClipRect(QRect(a, b).normalized().adjusted(0, 0, 1, 1));
  }
  for (size_t k = 0; k < References.size(); ++k) {
    TReferenceSet& reference = References[k];
    const std::vector<TPlot> series = ReferenceSeries(plot, reference);
    for (size_t j = 0; j < series.size(); ++j) {
      if (!ReferenceElementShown(plot, reference, j)) continue;
      dc.setPen(DashedPen(series[j].PlotColor, k));
      DrawRuns(dc, chart ? ChartPoints(*chart, series[j], *reference.Data, sc)
                         : FrequencyPoints(plot, series[j], pc));
    }
  }
  dc.setClipping(false);
  PaintLegend(dc, w, h, ToQColor(plot.BackGroundBrush));
  dc.restore();
}

QString ReferenceLegendText() {
  static const char* const dashes[kMaxReferences] = {"штрих", "пунктир", "штрихпунктир", "штрих и две точки"};
  QStringList names;
  for (size_t k = 0; k < References.size(); ++k)
    names << QStringLiteral("%1 (%2)").arg(QString::fromStdString(References[k].Name), QString::fromUtf8(dashes[k % kMaxReferences]));
  return names.isEmpty() ? QString() : QStringLiteral("Сравнение: ") + names.join(QStringLiteral(", "));
}
