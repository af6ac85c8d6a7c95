#include "plots/TextColour.h"

#include <algorithm>
#include <cmath>

#include "plots/BasePlot.h"
#include "plots/PlotGeometry.h"

namespace {
// Contrast of large text and of graphics that must be made out.
constexpr double kReadable = 3.0;

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double Luminance(const QColor& c) {
  return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColour(const QColor& wanted, const QColor& background, const QColor& axes) {
  if (Contrast(wanted, background) >= kReadable) return wanted;
  if (Contrast(axes, background) >= kReadable) return axes;
  // Black and white are 4.58 apart from the grey between them at least.
  return Contrast(Qt::black, background) >= Contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

QFont TextFont(int w, int h, double scale) {
  // A wide window grows the text with its height, a narrow one with its width.
  const TPlotCoordinates c = TPlotCoordinates::Make(w, std::min(w, h));
  const double height = c.YPixels(AxisFontHeight(c.b));
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(9, int(std::lround(scale * height))));
  return font;
}
