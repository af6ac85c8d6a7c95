// TComplexPlanePlot: the series, the curves and their kept pictures, the
// painting order, the zoom band and the readout.
#include "plots/ComplexPlanePlot.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "data/Data.h"
#include "plots/TextColour.h"

QPen CosmeticPen(const QColor& c, Qt::PenStyle style) {
  QPen pen(c, 0, style);
  pen.setCosmetic(true);
  return pen;
}

QTransform SmoothShift(bool smooth) { return smooth ? QTransform::fromTranslate(0.5, 0.5) : QTransform(); }

// On a magnified plane a circle too large for QPainter's own arcs is drawn as
// polylines of its visible part; the whole plane draws the plain one.
void DrawChartArc(QPainter& dc, const TArcF& arc, const QTransform& t, int w, int h, bool whole) {
  if (whole || arc.r * std::abs(t.m11()) < kFlattenRadius) {
    dc.drawArc(arc.Box(), qRound(arc.Start * 16), qRound(arc.Span * 16));
    return;
  }
  dc.save();
  dc.resetTransform();
  for (const QPolygonF& line : FlattenArc(arc, t, QRectF(0, 0, w, h))) dc.drawPolyline(line);
  dc.restore();
}

void DrawChartLines(QPainter& dc, const TChartLines& lines) {
  for (const std::vector<QPoint>& line : lines.Polylines) dc.drawPolyline(line.data(), int(line.size()));
  for (const std::vector<QPointF>& line : lines.PolylinesF) dc.drawPolyline(line.data(), int(line.size()));
}

// What a series' curves of the whole plane are built from (TWholeChartPoints):
// made again when the series or the frequency window changes.
struct TKeptPassed {
  bool Made = false;
  TSeriesStamp Stamp;
  std::size_t Begin = 0, Count = 0;
  TWholeChartPoints Points;
  const TWholeChartPoints& For(const TPointArray& series, std::uint64_t generation, std::size_t begin,
                               std::size_t count) {
    const TSeriesStamp stamp = TSeriesStamp::Of(series, generation);
    if (Made && stamp == Stamp && begin == Begin && count == Count) return Points;
    TChartCurve collect(Points);
    const std::size_t end = std::min(series.size(), begin + count);
    if (end > begin) collect.AddPoints(series.data() + begin, end - begin);
    collect.Finish();
    Points.Passed.shrink_to_fit();
    Made = true;
    Stamp = stamp;
    Begin = begin;
    Count = count;
    return Points;
  }
};
struct TChartSummaries {
  std::vector<TKeptPassed> Series;
};

TComplexPlanePlot::TComplexPlanePlot(QWidget* AParent, TDocument& document, const QString& cName)
    : TBasePlot(AParent, document, cName) {}

TComplexPlanePlot::~TComplexPlanePlot() = default;

void TComplexPlanePlot::AddSeries(const TData& data, std::vector<TPlot>& series) {
  const unsigned elements = data.ElementLists();
  const unsigned count = static_cast<unsigned>(data.Frequencies.size());
  for (unsigned j = 0; j < elements; ++j) {
    TPlot plot = ElementSeries(j);
    plot.UniquePoints.resize(count);
    const auto& list = data.Matrix[j];
    const std::size_t stored = std::min<std::size_t>(count, list.size());
    TPoint* points = plot.UniquePoints.data();
    // Γ as the chart draws it: single precision is far finer than a pixel.
    for (std::size_t i = 0; i < stored; ++i)
      points[i] = {double(static_cast<float>(list[i].real())), static_cast<float>(list[i].imag())};
    std::fill(points + stored, points + count, TPoint{});
    series.push_back(std::move(plot));
  }
}

// ---- painting ----

void TComplexPlanePlot::Paint(QPainter& dc, int w, int h) {
  Overlays.BeginPicture(w, h);
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  dc.save();
  PaintBackground(dc, w, h);
  PaintGrid(dc, c);
  dc.restore();
  dc.save();
  PaintNumbers(dc, c);
  dc.restore();
  PaintCurvesAndMarker(dc, w, h);
  PaintZoomBand(dc);
  dc.save();
  PaintReadout(dc, c);
  dc.restore();
}

void TComplexPlanePlot::PaintZoomBand(QPainter& dc) {
  if (ZoomBand.isNull()) return;
  // The rectangle being dragged, inverted so that it shows on any colour.
  dc.save();
  dc.resetTransform();
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(CosmeticPen(Qt::white, Qt::DotLine));
  dc.setBrush(Qt::NoBrush);
  dc.drawRect(ZoomBand);
  dc.restore();
}

