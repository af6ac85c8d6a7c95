// TBasePlot: painting — the frame, grid and axis numbers, the curves (kept
// as layers on raster devices), the marker and its readout.
#include "document/Document.h"
#include "plots/BasePlot.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "CommandTable.h"
#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "data/Data.h"
#include "calc/ReferenceSets.h"
#include "plots/PlotSettings.h"
#include "plots/PlotLimits.h"
#include "plots/References.h"
#include "plots/TextColour.h"
#include "plots/TracePlot.h"
#include "text/AxisNumbers.h"
#include "text/Format.h"
#include "text/Translate.h"
#include "ui/Commands.h"

namespace {
const QColor kGrey(128, 128, 128);
const std::uint32_t kYellow = RGB(255, 255, 0);

// Writes text with its top-left corner at a device point, on an opaque
// background of the given colour (the text background of the plot).
void DrawTextAt(QPainter& dc, QPoint topLeft, const QString& text, const QColor& colour,
                const QColor& background) {
  const QFontMetrics fm(dc.font());
  dc.setBackgroundMode(Qt::OpaqueMode);
  dc.setBackground(background);
  dc.setPen(colour);
  dc.drawText(QPoint(topLeft.x(), topLeft.y() + fm.ascent()), text);
  dc.setBackgroundMode(Qt::TransparentMode);
}

// Keeps a text of the frame inside the client area (the layout units grow
// with the window, so the numbers left of the square and "f,MHz" right of it
// would otherwise leave a wide window).
QPoint InsideClient(const QFontMetrics& fm, QPoint topLeft, const QString& text, int w) {
  const int width = fm.horizontalAdvance(text);
  topLeft.setX(std::max(1, std::min(topLeft.x(), w - width - 1)));
  return topLeft;
}

QPen Cosmetic(const QColor& c) {
  QPen pen(c);
  pen.setWidth(0);
  pen.setCosmetic(true);
  return pen;
}
}  // namespace

