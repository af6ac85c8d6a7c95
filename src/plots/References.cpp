#include "document/Document.h"
#include "plots/References.h"

#include <QFontMetrics>
#include <QPainter>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "calc/ReferenceSets.h"
#include "data/Data.h"
#include "plots/BasePlot.h"
#include "plots/PlotGeometry.h"
#include "plots/ComplexPlanePlot.h"
#include "plots/TextColour.h"
#include "plots/TracePlot.h"
#include "ui/Translated.h"

namespace {

// One pixel of the picture wide (PDF viewers draw the thinnest line, width 0,
// without its dashes) and not cosmetic: the width and the dashes, which are
// counted in widths, grow with the picture where it is printed or drawn
// larger. A cosmetic pen kept them one printer dot long, and the curve
// printed solid.
QPen DashedPen(const QColor& colour, std::size_t k) { return QPen(colour, 1, ReferenceDash(k)); }
QPen DashedPen(std::uint32_t colour, std::size_t k) { return DashedPen(ToQColor(colour), k); }

// Frequency plots: (frequency, value) through the plot's axes as polylines,
// decimated per pixel column where the reference is denser than the pixels;
// built from `series()` when the axes or the size differ from those `kept`
// was built for.
template <class Series>
void DrawFrequencyCurve(QPainter& dc, const TBasePlot& plot, Series series, const TPlotCoordinates& c,
                        TBasePlot::TKeptFrequencyPath& kept) {
  const TCurveMap map = TCurveMap::Make(c, plot.fFmin, plot.fFmax, plot.fSmin, plot.fSmax);
  const int squarePixels = c.ToDevice(plot.xWidth, 0).x() - c.ToDevice(0, 0).x();
  const bool smooth = plot.IsSmooth;
  const auto same = [](const TCurveMap& a, const TCurveMap& b) {
    return a.Fmin == b.Fmin && a.Fmax == b.Fmax && a.Smin == b.Smin && a.Smax == b.Smax && a.Sx == b.Sx &&
           a.Dx == b.Dx && a.Sy == b.Sy && a.Dy == b.Dy;
  };
  if (!kept.Made || !same(kept.Map, map) || kept.W != c.w || kept.H != c.h || kept.SquarePixels != squarePixels ||
      kept.Smooth != smooth) {
    const TPlot& points = series();
    const std::size_t count = points.UniquePoints.size();
    const bool decimated = DrawDecimated(count, squarePixels);
    kept.Path = {};
    kept.PathF = {};
    if (smooth)
      kept.PathF = CurvePathF(points.UniquePoints.data(), count, map, decimated);
    else
      kept.Path = CurvePath(points.UniquePoints.data(), count, map, decimated);
    kept.Made = true;
    kept.Map = map;
    kept.W = c.w;
    kept.H = c.h;
    kept.SquarePixels = squarePixels;
    kept.Smooth = smooth;
  }
  // Cut at the plot frame, for outputs that ignore the clip region (SVG).
  if (smooth) {
    // Exact positions, pixel k centred on k: the painter is shifted half a pixel.
    for (const QPolygonF& run : ClippedPolylines(kept.PathF, FrameEdges(PlotSquare(c)))) dc.drawPolyline(run);
    return;
  }
  for (const QPolygonF& run : ClippedPolylines(kept.Path, PlotSquare(c))) dc.drawPolyline(run);
}

TChartLines ChartReferenceLines(const TComplexPlanePlot& chart, const TPlot& series, const TData& data,
                                const TSmithCoordinates& c, double lo, double hi);

// The chart: Γ of every line whose frequency lies in the chart's frequency
// window, built once for a view, size and frequency window of the reference
// (kept in `kept`, whose key it gives) from `series()`.
template <class Series>
const TChartLines& ChartReferenceCurve(const TComplexPlanePlot& chart, const TBasePlot::TKeptReference& reference,
                                       Series series, const TData& data, const TSmithCoordinates& c,
                                       TKeptChartCurve& kept) {
  double lo = -INFINITY, hi = INFINITY;
  if (const TData* own = chart.Data(); own && !own->Frequencies.empty() && chart.CountFrequency > 0) {
    const size_t last = own->Frequencies.size() - 1;
    lo = own->Mhz(std::min<size_t>(chart.BeginFrequency, last));
    hi = own->Mhz(std::min<size_t>(size_t(chart.BeginFrequency) + chart.CountFrequency - 1, last));
  }
  TChartCurveKey key;
  // The series are those of this kept reference: its number tells them apart.
  key.Series = TSeriesStamp{nullptr, reference.Points, reference.Generation, 0};
  key.View = chart.View;
  key.W = c.w;
  key.H = c.h;
  key.R = c.R;
  key.Smooth = chart.IsSmooth;
  key.Lo = lo;
  key.Hi = hi;
  return kept.For(key, [&] { return ChartReferenceLines(chart, series(), data, c, lo, hi); });
}

TChartLines ChartReferenceLines(const TComplexPlanePlot& chart, const TPlot& series, const TData& data,
                                const TSmithCoordinates& c, double lo, double hi) {
  // Magnified with the chart.
  const TGammaMap map = TGammaMap::Make(c, chart.View, chart.IsSmooth);
  TChartCurve curve(map, QRect(0, 0, c.w, c.h), chart.IsSmooth);
  // Stretches of points inside the window with a value go to the curve
  // together; a point without a value breaks it.
  const TPoint* points = series.UniquePoints.data();
  size_t stretch = 0, i = 0;
  const auto flush = [&] {
    if (i > stretch) curve.AddPoints(points + stretch, i - stretch);
  };
  for (; i < series.UniquePoints.size(); ++i) {
    const double f = i < data.Frequencies.size() ? data.Mhz(i) : NAN;
    const bool inside = f >= lo && f <= hi, finite = std::isfinite(points[i].X) && std::isfinite(points[i].Y);
    if (inside && finite) continue;
    flush();
    stretch = i + 1;
    if (inside) curve.Gap();
  }
  flush();
  curve.Finish();
  return TakeLines(curve);
}

// The legend's font metrics, dash sample length and padding, pixels.
struct TLegendLayout {
  QFont Font;
  int Sample = 0, Pad = 0, TextWidth = 0, LineHeight = 0;
};
TLegendLayout LegendLayout(const std::vector<TReferenceSet>& references, int w, int h) {
  TLegendLayout l;
  // Grows with the picture, as the axis numbers do.
  l.Font = TextFont(w, h, kLegendScale);
  const QFontMetrics fm(l.Font);
  l.Sample = 4 * fm.averageCharWidth();
  for (const TReferenceSet& r : references)
    l.TextWidth = std::max(l.TextWidth, fm.horizontalAdvance(QString::fromStdString(r.Name)));
  l.Pad = std::max(2, fm.averageCharWidth() / 2);
  l.LineHeight = fm.height();
  return l;
}

// The legend in `box` (ReferenceLegendBox, or where the user moved it).
void PaintLegend(const std::vector<TReferenceSet>& references, QPainter& dc, const QRect& box, int w, int h,
                 const QColor& background, const QColor& axes) {
  dc.resetTransform();
  const TLegendLayout l = LegendLayout(references, w, h);
  dc.setFont(l.Font);
  const QFontMetrics fm(dc.font());
  const QColor text = ReadableColour(Qt::white, background, axes);
  dc.setPen(QPen(QColor(128, 128, 128), 0));
  dc.setBrush(background);
  dc.drawRect(box);
  for (size_t k = 0; k < references.size(); ++k) {
    const int y = box.top() + l.Pad + int(k) * l.LineHeight;
    // The curves' own pen: the sample shows their dashes at any size.
    dc.setPen(DashedPen(text, k));
    dc.drawLine(box.left() + l.Pad, y + l.LineHeight / 2, box.left() + l.Pad + l.Sample, y + l.LineHeight / 2);
    dc.setPen(text);
    dc.drawText(QPoint(box.left() + 3 * l.Pad + l.Sample, y + fm.ascent()), QString::fromStdString(references[k].Name));
  }
}

}  // namespace