void TComplexPlanePlot::Plot(QPainter& dc, int w, int h) {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  const bool smooth = IsSmooth;
  dc.setTransform(SmoothShift(smooth));
  dc.setRenderHint(QPainter::Antialiasing, smooth);
  const TGammaMap map = TGammaMap::Make(c, View, smooth);
  if (Curves.size() != Plots.size()) Curves.resize(Plots.size());
  // On a raster device the curves go through a kept picture of them (TCurveLayer).
  const bool raster = !DirectCurves && w > 0 && h > 0 && PaintsPixels(dc);
  TCurveLayerKey layerKey;
  std::vector<const TChartLines*> drawn;
  // The zero-size squares that follow each line leave no trace, so a curve
  // is a polyline, kept short where points crowd; no element labels on the
  // plane. Each is built once for a view, size and window of its series,
  // those to be built side by side on the processor's cores.
  std::vector<TChartCurveKey> keys(Plots.size());
  std::vector<size_t> missing;
  // On the screen the whole plane's curves are built from the points kept
  // per series (TWholeChartPoints: the same polylines, without a pass over
  // every line at each new size); a picture for a file takes every line.
  const bool passed = raster && View.IsWhole();
  if (!Summaries) Summaries = std::make_unique<TChartSummaries>();
  Summaries->Series.resize(Plots.size());
  for (size_t n = 0; n < Plots.size(); ++n) {
    TChartCurveKey& key = keys[n];
    key.Series = TSeriesStamp::Of(Plots[n].UniquePoints, SeriesGeneration);
    key.View = View;
    key.W = w;
    key.H = h;
    key.R = c.R;
    key.Smooth = smooth;
    key.Begin = BeginFrequency;
    key.Count = CountFrequency;
    key.Kept = passed;
    if (Plots[n].IsShow && (!Curves[n].Made || !(Curves[n].Key == key))) missing.push_back(n);
  }
  const auto build = [&](size_t n) {
    const TPlot& plot = Plots[n];
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(BeginFrequency) + CountFrequency);
    TChartCurve curve(map, QRect(0, 0, w, h), smooth);
    if (passed)
      curve.AddPassed(Summaries->Series[n].For(plot.UniquePoints, SeriesGeneration, BeginFrequency, CountFrequency));
    else if (end > BeginFrequency)
      curve.AddPoints(plot.UniquePoints.data() + BeginFrequency, end - BeginFrequency);
    curve.Finish();
    return TakeLines(curve);
  };
  ForStretches(missing.size(), 1, [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) Curves[missing[k]].For(keys[missing[k]], [&] { return build(missing[k]); });
  });
  for (size_t n = 0; n < Plots.size(); ++n) {
    const TPlot& plot = Plots[n];
    if (!plot.IsShow) continue;
    const TChartCurveKey& key = keys[n];
    const TChartLines& lines = Curves[n].For(key, [&] { return build(n); });
    if (raster) {
      layerKey.Curves.push_back(key);
      layerKey.Colours.push_back(plot.PlotColor);
      drawn.push_back(&lines);
      continue;
    }
    dc.setPen(CosmeticPen(ToQColor(plot.PlotColor)));
    DrawChartLines(dc, lines);
  }
  if (raster) {
    const std::vector<std::uint32_t> colours = layerKey.Colours;
    const QImage& picture = Layer.For(std::move(layerKey), *dc.device(), w, h, [&](QPainter& lp) {
      lp.setTransform(SmoothShift(smooth));
      lp.setRenderHint(QPainter::Antialiasing, smooth);
      for (size_t k = 0; k < drawn.size(); ++k) {
        lp.setPen(CosmeticPen(ToQColor(colours[k])));
        DrawChartLines(lp, *drawn[k]);
      }
    });
    dc.save();
    dc.resetTransform();
    dc.drawImage(0, 0, picture);
    dc.restore();
  }
  PaintOverCurves(dc, c);
  dc.resetTransform();
}

QRect TComplexPlanePlot::ReadoutBox(int w, int h) const {
  const TSmithCoordinates c = TSmithCoordinates::Make(w, h, int(Radius));
  const QFontMetrics fm(TextFont(w, h, kLegendScale));
  QRect box;
  for (int line = 0; line < Readout.size(); ++line)
    box |= QRect(ReadoutPlace(c, line, fm.height()), QSize(fm.horizontalAdvance(Readout[line]), fm.height()));
  return box;
}

void TComplexPlanePlot::PaintReadout(QPainter& dc, const TSmithCoordinates& c) {
  // In the upper-left corner, whatever the magnification, unless the user
  // moved it.
  if (Readout.isEmpty()) return;
  const QRect box = ReadoutBox(c.w, c.h);
  const QPoint shift = Overlays.Lay(TOverlay::Readout, box, c.w, c.h).topLeft() - box.topLeft();
  dc.resetTransform();
  dc.setFont(TextFont(c.w, c.h, kLegendScale));
  const QFontMetrics fm(dc.font());
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(ToQColor(BackGroundBrush));
  dc.setPen(ReadableColour(QColor(255, 255, 0), ToQColor(BackGroundBrush), ToQColor(AxesPen)));
  for (int line = 0; line < Readout.size(); ++line) {
    const QPoint p = ReadoutPlace(c, line, fm.height()) + shift;
    dc.drawText(QPoint(p.x(), p.y() + fm.ascent()), Readout[line]);
  }
}
