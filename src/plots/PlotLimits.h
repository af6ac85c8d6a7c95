// Limit lines in a plot window: the segments of the plot's quantity drawn
// over the curves, the verdict "ГОДЕН" or "НЕ ГОДЕН" in the corner of the
// plot, and the failing stretches of the curves drawn thick in red. The
// judgement is the core's (calc/LimitLines.h), on the current data set in
// double, so the window and `--check` agree.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "calc/LimitLines.h"

class QPainter;
class QWidget;
class TBasePlot;
struct TCurveMap;

// The limit quantity of the plot's values, or none where limit lines do not
// apply (Z, Y, real and imaginary parts, the Smith chart, the time domain).
std::optional<TLimitQuantity> PlotLimitQuantity(const TBasePlot& plot);

// The plot's limit lines replaced by `lines` (all of the plot's quantity);
// the verdict is worked out again and the window repainted.
void SetPlotLimits(TBasePlot& plot, TLimitLines lines);
// The plot shows the segments of its quantity in the document's mask (none
// on a plot without a limit quantity).
void ShowDocumentLimits(TBasePlot& plot);

// The verdict of the plot's limit lines on the current data set (or on what
// the plot shows against a compared data set), one entry per segment (a segment on an element the data set lacks fails with that
// reason); none without limit lines or data. Kept until the series are
// rebuilt or the limits change.
const TLimitVerdict* PlotLimitVerdict(const TBasePlot& plot);

// The verdict of the document's whole mask (the frame works it out as
// `koldran --check` does): a plot whose own segments pass still says
// "НЕ ГОДЕН" while segments of another plot fail.
void SetLimitMaskPass(TBasePlot& plot, bool pass);
// Whether the plot says "ГОДЕН": its own segments and the whole mask pass.
bool PlotLimitPass(const TBasePlot& plot);

// "ГОДЕН" or "НЕ ГОДЕН" (PlotLimitPass), then one line per segment
// (DescribeVerdict); empty without limit lines. The accessible description carries it.
QString PlotLimitText(const TBasePlot& plot);

// Draws the limit lines, the failing stretches and the verdict (after the curves).
void PaintPlotLimits(TBasePlot& plot, QPainter& dc, int w, int h);

// "Линии допуска ...": the dialog for the plot window `window`, handed the
// document's whole mask; accepted, it becomes the document's mask (every plot
// then shows its part). Nothing happens for a window without a limit quantity.
void EditPlotLimits(QWidget* window);

// ---- painting arithmetic, tested without a window ----
// The device end points of segment `s` through `map` (exact positions).
std::pair<QPointF, QPointF> LimitSegmentDevice(const TLimitSegment& s, const TCurveMap& map);
// Hatch marks on the forbidden side of a segment from a to b (device pixels,
// y down): every `spacing` pixels along it, a tick of `length` pixels
// pointing up for an upper limit and down for a lower one.
std::vector<std::pair<QPointF, QPointF>> LimitHatches(QPointF a, QPointF b, TLimitKind kind, double spacing,
                                                     double length);
// The box of the verdict text in a plot square `frame`: inside its top-left corner.
QRect VerdictBox(const QRect& frame, const QSize& text);
// Verdict colours: dark green for a pass, a light red for a fail (no shade
// of the pure red of S11 on a dark background); limit lines magenta.
inline QColor PassColour() { return QColor(0, 128, 0); }
inline QColor FailColour() { return QColor(255, 48, 48); }
inline QColor LimitColour() { return QColor(200, 0, 200); }