QRect ReferenceLegendBox(const std::vector<TReferenceSet>& references, int w, int h) {
  if (references.empty()) return {};
  const TLegendLayout l = LegendLayout(references, w, h);
  const int width = l.TextWidth + l.Sample + 4 * l.Pad;
  return QRect(w - width - 2, 2, width, int(references.size()) * l.LineHeight + 2 * l.Pad);
}

Qt::PenStyle ReferenceDash(std::size_t k) {
  static const Qt::PenStyle styles[kMaxReferences] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                      Qt::DashDotDotLine};
  return styles[k % kMaxReferences];
}

std::vector<TPlot> ReferenceSeries(TBasePlot& plot, TReferenceSet& reference) {
  const TData* data = plot.Data();
  if (!data) return {};
  std::vector<TPlot> series;
  plot.AddSeries(reference.ShownAt(data->Rg), series);
  return series;
}

TBasePlot::TKeptReference* TBasePlot::KeptReference(std::size_t k, std::vector<TPlot>* made) {
  const TData* data = Data();
  std::vector<TReferenceSet>& references = Document().References();
  if (k >= references.size() || !data) return nullptr;
  if (KeptReferences.size() < references.size()) KeptReferences.resize(references.size());
  TKeptReference& kept = KeptReferences[k];
  TReferenceSet& reference = references[k];
  if (kept.Data != reference.Data.get() || kept.Rg != data->Rg) {
    static std::uint64_t generations = 0;
    kept = TKeptReference{};
    // The elements and colours, from series made once and dropped.
    std::vector<TPlot> series = ReferenceSeries(*this, reference);
    kept.Points = series.empty() ? 0 : series.front().UniquePoints.size();
    for (const TPlot& each : series) {
      TPlot element;
      element.IsShow = each.IsShow;
      element.RowIndex = each.RowIndex;
      element.ColumnIndex = each.ColumnIndex;
      element.PlotColor = each.PlotColor;
      kept.Series.push_back(element);
    }
    if (made) *made = std::move(series);
    kept.Paths.resize(kept.Series.size());
    kept.Curves.resize(kept.Series.size());
    kept.Data = reference.Data.get();
    kept.Rg = data->Rg;
    kept.Generation = ++generations;
  }
  return &kept;
}

