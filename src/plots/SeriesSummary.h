// Summaries of long plot series, made once when a series changes and kept
// by its window, so that a repaint costs about the same at any length: a
// pyramid of the lowest and highest value over blocks of points (the
// frequency plots' decimated columns read it instead of every point) and the
// Smith chart's built curves for the current view and size. Both give
// exactly the vertices the full pass would give; markers, readouts, peak
// search and exports still read the series themselves.
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPoint>
#include <QPointF>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/Parallel.h"
#include "data/PlotSeries.h"
#include "plots/SmithGeometry.h"

// What a summary was made from: the series' storage, its length, the
// window's count of series rebuilds and a hash of 64 points spread over it
// (a series changed in place without a rebuild is noticed as a rule).
struct TSeriesStamp {
  const TPoint* Data = nullptr;
  std::size_t Size = 0;
  std::uint64_t Generation = 0;
  std::uint64_t Sample = 0;
  static TSeriesStamp Of(const TPointArray& points, std::uint64_t generation);
  bool operator==(const TSeriesStamp&) const = default;
};

// The lowest and highest Y of every block of 16 points, of 16 such blocks,
// and so on up, with where each first occurs and whether a block holds a
// NaN; and where X stops ascending. A range of k points is then read in
// about 16·log16(k) steps; the pyramid takes about a tenth of the series'
// memory.
class TValuePyramid {
 public:
  TValuePyramid() = default;
  TValuePyramid(const TPoint* points, std::size_t count);

  // Y over points [a, b): the lowest and highest value that is not NaN, the
  // first point holding each, and whether a NaN was among them (Any: some
  // value was not NaN).
  struct TRange {
    float Low = 0.0f, High = 0.0f;
    std::size_t LowAt = 0, HighAt = 0;
    bool Nan = false;
    bool Any = false;
  };
  TRange Query(const TPoint* points, std::size_t a, std::size_t b) const;
  // Whether X[k] <= X[k + 1] for every k in [a, b).
  bool Ascends(std::size_t a, std::size_t b) const;
  std::size_t Count() const { return Size; }

 private:
  struct TBlock {
    float Low, High;
    std::uint32_t LowAt, HighAt;
    bool Nan, Any;
  };
  static void Take(TRange& r, float v, std::size_t at);
  static void Take(TRange& r, const TBlock& b);
  void QueryBlocks(TRange& r, std::size_t level, std::size_t a, std::size_t b) const;

  std::size_t Size = 0;
  std::vector<std::vector<TBlock>> Levels;  // Levels[0]: blocks of 16 points
  std::vector<std::size_t> Descents;        // every k with !(X[k] <= X[k + 1])
};

// A series' pyramid with the stamp it was made from.
struct TKeptPyramid {
  TSeriesStamp Stamp;
  TValuePyramid Pyramid;
  // The pyramid of `points` (made again when the stamp differs).
  const TValuePyramid& For(const TPointArray& points, std::uint64_t generation);
};

// A Smith chart curve as TChartCurve built it, for the view, size and
// frequency window it was built for.
struct TChartLines {
  std::vector<std::vector<QPoint>> Polylines;
  std::vector<std::vector<QPointF>> PolylinesF;
};
struct TChartCurveKey {
  TSeriesStamp Series;
  TSmithView View;
  int W = 0, H = 0, R = 0;
  bool Smooth = false;
  std::size_t Begin = 0, Count = 0;  // the window's points (the current data set's curves)
  double Lo = 0.0, Hi = 0.0;         // its frequencies (the references' curves)
  bool Kept = false;                 // built from the points kept for the whole chart (TWholeChartPoints)
  bool operator==(const TChartCurveKey&) const = default;
};
struct TKeptChartCurve {
  TChartCurveKey Key;
  bool Made = false;
  TChartLines Lines;
  // The lines for `key`: those kept, or what `build` gives when the key differs.
  template <class Build>
  const TChartLines& For(const TChartCurveKey& key, Build build) {
    if (!Made || !(key == Key)) {
      Lines = build();
      Key = key;
      Made = true;
    }
    return Lines;
  }
};
// Curves painted onto a transparent picture of the client area, kept with
// what they were painted from: painting the segments one after another onto
// it and it onto the chart gives the pixels of painting them onto the chart
// (plain, exactly; antialiased, a colour channel may differ by rounding, at
// most 4 of 255 where the references' picture lies under the curves'), and a
// repaint costs one picture whatever the number of lines.
struct TCurveLayerKey {
  std::vector<TChartCurveKey> Curves;
  std::vector<std::uint32_t> Colours;
  std::vector<int> Styles;  // a pen style (dashes) per curve
  bool operator==(const TCurveLayerKey&) const = default;
};
template <class K>
struct TKeptLayer {
  K Key;
  QImage Picture;
  QSize Logical;  // the picture's size in the painter's units
  // The picture of w × h pixels of `onto` for `key` (at its pixel ratio, so
  // that it stays sharp on a high-density screen): the one kept, or one that
  // `paint` paints on a fresh painter when the key, size or ratio differs.
  template <class Paint>
  const QImage& For(K&& key, const QPaintDevice& onto, int w, int h, Paint paint) {
    const qreal ratio = onto.devicePixelRatioF();
    const QSize size(qRound(w * ratio), qRound(h * ratio));
    if (Logical != QSize(w, h) || Picture.size() != size || Picture.devicePixelRatio() != ratio || !(key == Key)) {
      Picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
      Picture.setDevicePixelRatio(ratio);
      Picture.fill(Qt::transparent);
      QPainter lp(&Picture);
      paint(lp);
      Key = std::move(key);
      Logical = QSize(w, h);
    }
    return Picture;
  }
};
using TCurveLayer = TKeptLayer<TCurveLayerKey>;
// What a frequency plot's curves and element labels were painted from
// (TBasePlot::Plot): the series and how each is drawn, the window onto
// them, the axes and the looks (the layer itself minds the size).
struct TFrequencyLayerKey {
  std::vector<TSeriesStamp> Series;
  std::vector<std::uint32_t> Colours;
  std::vector<std::int32_t> Shown;  // IsShow, RowIndex and ColumnIndex per series
  std::uint32_t Begin = 0, Count = 0;
  double Fmin = 0.0, Fmax = 0.0;
  float Smin = 0.0f, Smax = 0.0f;
  std::int32_t Smooth = 0, Names = 0, Classic = 0;
  std::uint32_t LabelColour = 0, Background = 0, Axes = 0;
  unsigned Elements = 0;
  bool operator==(const TFrequencyLayerKey&) const = default;
};
// Whether the painter paints on a picture of pixels (a window, an image).
bool PaintsPixels(const QPainter& dc);

// The lines a finished curve holds (moved out of it).
TChartLines TakeLines(TChartCurve& curve);