QColor ToQColor(std::uint32_t c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

QFont RomanFont(double heightPixels, double widthPixels) {
  const int height = std::max(1, int(std::lround(heightPixels)));
  const int width = std::max(1, int(std::lround(widthPixels)));
  static QHash<quint64, QFont> cache;
  const quint64 key = (quint64(height) << 32) | quint64(width);
  auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  QFont font(QStringLiteral("Serif"));
  font.setStyleHint(QFont::Serif);
  font.setWeight(QFont::Normal);
  // The requested height is the character cell (ascent + descent).
  font.setPixelSize(height);
  QFontMetrics fm(font);
  if (fm.height() > 0) font.setPixelSize(std::max(1, int(std::lround(double(height) * height / fm.height()))));
  fm = QFontMetrics(font);
  if (fm.averageCharWidth() > 0)
    font.setStretch(std::clamp(int(std::lround(100.0 * width / fm.averageCharWidth())), 1, 4000));
  cache.insert(key, font);
  return font;
}

// ---- painting ----

QFont TBasePlot::AxisFont(const TPlotCoordinates& c) {
  // In windows narrower than about 500 pixels 3·a logical units squeeze the
  // characters to a pixel or two; they are kept 6 pixels wide on average
  // (less only for a font under 13 pixels high, at about the face's own
  // proportion) so the numbers stay legible, and thinned where they crowd.
  const double height = c.YPixels(AxisFontHeight(c.b));
  return RomanFont(height, std::max(c.XPixels(AxisFontWidth(c.a)), std::min(0.45 * height, 6.0)));
}

TBasePlot::TAxisLabels TBasePlot::AxisLabels(const TPlotCoordinates& c) const {
  TAxisLabels out;
  const QFontMetrics fm(AxisFont(c));
  const int w = c.w;
  if (!Classic) {
    const TShownFrequency shown = Shown();
    out.Unit.Text = QString::fromStdString(XName() + ",") + QLatin1String(shown.Latin);
    out.Unit.TopLeft = InsideClient(fm, c.ToDevice(xWidth, -2 * c.b), out.Unit.Text, w);
    out.Numbers = AxisGrid(c).Numbers;
    return out;
  }
  const int gap = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));
  const int stepX = CountLabel ? xWidth / CountLabel : 0;
  // The numbers of the grid lines 1 … CountLabel − 1 (none at the corners).
  std::vector<double> fValues, vValues;
  const double fStep = CountLabel ? (double(fFmax) - fFmin) / CountLabel : 0.0;
  const double vStep = ValueDivisions ? (double(fSmax) - fSmin) / ValueDivisions : 0.0;
  // Frequencies in the unit shown.
  const TShownFrequency shown = Shown();
  for (int i = 1; i < CountLabel; ++i) fValues.push_back(shown.Of(i * fStep + fFmin));
  for (int i = 1; i < ValueDivisions; ++i) vValues.push_back(i * vStep + fSmin);
  const std::vector<std::string> fTexts = AxisNumbers(fValues, shown.Of(fStep));
  const std::vector<std::string> vTexts = AxisNumbers(vValues, vStep);

  // Frequency numbers under the square, each starting at its grid line and
  // kept inside the client area; "f,MHz" right of them.
  out.Unit.Text = QString::fromStdString(XName() + ",") + QLatin1String(shown.Latin);
  out.Unit.TopLeft = InsideClient(fm, c.ToDevice(xWidth, -2 * c.b), out.Unit.Text, w);
  const TSpan unit{out.Unit.TopLeft.x(), out.Unit.TopLeft.x() + fm.horizontalAdvance(out.Unit.Text)};
  std::vector<TAxisLabel> fLabels;
  std::vector<TSpan> spans;
  for (size_t k = 0; k < fTexts.size(); ++k) {
    const QString text = QString::fromStdString(fTexts[k]);
    const QPoint p = InsideClient(fm, c.ToDevice(stepX * int(k + 1), -2 * c.b), text, w);
    fLabels.push_back({p, text});
    spans.push_back({p.x(), p.x() + fm.horizontalAdvance(text)});
  }
  std::vector<bool> keep = ThinLabels(spans, gap, unit);
  for (size_t k = 0; k < fLabels.size(); ++k)
    if (keep[k]) out.Numbers.push_back(fLabels[k]);

  // Value numbers left of the square, each centred on its grid line; a
  // number wider than the margin is moved left so it stays clear of the frame.
  const int frameLeft = c.ToDevice(0, 0).x();
  std::vector<TAxisLabel> vLabels;
  spans.clear();
  for (size_t k = 0; k < vTexts.size(); ++k) {
    const QString text = QString::fromStdString(vTexts[k]);
    QPoint p = c.ToDevice(-16 * c.a, GridLine(int(k + 1), ValueDivisions, yHeight));
    p.ry() -= fm.height() / 2;
    p.setX(std::min(p.x(), frameLeft - fm.horizontalAdvance(text) - 2));
    p = InsideClient(fm, p, text, w);
    vLabels.push_back({p, text});
    spans.push_back({p.y(), p.y() + fm.height()});
  }
  keep = ThinLabels(spans, 0);
  for (size_t k = 0; k < vLabels.size(); ++k)
    if (keep[k]) out.Numbers.push_back(vLabels[k]);
  return out;
}