std::vector<TPlot> TBasePlot::KeptReferenceSeries(std::size_t k) {
  std::vector<TPlot> series;
  if (!KeptReference(k, &series)) return {};
  return series.empty() ? ReferenceSeries(*this, Document().References()[k]) : series;
}

std::vector<double> TBasePlot::KeptReferenceValues(std::size_t k, int i) {
  std::vector<TPlot> series;
  TKeptReference* kept = KeptReference(k, &series);
  if (!kept || kept->Series.empty()) return {};
  for (const auto& [point, values] : kept->Values)
    if (point == i) return values;
  // Read off the reference's line i where the plot can; else from its series.
  std::vector<double> values = ReferencePointValues(*this, Document().References()[k], kept->Series.size(), i);
  if (values.empty()) {
    if (series.empty()) series = ReferenceSeries(*this, Document().References()[k]);
    values = ReferenceMarkerValues(*this, Document().References()[k], series, i);
  }
  // The points of the last few markers read.
  constexpr std::size_t kKeptPoints = 16;
  if (kept->Values.size() >= kKeptPoints) kept->Values.erase(kept->Values.begin());
  kept->Values.emplace_back(i, values);
  return values;
}

bool ReferenceHasElement(const TData* data, const TReferenceSet& reference, std::size_t j) {
  return j == 0 || (reference.Data->IsTwoPort() && data && data->IsTwoPort());
}

bool ReferenceElementShown(const TBasePlot& plot, const TReferenceSet& reference, std::size_t j) {
  if (j >= plot.Plots.size() || !plot.Plots[j].IsShow) return false;
  return ReferenceHasElement(plot.Data(), reference, j);
}

std::vector<double> ReferenceMarkerValues(const TBasePlot& plot, TReferenceSet& reference,
                                          const std::vector<TPlot>& series, int i) {
  const TData* data = plot.Data();
  if (!data) return {};
  const TData& shown = reference.ShownAt(data->Rg);
  std::vector<double> values;
  for (size_t j = 0; j < series.size(); ++j) values.push_back(plot.SeriesValue(&shown, series, int(j), i));
  return values;
}

std::vector<double> ReferencePointValues(const TBasePlot& plot, TReferenceSet& reference, std::size_t count, int i) {
  const TData* data = plot.Data();
  if (!data || count == 0) return {};
  const TData& shown = reference.ShownAt(data->Rg);
  std::vector<double> values;
  for (std::size_t j = 0; j < count; ++j) {
    const std::optional<double> v = plot.ValueAtPoint(shown, int(j), i);
    if (!v) {
      values.clear();
      break;
    }
    values.push_back(*v);
  }
  return values;
}

