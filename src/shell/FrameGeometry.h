// Pixel arithmetic of the main frame and the status line, kept apart from the
// widgets so that it can be checked without a window.
#pragma once

#include <QColor>
#include <QLine>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

// Height of the status line strip at the bottom of the frame's client area, pixels.
constexpr int StatusLineHeight = 27;
// Height of the painted status panel, pixels (one less than the strip).
constexpr int StatusPanelHeight = 26;

struct TFrameLayout {
  QRect MdiClient;   // the MDI area: (0, 0), W × (H − 27)
  QRect StatusLine;  // the status line: (0, H − 27), W × 27
};
// Places the MDI area and the status line in a client area of W × H pixels.
TFrameLayout FrameLayout(int W, int H);

struct TStandardLayout {
  QRect Table;  // (0, H − H/3), (W − 6) × H/4
  QRect Plot;   // (0, 1), (W − 6) × (H − H/3 − 6)
};
// The standard arrangement (command 405) for a frame client area of W × H
// pixels, the status line strip included; integer divisions drop the remainder.
TStandardLayout StandardLayout(int W, int H);

// Where the main frame opens at its first start (no geometry remembered yet):
// 80 % of the width and of the height of the screen's available area
// `available`, centred on it. An empty area gives an empty rectangle.
QRect FirstStartFrame(const QRect& available);

// Places for `count` plot windows in the MDI area `area` beside the table
// window `table` (an empty rectangle when there is none): the table keeps its
// place and the plots share the rest, right of the table when at least
// kPlotMinWidth pixels remain there, otherwise below it when at least
// kPlotMinHeight remain, otherwise the whole area; in a grid of columns and
// rows whose cells come nearest to 3:2, filled row by row.
inline constexpr int kPlotMinWidth = 320;
inline constexpr int kPlotMinHeight = 200;
std::vector<QRect> PlotPlaces(const QRect& area, const QRect& table, int count);

// Where a tool window of `size` first opens: inside `area` (the frame's MDI
// area on the screen), at its lower right corner, 8 pixels in; a window
// larger than the area is shrunk to it.
QRect ToolWindowPlace(const QRect& area, QSize size);

// Where a top-level window restored at `wanted` (its client area) goes on the
// screen whose available area is `area`: `frame` is the border and title bar
// the window system puts around it and `least` the smallest client size the
// window takes. The size is at least `least`, at most the area's width and, with
// title bar and border, its height. The window stays where it was when, frame
// included, it lies within kFrameSlack pixels of the area at the sides and
// bottom and its title bar is wholly on the area; otherwise its client area is
// moved into the area sideways and its frame into the area up or down. So the
// title bar can always be reached, and no sliver of a window is all that shows.
inline constexpr int kFrameSlack = 16;
QRect FrameOnScreen(const QRect& wanted, const QRect& area, const QMargins& frame, QSize least);

// One line of the status panel's bevel in the colour it is drawn with.
struct TBevelLine {
  QLine Line;
  QColor Colour;
};
// The bevel of a status panel W pixels wide: raised outer edge (white top and
// left, dark grey bottom and right) around a sunken inner field.
std::vector<TBevelLine> StatusBevel(int W);
// The pixels a line from its start to its end covers when the end point itself
// is left out, as the panel's lines are drawn (horizontal and vertical lines).
QLine WithoutEndPoint(const QLine& line);
// The fill colour of the panel and the text position (left, top), pixels.
inline QColor StatusFill() { return QColor(192, 192, 192); }
constexpr int StatusTextLeft = 4;
constexpr int StatusTextTop = 5;