void TBasePlot::Paint(QPainter& dc, int w, int h) {
  Overlays.BeginPicture(w, h);
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  const QColor background = ToQColor(BackGroundBrush);
  const QColor axes = ToQColor(AxesPen);
  dc.save();
  PaintBackground(dc, w, h);
  // Plot frame.
  dc.setPen(Cosmetic(axes));
  const QPoint topLeft = c.ToDevice(0, yHeight), bottomRight = c.ToDevice(xWidth, 0);
  dc.drawRect(QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
  dc.setFont(AxisFont(c));
  const TAxisGrid grid = AxisGrid(c);
  if (GridShown) {
    dc.setPen(Cosmetic(kGrey));
    for (const double x : grid.X) dc.drawLine(c.ToDevice(x, 1), c.ToDevice(x, yHeight - 1));
    for (const double y : grid.Y) dc.drawLine(c.ToDevice(1, y), c.ToDevice(xWidth - 1, y));
  }
  const TAxisLabels labels = AxisLabels(c);
  for (const TAxisLabel& label : grid.Numbers) DrawTextAt(dc, label.TopLeft, label.Text, axes, background);
  DrawTextAt(dc, labels.Unit.TopLeft, labels.Unit.Text, axes, background);
  dc.restore();

  PaintCurvesAndMarker(dc, w, h);
  if (!Readout.isEmpty()) {
    dc.save();
    DrawReadout(dc, Overlays.Lay(TOverlay::Readout, ReadoutBox(w, h), w, h).topLeft(), w, h);
    dc.restore();
  }
}

void TBasePlot::PaintBackground(QPainter& dc, int w, int h) {
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setPen(Cosmetic(kGrey));
  dc.setBrush(ToQColor(BackGroundBrush));
  dc.drawRect(0, 0, w - 1, h - 1);
}

void TBasePlot::PaintCurvesAndMarker(QPainter& dc, int w, int h) {
  // Reference data sets first: the current data set's curves lie on top.
  PaintReferences(*this, dc, w, h);
  dc.save();
  Plot(dc, w, h);
  dc.restore();
  PaintPlotLimits(*this, dc, w, h);
  if (MarkerShown) {
    dc.save();
    DrawMarker(dc, w, h);
    dc.restore();
  }
  if (!Markers.empty() || Functions.Any()) {
    dc.save();
    PaintMarkers(dc, w, h);
    dc.restore();
  }
}

void TBasePlot::Plot(QPainter& dc, int w, int h) {
  // On a raster device the curves go through a kept picture of them, so a
  // repaint for a marker, a readout or an uncovered window costs one picture
  // whatever the number of lines.
  if (DirectCurves || w <= 0 || h <= 0 || !PaintsPixels(dc)) return PlotCurves(dc, w, h);
  TFrequencyLayerKey key;
  for (const TPlot& plot : Plots) {
    key.Series.push_back(TSeriesStamp::Of(plot.UniquePoints, SeriesGeneration));
    key.Colours.push_back(plot.PlotColor);
    key.Shown.insert(key.Shown.end(), {plot.IsShow, plot.RowIndex, plot.ColumnIndex});
  }
  key.Begin = BeginFrequency;
  key.Count = CountFrequency;
  key.Fmin = fFmin;
  key.Fmax = fFmax;
  key.Smin = fSmin;
  key.Smax = fSmax;
  key.Smooth = IsSmooth;
  key.Classic = Classic;
  key.Names = NamesShown;
  key.LabelColour = lColor;
  key.Background = BackGroundBrush;
  key.Axes = AxesPen;
  key.Elements = Data() ? Data()->CountPlots : unsigned(CountPlot);
  const QImage& picture =
      CurvesLayer.For(std::move(key), *dc.device(), w, h, [&](QPainter& lp) { PlotCurves(lp, w, h); });
  dc.save();
  dc.resetTransform();
  dc.drawImage(0, 0, picture);
  dc.restore();
}

void TBasePlot::PlotCurves(QPainter& dc, int w, int h) {
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  const QColor background = ToQColor(BackGroundBrush);
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setFont(RomanFont(c.YPixels(LabelFontHeight(c.b)), c.XPixels(LabelFontWidth(c.a))));
  // Half the point square (6 × 6 logical units) in pixels.
  const QPoint half = c.ToDevice(3, 0) - c.ToDevice(0, 3);
  const unsigned elements = Data() ? Data()->CountPlots : unsigned(CountPlot);
  const int squarePixels = c.ToDevice(xWidth, 0).x() - c.ToDevice(0, 0).x();
  const TCurveMap map = TCurveMap::Make(c, fFmin, fFmax, fSmin, fSmax);
  // Curves end at the plot frame in every output: cut geometrically (an SVG
  // ignores the clip region) and clipped as well for the point squares.
  const QRect frame = PlotSquare(c);
  const QRectF edges = FrameEdges(frame);
  dc.setClipRect(frame);
  // The points of series n's frequency window.
  const auto windowCount = [&](const TPlot& plot) {
    const size_t end = std::min<size_t>(plot.UniquePoints.size(), size_t(BeginFrequency) + CountFrequency);
    return end > BeginFrequency ? end - BeginFrequency : 0;
  };
  // The decimated curves are built first, side by side on the processor's
  // cores (each from its own series and pyramid), then drawn in order.
  std::vector<TCurvePath> decimated(Plots.size());
  std::vector<TCurvePathF> decimatedF(Plots.size());
  {
    std::vector<size_t> build;
    for (size_t n = 0; n < Plots.size(); ++n)
      if (Plots[n].IsShow && DrawDecimated(windowCount(Plots[n]), squarePixels)) build.push_back(n);
    if (!build.empty() && Pyramids.size() != Plots.size()) Pyramids.resize(Plots.size());
    ForStretches(build.size(), 1, [&](size_t from, size_t to) {
      for (size_t k = from; k < to; ++k) {
        const TPlot& plot = Plots[build[k]];
        const TPoint* first = plot.UniquePoints.data() + BeginFrequency;
        if (IsSmooth)
          decimatedF[build[k]] = CurvePathF(first, windowCount(plot), map, true, PyramidOf(plot), BeginFrequency);
        else
          decimated[build[k]] = CurvePath(first, windowCount(plot), map, true, PyramidOf(plot), BeginFrequency);
      }
    });
  }
  std::vector<QPoint> points;
  for (size_t n = 0; n < Plots.size(); ++n) {
    const TPlot& plot = Plots[n];
    if (!plot.IsShow) continue;
    const QPen pen = Cosmetic(ToQColor(plot.PlotColor));
    const size_t count = windowCount(plot);
    const size_t end = BeginFrequency + count;
    if (IsSmooth) {
      PlotSmooth(dc, map, plot, count, squarePixels, half, background, edges, std::move(decimatedF[n]));
      DrawElementLabel(dc, c, n, elements, background);
      continue;
    }
    if (DrawDecimated(count, squarePixels)) {
      // More points than pixel columns: per column only the points that
      // make its pixels, segment by segment like the full curve.
      dc.setPen(pen);
      const std::vector<QLineF> lines = ClippedSegments(decimated[n], frame);
      dc.drawLines(lines.data(), int(lines.size()));
      DrawElementLabel(dc, c, n, elements, background);
      continue;
    }
    const bool squares = Classic && DrawPointSquares(count, squarePixels);
    // Device points of the window; a point that cannot be placed (zero-width
    // range) breaks the curve. Consecutive points on the same pixel add
    // nothing to the picture (the line between them is empty and the square
    // is drawn again on itself), so they are drawn once.
    points.clear();
    const QPoint gap(INT_MIN, INT_MIN);
    for (size_t i = BeginFrequency; i < end; ++i) {
      const int x = LtoF(plot.UniquePoints[i].X), y = LtoS(plot.UniquePoints[i].Y);
      if (x == kNoPlace || y == kNoPlace) {
        if (!points.empty() && points.back() != gap) points.push_back(gap);
        continue;
      }
      const QPoint d = c.ToDevice(x, y);
      // A repeat of a curve's first point still gets its square (the first has none).
      const bool afterFirst = points.size() == 1 || (points.size() >= 2 && points[points.size() - 2] == gap);
      if (points.empty() || points.back() != d || afterFirst) points.push_back(d);
    }
    // The first point of a curve is only moved to; every later one gets the
    // line from its predecessor and then, where the points stand apart, a
    // white square filled with the background, so the next line starts over
    // that square.
    // The square is a white outline round a background inside: two solid
    // fills give the same pixels as the outlined, filled rectangle and need
    // no change of pen between the lines.
    dc.setPen(pen);
    bool moved = false;
    QPoint previous;
    for (const QPoint& d : points) {
      if (d == gap) {
        moved = false;
        continue;
      }
      if (!moved) {
        previous = d;
        moved = true;
        continue;
      }
      QPointF a = previous, b = d;
      if (ClipSegment(a, b, edges)) {
        if (edges.contains(a) && a == QPointF(previous) && b == QPointF(d))
          dc.drawLine(previous, d);
        else
          dc.drawLine(QLineF(a, b));
      }
      if (squares && edges.contains(QPointF(d))) {
        const QRect square(d - half, QSize(2 * half.x() + 1, 2 * half.y() + 1));
        dc.fillRect(square, Qt::white);
        dc.fillRect(square.adjusted(1, 1, -1, -1), background);
      }
      previous = d;
    }
    if (!Classic) MarkPoints(dc, points, gap, pen.color(), edges);
    DrawElementLabel(dc, c, n, elements, background);
  }
}

void TBasePlot::MarkPoints(QPainter& dc, const std::vector<QPoint>& points, QPoint gap, const QColor& colour,
                           const QRectF& edges) {
  std::vector<QPointF> run;
  const auto mark = [&] {
    const std::vector<bool> apart = StandingApart(run.data(), run.size(), kPointMarkSpacing);
    for (std::size_t k = 0; k < run.size(); ++k)
      if (apart[k] && edges.contains(run[k])) dc.fillRect(PointMark(run[k].toPoint()), colour);
    run.clear();
  };
  for (const QPoint& d : points) {
    if (d == gap) {
      mark();
      continue;
    }
    run.push_back(QPointF(d));
  }
  mark();
}

void TBasePlot::PlotSmooth(QPainter& dc, const TCurveMap& map, const TPlot& plot, size_t count, int squarePixels,
                           QPoint half, const QColor& background, const QRectF& edges, TCurvePathF&& built) {
  if (count == 0) return;
  const bool decimated = DrawDecimated(count, squarePixels);
  TCurvePathF path = decimated ? std::move(built)
                               : CurvePathF(plot.UniquePoints.data() + BeginFrequency, count, map, false);
  // Exact positions centre pixel k on k; antialiased lines fill the pixel
  // about its centre, k + ½.
  for (QPointF& p : path.Vertices) p += QPointF(0.5, 0.5);
  dc.save();
  dc.setRenderHint(QPainter::Antialiasing, true);
  dc.setPen(Cosmetic(ToQColor(plot.PlotColor)));
  const bool squares = Classic && !decimated && DrawPointSquares(count, squarePixels);
  // Cut at the plot frame (pixel centres at k + ½), for outputs that ignore
  // the clip region (SVG).
  const QRectF frame = edges.translated(0.5, 0.5);
  if (!squares) {
    for (const QPolygonF& run : ClippedPolylines(path, frame)) dc.drawPolyline(run);
    if (!Classic && !decimated) {
      // Marks on whole pixels (crisp), in the curve's colour, where the points stand apart.
      const QColor colour = ToQColor(plot.PlotColor);
      std::size_t start = 0;
      for (std::size_t end : path.Ends) {
        const std::vector<bool> apart = StandingApart(path.Vertices.data() + start, end - start, kPointMarkSpacing);
        for (std::size_t k = start; k < end; ++k) {
          if (!apart[k - start] || !frame.contains(path.Vertices[k])) continue;
          const QPoint d(int(std::floor(path.Vertices[k].x())), int(std::floor(path.Vertices[k].y())));
          dc.fillRect(PointMark(d), colour);
        }
        start = end;
      }
    }
  } else {
    // Line by line, each followed by its point's square on the point's pixel
    // (whole pixels, so crisp), so the next line starts over that square.
    std::size_t start = 0;
    for (std::size_t end : path.Ends) {
      for (std::size_t k = start + 1; k < end; ++k) {
        QPointF a = path.Vertices[k - 1], b = path.Vertices[k];
        if (ClipSegment(a, b, frame)) dc.drawLine(QLineF(a, b));
        if (!frame.contains(path.Vertices[k])) continue;
        const QPoint d(int(std::floor(path.Vertices[k].x())), int(std::floor(path.Vertices[k].y())));
        const QRect square(d - half, QSize(2 * half.x() + 1, 2 * half.y() + 1));
        dc.fillRect(square, Qt::white);
        dc.fillRect(square.adjusted(1, 1, -1, -1), background);
      }
      start = end;
    }
  }
  dc.restore();
}

const TValuePyramid* TBasePlot::PyramidOf(const TPlot& plot) {
  if (Plots.empty() || &plot < Plots.data() || &plot >= Plots.data() + Plots.size()) return nullptr;
  const std::size_t n = std::size_t(&plot - Plots.data());
  if (Pyramids.size() != Plots.size()) Pyramids.resize(Plots.size());
  return &Pyramids[n].For(plot.UniquePoints, SeriesGeneration);
}

void TBasePlot::DrawElementLabel(QPainter& dc, const TPlotCoordinates& c, size_t n, unsigned elements,
                                 const QColor& background) {
  // Element label at window point k = ⌊n·CountFrequency / CountPlots⌋.
  if (!NamesShown || elements == 0) return;
  const TPlot& plot = Plots[n];
  const size_t k = n * CountFrequency / elements;
  const size_t i = BeginFrequency + k;
  if (k >= CountFrequency || i >= plot.UniquePoints.size()) return;
  const int x = LtoF(plot.UniquePoints[i].X), y = LtoS(plot.UniquePoints[i].Y);
  if (x == kNoPlace || y == kNoPlace || x < 0 || x > 1000 || y < 0 || y > 1000) return;
  const QString label = QString::asprintf("%1d.%1d", plot.RowIndex, plot.ColumnIndex);
  DrawTextAt(dc, c.ToDevice(x + 10, y - 10), label, ReadableColour(ToQColor(lColor), background, ToQColor(AxesPen)),
             background);
}

void TBasePlot::DrawMarker(QPainter& dc, int w, int h) {
  const TPlotCoordinates c = TPlotCoordinates::Make(w, h);
  dc.resetTransform();
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setCompositionMode(QPainter::RasterOp_NotDestination);
  dc.setPen(Cosmetic(Qt::white));
  dc.setBrush(Qt::NoBrush);
  if (ModeView == 2) {
    const QPoint p = ActivePointLabel;
    dc.drawLine(c.ToDevice(p.x(), 0), c.ToDevice(p.x(), 1000));
    dc.drawLine(c.ToDevice(0, p.y()), c.ToDevice(1000, p.y()));
  } else {
    // A marker kept on a point outside the frequency window is not drawn,
    // as the further markers are not; its readout and legend line remain.
    if (ActiveFrequency < std::int64_t(BeginFrequency) ||
        ActiveFrequency >= std::int64_t(BeginFrequency) + std::int64_t(CountFrequency))
      return;
    const QPoint p = ActivePointLevel;
    dc.drawLine(c.ToDevice(p.x(), 0), c.ToDevice(p.x(), 1000));
    // The box and its inside are inverted.
    dc.fillRect(QRect(c.ToDevice(p.x() - 12, p.y() + 16), c.ToDevice(p.x() + 12, p.y() - 16)),
                Qt::white);
  }
}

void TBasePlot::DrawReadout(QPainter& dc, QPoint device, int w, int h) {
  dc.resetTransform();
  dc.setFont(TextFont(w, h, kLegendScale));
  const QFontMetrics fm(dc.font());
  const QColor background = ToQColor(BackGroundBrush);
  const QColor colour = ReadableColour(ToQColor(kYellow), background, ToQColor(AxesPen));
  for (int line = 0; line < Readout.size(); ++line)
    DrawTextAt(dc, device + QPoint(0, line * fm.height()), Readout[line], colour, background);
}

QImage TBasePlot::Render(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter dc(&image);
  const bool direct = DirectCurves;
  DirectCurves = true;
  Paint(dc, w, h);
  DirectCurves = direct;
  return image;
}

void TBasePlot::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  Paint(dc, width(), height());
  // What the pointer finds to drag is what was painted.
  Overlays.PictureShown();
}
