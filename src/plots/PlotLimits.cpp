/*
 * Works out, caches and paints the limit-line verdict of a plot window. PlotLimitQuantity decides
 * whether a plot takes limits at all. ShowDocumentLimits filters the document's segments down to
 * that quantity, and SetPlotLimits installs them and drops the kept verdict. PlotLimitVerdict then
 * rebuilds the verdict on first use and keeps it in the plot, where the pass test, the text and
 * painting all read it; SetLimitMaskPass adds the whole-mask result on top. PaintPlotLimits draws
 * the failing stretches (through a kept raster layer where it can), then the hatched lines, then
 * the verdict box, and EditPlotLimits writes a dialog's result back to the document.
 */
#include "plots/PlotLimits.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

#include "data/Data.h"
#include "dialogs/LimitDialog.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotGeometry.h"
#include "plots/TracePlot.h"
#include "text/Format.h"
#include "ui/Translated.h"

namespace {

// A cosmetic pen keeps its width in device pixels under any transform, so the 5-pixel failing
// stroke and the 2-pixel limit line look the same at every zoom.
QPen LimitPen(const QColor& colour, double width) {
  QPen pen(colour);
  pen.setWidthF(width);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The aperture of a group delay plot (1 elsewhere).
int ApertureOf(const TBasePlot& plot) {
  // Only a plot of the group-delay aperture type with an aperture set gives its aperture; every
  // other plot, and a group-delay plot without one, judges with 1.
  const auto* a = dynamic_cast<const TGroupDelayAperture*>(&plot);
  return a && a->HasAperture() ? a->Aperture() : 1;
}

// The series drawn for `element`, or null.
const TPlot* SeriesOf(const TBasePlot& plot, unsigned element) {
  // The series index stands for the element number only when SeriesAreElements holds; otherwise no
  // series matches, and that segment's failing stretches are not drawn.
  return plot.SeriesAreElements() && element < plot.Plots.size() ? &plot.Plots[element] : nullptr;
}

}  // namespace

std::optional<TLimitQuantity> PlotLimitQuantity(const TBasePlot& plot) {
  // Only S-matrix frequency plots take limits; any other matrix or plot type, and any quantity the
  // switch does not list, gives none.
  const auto* frequencyPlot = dynamic_cast<const TFrequencyPlot*>(&plot);
  if (!frequencyPlot || frequencyPlot->Kind().Matrix != TFrequencyPlotKind::S) return std::nullopt;
  switch (frequencyPlot->Kind().Quantity) {
    case TFrequencyPlotKind::Decibel: return TLimitQuantity::Decibel;
    case TFrequencyPlotKind::Modulus: return TLimitQuantity::Modulus;
    case TFrequencyPlotKind::Vswr: return TLimitQuantity::Vswr;
    case TFrequencyPlotKind::Phase: return TLimitQuantity::Phase;
    case TFrequencyPlotKind::Unwrapped: return TLimitQuantity::Unwrapped;
    case TFrequencyPlotKind::GroupDelay: return TLimitQuantity::GroupDelay;
    default: return std::nullopt;
  }
}

void SetPlotLimits(TBasePlot& plot, TLimitLines lines) {
  plot.Limits = std::move(lines);
  // Dropped so that the next PlotLimitVerdict judges the new lines; a stale verdict could hold a
  // different number of segments than Limits.
  plot.KeptLimitVerdict.reset();
  plot.UnitsChanged();  // repaint, and the accessible description anew
}

void ShowDocumentLimits(TBasePlot& plot) {
  const std::optional<TLimitQuantity> quantity = PlotLimitQuantity(plot);
  TLimitLines own;
  // Without a quantity, own stays empty, so a plot that had limits loses them.
  if (quantity)
    for (const TLimitSegment& s : plot.Document().Limits())
      if (s.Quantity == *quantity) own.push_back(s);
  // Skips the verdict rebuild and the repaint when the plot already shows exactly these segments.
  if (own != plot.Limits) SetPlotLimits(plot, std::move(own));
}

const TLimitVerdict* PlotLimitVerdict(const TBasePlot& plot) {
  // A null result means there is nothing to judge or draw; every caller checks for it.
  if (plot.Limits.empty() || !plot.Data()) return nullptr;
  // The verdict is built lazily and reused; the function is const yet writes KeptLimitVerdict, so
  // that member has to be mutable.
  if (plot.KeptLimitVerdict) return &*plot.KeptLimitVerdict;
  // A plot showing the data against a compared data set judges what it shows.
  const auto* frequencyPlot = dynamic_cast<const TFrequencyPlot*>(&plot);
  const bool trace = frequencyPlot && TraceModeOf(plot) != TTraceMode::Plain && frequencyPlot->TraceSet;
  // The judged data set is the compared one only in a non-plain trace mode that has a trace set;
  // otherwise it is the plot's own data.
  const TData& data = trace ? *frequencyPlot->TraceSet : *plot.Data();
  std::vector<double> f(data.Frequencies.size());
  // Frequencies go to the judge in MHz, indexed like the data set's points.
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = data.Mhz(i);
  // Each element's values once, however many segments judge them.
  std::map<std::pair<unsigned, TLimitQuantity>, std::vector<double>> values;
  TLimitVerdict verdict;
  for (const TLimitSegment& s : plot.Limits) {
    TSegmentVerdict v;
    if (!HasLimitElement(data, s.Element)) {
      // NaN margins and frequencies mark a segment that could not be judged; the reason text names
      // the missing element.
      v.WorstMargin = v.WorstF = v.FirstFailF = std::nan("");
      v.Reason = Sprintf(Tr("элемента %s нет в данных"), LimitElementName(s.Element).c_str());
    } else {
      auto key = std::make_pair(s.Element, s.Quantity);
      auto found = values.find(key);
      // For example, an upper and a lower segment on the same element and quantity share one
      // computed vector.
      if (found == values.end())
        found = values.emplace(key, LimitValues(data, s.Element, s.Quantity, ApertureOf(plot))).first;
      v = JudgeSegment(s, f, found->second, data.SinglePrecision);
    }
    // ANDs each segment in, so a single failing segment clears the overall pass.
    verdict.Pass = verdict.Pass && v.Pass;
    verdict.Segments.push_back(std::move(v));
  }
  plot.KeptLimitVerdict = std::move(verdict);
  return &*plot.KeptLimitVerdict;
}

void SetLimitMaskPass(TBasePlot& plot, bool pass) {
  // Unchanged state returns early to avoid a needless repaint.
  if (plot.LimitMaskFails == !pass) return;
  plot.LimitMaskFails = !pass;
  plot.UnitsChanged();  // repaint, and the accessible description anew
}

bool PlotLimitPass(const TBasePlot& plot) {
  const TLimitVerdict* verdict = PlotLimitVerdict(plot);
  // No verdict counts as not passing, as does a failing whole mask even when this plot's own
  // segments pass.
  return verdict && verdict->Pass && !plot.LimitMaskFails;
}

QString PlotLimitText(const TBasePlot& plot) {
  const TLimitVerdict* verdict = PlotLimitVerdict(plot);
  if (!verdict) return {};
  QString text = PlotLimitPass(plot) ? TrQ("ГОДЕН") : TrQ("НЕ ГОДЕН");
  // Bounded by both sizes, so a mismatch between the lines and the verdict can never index past
  // either.
  for (std::size_t k = 0; k < plot.Limits.size() && k < verdict->Segments.size(); ++k)
    text += QLatin1Char('\n') + QString::fromStdString(DescribeVerdict(plot.Limits[k], verdict->Segments[k]));
  return text;
}

std::pair<QPointF, QPointF> LimitSegmentDevice(const TLimitSegment& s, const TCurveMap& map) {
  // Exact, unrounded positions; the painter adds the half-pixel centre afterwards.
  return {QPointF(map.ExactX(s.F1), map.ExactY(float(s.Y1))), QPointF(map.ExactX(s.F2), map.ExactY(float(s.Y2)))};
}

std::vector<std::pair<QPointF, QPointF>> LimitHatches(QPointF a, QPointF b, TLimitKind kind, double spacing,
                                                     double length) {
  std::vector<std::pair<QPointF, QPointF>> ticks;
  const QPointF d = b - a;
  const double run = std::hypot(d.x(), d.y());
  // Rejects a zero-length or non-finite run (NaN fails every comparison) and non-positive spacing,
  // which would otherwise loop without end.
  if (!(run > 0.0) || !(spacing > 0.0) || !std::isfinite(run)) return ticks;
  // Upward on the screen is −y; a tick leans a little along the line.
  const QPointF tick(0.35 * length, kind == TLimitKind::Upper ? -length : length);
  // Capped at 10000 to bound the work; for a run of 35 and spacing 10, count is 3 and ticks start
  // at 0, 10, 20 and 30 pixels along.
  const int count = int(std::min(run / spacing, 10000.0));
  for (int k = 0; k <= count; ++k) {
    const QPointF p = a + d * (k * spacing / run);
    ticks.push_back({p, p + tick});
  }
  return ticks;
}

QRect VerdictBox(const QRect& frame, const QSize& text) {
  const int pad = 4;
  // Offsets 2 pixels for the frame border plus the padding, and pads the text on every side; a
  // 60×14 text gives a 68×22 box at (left+6, top+6).
  return QRect(frame.left() + 2 + pad, frame.top() + 2 + pad, text.width() + 2 * pad, text.height() + 2 * pad);
}

void PaintPlotLimits(TBasePlot& plot, QPainter& dc, int w, int h) {
  const TLimitVerdict* verdict = PlotLimitVerdict(plot);
  if (!verdict) return;
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  const TCurveMap map = TCurveMap::Make(c, plot.fFmin, plot.fFmax, plot.fSmin, plot.fSmax);
  const QRect frame = PlotSquare(c);
  // Pixel centres at k + ½, as the smooth curves.
  const QRectF edges = FrameEdges(frame).translated(0.5, 0.5);
  const QPointF centre(0.5, 0.5);
  // The failing stretches, thick and red under the limit lines.
  const auto failing = [&](QPainter& dc) {
    dc.resetTransform();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(frame);
    dc.setPen(LimitPen(FailColour(), 5.0));
    dc.setBrush(FailColour());
    for (std::size_t k = 0; k < verdict->Segments.size(); ++k) {
      const TPlot* series = SeriesOf(plot, plot.Limits[k].Element);
      if (!series) continue;
      for (const TLimitStretch& r : verdict->Segments[k].Failing) {
        // A stretch indexed past the series end is skipped rather than read out of bounds.
        if (r.Last >= series->UniquePoints.size()) continue;
        // Inclusive bounds: First 10 and Last 12 give 3 points.
        const std::size_t count = r.Last - r.First + 1;
        // A long stretch is read off the series' value pyramid, column by column.
        const bool decimated = DrawDecimated(count, frame.width());
        const TCurvePathF path = CurvePathF(series->UniquePoints.data() + r.First, count, map, decimated,
                                            decimated ? plot.PyramidOf(*series) : nullptr, r.First);
        bool drawn = false;
        // Clipped against the unshifted edges, then moved onto pixel centres, matching how the
        // curves themselves are drawn.
        for (QPolygonF run : ClippedPolylines(path, edges.translated(-0.5, -0.5))) {
          run.translate(centre);
          dc.drawPolyline(run);
          drawn = true;
        }
        if (!drawn) {
          // A single failing line (or one alone on its pixel): a dot.
          const TPoint& p = series->UniquePoints[r.First];
          const QPointF at = QPointF(map.ExactX(p.X), map.ExactY(p.Y)) + centre;
          if (std::isfinite(at.x()) && std::isfinite(at.y())) dc.drawEllipse(at, 3.5, 3.5);
        }
      }
    }
  };
  dc.save();
  // The kept layer is used only on a raster device with a non-empty size and when curves are not
  // drawn directly; otherwise the stretches are stroked straight away.
  if (!plot.DirectCurves && w > 0 && h > 0 && PaintsPixels(dc)) {
    // On a raster device through a kept picture of them (a stretch-by-stretch
    // stroke of a long sweep that fails in many places is slow).
    TBasePlot::TFailingLayerKey key;
    // The key holds the limits, a stamp of each judged series and the axis ranges, so any change
    // to one of them rebuilds the layer.
    key.Limits = plot.Limits;
    for (const TLimitSegment& segment : plot.Limits)
      if (const TPlot* series = SeriesOf(plot, segment.Element))
        key.Series.push_back(TSeriesStamp::Of(series->UniquePoints, plot.SeriesGeneration));
    key.Fmin = plot.fFmin;
    key.Fmax = plot.fFmax;
    key.Smin = plot.fSmin;
    key.Smax = plot.fSmax;
    const QImage& picture = plot.FailingLayer.For(std::move(key), *dc.device(), w, h, failing);
    dc.resetTransform();
    dc.drawImage(0, 0, picture);
  } else {
    failing(dc);
  }
  // The failing pass changed the transform and clip; they are set again for the limit lines.
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, true);
  dc.setClipRect(frame);
  // The limit lines, hatched on the forbidden side.
  dc.setBrush(Qt::NoBrush);
  for (const TLimitSegment& s : plot.Limits) {
    auto [a, b] = LimitSegmentDevice(s, map);
    a += centre;
    b += centre;
    // A segment with an end that maps to a non-finite position is skipped.
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) continue;
    QPointF ca = a, cb = b;
    // Clips the copies to the frame in place; false when the segment lies wholly outside.
    if (!ClipSegment(ca, cb, edges)) continue;
    dc.setPen(LimitPen(LimitColour(), 2.0));
    dc.drawLine(QLineF(ca, cb));
    dc.setPen(LimitPen(LimitColour(), 1.0));
    for (const auto& [p, q] : LimitHatches(ca, cb, s.Kind, 10.0, 6.0)) dc.drawLine(QLineF(p, q));
  }
  // The verdict in the top-left corner of the plot square.
  QFont font(QStringLiteral("Sans Serif"));
  font.setBold(true);
  // Font size follows the height: h 330 gives 15 pixels, h 200 gives 9, raised to 11.
  font.setPixelSize(std::clamp(h / 22, 11, 22));
  dc.setFont(font);
  const bool pass = PlotLimitPass(plot);
  const QString text = pass ? TrQ("ГОДЕН") : TrQ("НЕ ГОДЕН");
  const QFontMetrics fm(font);
  // Where the user put it, also outside the square.
  const QRect box =
      plot.Overlays.Lay(TOverlay::Verdict, VerdictBox(frame, QSize(fm.horizontalAdvance(text), fm.height())), w, h);
  // Clipping off because the laid box may stand outside the plot square.
  dc.setClipping(false);
  const QColor colour = pass ? PassColour() : FailColour();
  // Antialiasing off so the 2-pixel box edges stay crisp.
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setPen(QPen(colour, 2));
  dc.setBrush(Qt::white);
  dc.drawRect(box);
  dc.setPen(colour);
  dc.drawText(box, Qt::AlignCenter, text);
  // Matches the save made before the failing stretches were painted.
  dc.restore();
}

void EditPlotLimits(QWidget* window) {
  // Windows that are not plots are ignored.
  auto* plot = qobject_cast<TBasePlot*>(window);
  if (!plot) return;
  const std::optional<TLimitQuantity> quantity = PlotLimitQuantity(*plot);
  if (!quantity) return;
  // Four elements for a two-port data set, one otherwise, including when there is no data.
  const unsigned elements = plot->Data() && plot->Data()->IsTwoPort() ? 4u : 1u;
  TLimitDialog dialog(plot, *quantity, elements, plot->Document().Limits());
  if (dialog.exec() != QDialog::Accepted) return;
  // Each window shows its part through the document's signal (the frame's).
  plot->Document().SetLimits(dialog.Lines());
  // This plot is refreshed at once as well, without waiting for the document's signal.
  ShowDocumentLimits(*plot);
}
