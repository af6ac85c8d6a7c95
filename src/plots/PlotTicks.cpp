// TBasePlot: where the grid lines of the frequency plots stand and what their
// numbers read — evenly divided axes in the classic look, round 1-2-5 steps
// with centred numbers otherwise.
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "calc/PlotMath.h"
#include "plots/BasePlot.h"
#include "text/AxisNumbers.h"

namespace {
// Most intervals a round axis is cut into (as many as the classic grid).
constexpr int kMostFrequencyIntervals = 10;
constexpr int kMostValueIntervals = 12;

// Keeps a text inside the client area of width w.
QPoint InsideWidth(const QFontMetrics& fm, QPoint topLeft, const QString& text, int w) {
  topLeft.setX(std::max(1, std::min(topLeft.x(), w - fm.horizontalAdvance(text) - 1)));
  return topLeft;
}

bool Touch(TSpan a, TSpan b, int minGap) {
  return a.End + minGap > b.Begin && b.End + minGap > a.Begin;
}

// Round ticks of lo … hi strictly inside the axis, as logical positions
// 0 … 1000 along it, with their values.
struct TRoundTicks {
  std::vector<double> Logical, Values;
  double Step = 0.0;
};
TRoundTicks InnerTicks(double lo, double hi, int maxIntervals) {
  TRoundTicks out;
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return out;
  out.Step = TickStep(std::fabs(hi - lo), maxIntervals);
  for (const double v : AxisTicks(lo, hi, maxIntervals)) {
    const double x = (v - lo) / (hi - lo) * 1000.0;
    // A tick on the frame needs no line and gets no number (as the corners have none).
    if (x < 0.5 || x > 999.5) continue;
    out.Logical.push_back(x);
    out.Values.push_back(v);
  }
  return out;
}
}  // namespace

TBasePlot::TAxisGrid TBasePlot::AxisGrid(const TPlotCoordinates& c) const {
  TAxisGrid grid;
  if (Classic) {
    for (int i = 1; i < CountLabel; ++i) grid.X.push_back(i * (xWidth / CountLabel));
    for (int i = 1; i < ValueDivisions; ++i) grid.Y.push_back(GridLine(i, ValueDivisions, yHeight));
    grid.Numbers = AxisLabels(c).Numbers;
    return grid;
  }
  const QFontMetrics fm(AxisFont(c));
  const int w = c.w;
  const int gap = std::max(1, fm.horizontalAdvance(QLatin1Char(' ')));

  // Frequencies in the unit shown, each number centred under its line; the
  // most lines whose numbers stand clear of each other. A number that would
  // run into "f,MHz" is left out.
  const TShownFrequency shown = Shown();
  const QString unitText = QString::fromStdString(XName() + ",") + QLatin1String(shown.Latin);
  const QPoint unitAt = InsideWidth(fm, c.ToDevice(xWidth, -2 * c.b), unitText, w);
  const TSpan unit{unitAt.x(), unitAt.x() + fm.horizontalAdvance(unitText)};
  std::vector<TAxisLabel> numbers;
  for (int intervals = kMostFrequencyIntervals; intervals >= 1; --intervals) {
    const TRoundTicks ticks = InnerTicks(shown.Of(fFmin), shown.Of(fFmax), intervals);
    const std::vector<std::string> texts = AxisNumbers(ticks.Values, ticks.Step);
    numbers.clear();
    bool clear = true;
    TSpan previous{};
    bool first = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const QString text = QString::fromStdString(texts[k]);
      const int width = fm.horizontalAdvance(text);
      const QPoint at = c.ToDevice(ticks.Logical[k], -2 * c.b);
      const QPoint p = InsideWidth(fm, QPoint(at.x() - width / 2, at.y()), text, w);
      const TSpan span{p.x(), p.x() + width};
      if (!first && Touch(previous, span, gap)) clear = false;
      previous = span;
      first = false;
      if (!Touch(span, unit, gap)) numbers.push_back({p, text});
    }
    grid.X = ticks.Logical;
    if (clear) break;
  }
  grid.Numbers = numbers;

  // Values left of the square, each centred on its line; a number wider than
  // the margin is moved left so it stays clear of the frame.
  const int frameLeft = c.ToDevice(0, 0).x();
  for (int intervals = std::clamp<int>(ValueDivisions, 1, kMostValueIntervals); intervals >= 1; --intervals) {
    const TRoundTicks ticks = InnerTicks(fSmin, fSmax, intervals);
    const std::vector<std::string> texts = AxisNumbers(ticks.Values, ticks.Step);
    numbers.clear();
    bool clear = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const QString text = QString::fromStdString(texts[k]);
      QPoint p = c.ToDevice(-16 * c.a, ticks.Logical[k] * yHeight / 1000.0);
      p.ry() -= fm.height() / 2;
      p.setX(std::min(p.x(), frameLeft - fm.horizontalAdvance(text) - 2));
      p = InsideWidth(fm, p, text, w);
      if (!numbers.empty()) {
        const int above = numbers.back().TopLeft.y();
        if (std::abs(above - p.y()) < fm.height()) clear = false;
      }
      numbers.push_back({p, text});
    }
    grid.Y.clear();
    for (const double y : ticks.Logical) grid.Y.push_back(y * yHeight / 1000.0);
    if (clear) break;
  }
  grid.Numbers.insert(grid.Numbers.end(), numbers.begin(), numbers.end());
  return grid;
}