void PaintReferences(TBasePlot& plot, QPainter& dc, int w, int h) {
  std::vector<TReferenceSet>& references = plot.Document().References();
  if (references.empty() || !plot.Data()) return;
  dc.save();
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setBrush(Qt::NoBrush);
  auto* chart = qobject_cast<TComplexPlanePlot*>(&plot);
  const TPlotCoordinates pc = TPlotCoordinates::Make(w, h);
  const TSmithCoordinates sc = TSmithCoordinates::Make(w, h, chart ? int(chart->Radius) : 100);
  if (!chart) {
    // Inside the plot square only: references may reach far beyond the axes.
    const QPoint a = pc.ToDevice(0, plot.yHeight), b = pc.ToDevice(plot.xWidth, 0);
    dc.setClipRect(QRect(a, b).normalized().adjusted(0, 0, 1, 1));
  }
  if (plot.IsSmooth) {
    // Antialiased from exact positions, which centre pixel k on k.
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setTransform(QTransform::fromTranslate(0.5, 0.5));
  }
  // On a raster device the chart's reference curves go through a kept
  // picture of them (TCurveLayer), as its own curves do.
  const bool layer = chart && !plot.DirectCurves && w > 0 && h > 0 && PaintsPixels(dc);
  TCurveLayerKey layerKey;
  std::vector<const TChartLines*> drawn;
  // Against the data in a trace mode the curves are in other units: the legend alone.
  const bool curves = TraceModeOf(plot) == TTraceMode::Plain;
  bool madeAny = false;
  for (size_t k = 0; k < references.size() && curves; ++k) {
    TReferenceSet& reference = references[k];
    // The reference's series, made (at most once a paint) only where a
    // curve is to be built anew.
    std::vector<TPlot> made;
    TBasePlot::TKeptReference* kept = plot.KeptReference(k, &made);
    if (!kept) continue;
    bool isMade = !made.empty();
    const auto full = [&]() -> const std::vector<TPlot>& {
      if (!isMade) {
        made = ReferenceSeries(plot, reference);
        isMade = true;
      }
      return made;
    };
    const std::vector<TPlot>& series = kept->Series;
    for (size_t j = 0; j < series.size(); ++j) {
      if (!ReferenceElementShown(plot, reference, j)) continue;
      static const TPlot none;
      const auto one = [&]() -> const TPlot& {
        const std::vector<TPlot>& all = full();
        return j < all.size() ? all[j] : none;
      };
      if (!chart) {
        dc.setPen(DashedPen(series[j].PlotColor, k));
        DrawFrequencyCurve(dc, plot, one, pc, kept->Paths[j]);
        continue;
      }
      TKeptChartCurve& curve = kept->Curves[j];
      const TChartLines& lines = ChartReferenceCurve(*chart, *kept, one, *reference.Data, sc, curve);
      if (layer) {
        layerKey.Curves.push_back(curve.Key);
        layerKey.Colours.push_back(series[j].PlotColor);
        layerKey.Styles.push_back(int(k));
        drawn.push_back(&lines);
        continue;
      }
      dc.setPen(DashedPen(series[j].PlotColor, k));
      DrawChartLines(dc, lines);
    }
    madeAny |= isMade;
  }
  // The series made for the building are dropped: their pages go back to
  // the system at once rather than staying with the heap.
  if (madeAny) malloc_trim(0);
  if (layer) {
    const TCurveLayerKey key = layerKey;
    const QTransform transform = dc.transform();
    const bool smooth = plot.IsSmooth;
    const QImage& picture = plot.ReferenceLayer.For(std::move(layerKey), *dc.device(), w, h, [&](QPainter& lp) {
      lp.setTransform(transform);
      lp.setRenderHint(QPainter::Antialiasing, smooth);
      for (size_t n = 0; n < drawn.size(); ++n) {
        lp.setPen(DashedPen(key.Colours[n], std::size_t(key.Styles[n])));
        DrawChartLines(lp, *drawn[n]);
      }
    });
    dc.save();
    dc.resetTransform();
    dc.drawImage(0, 0, picture);
    dc.restore();
  }
  dc.setClipping(false);
  dc.setRenderHint(QPainter::Antialiasing, false);
  const QRect box = plot.Overlays.Lay(TOverlay::References, ReferenceLegendBox(references, w, h), w, h);
  PaintLegend(references, dc, box, w, h, ToQColor(plot.BackGroundBrush), ToQColor(plot.AxesPen));
  dc.restore();
}

QString ReferenceLegendText(const std::vector<TReferenceSet>& references) {
  static const char* const dashes[kMaxReferences] = {N_("штрих"), N_("пунктир"), N_("штрихпунктир"), N_("штрих и две точки")};
  QStringList names;
  for (size_t k = 0; k < references.size(); ++k)
    names << QStringLiteral("%1 (%2)").arg(QString::fromStdString(references[k].Name), TrQ(dashes[k % kMaxReferences]));
  return names.isEmpty() ? QString() : TrQ("Сравнение: ") + names.join(QStringLiteral(", "));
}
