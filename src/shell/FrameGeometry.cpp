#include "shell/FrameGeometry.h"

#include <algorithm>
#include <cmath>

TFrameLayout FrameLayout(int W, int H) {
  TFrameLayout layout;
  layout.MdiClient = QRect(0, 0, W, qMax(0, H - StatusLineHeight));
  layout.StatusLine = QRect(0, qMax(0, H - StatusLineHeight), W, StatusLineHeight);
  return layout;
}

TStandardLayout StandardLayout(int W, int H) {
  TStandardLayout layout;
  // The table takes a strip starting two thirds down; every plot the upper part.
  layout.Table = QRect(0, H - H / 3, W - 6, H / 4);
  layout.Plot = QRect(0, 1, W - 6, H - H / 3 - 6);
  return layout;
}

std::vector<TBevelLine> StatusBevel(int W) {
  const QColor white(255, 255, 255);
  const QColor darkGrey(128, 128, 128);
  return {
      // Raised outer edge: white top and left ...
      {QLine(0, 0, 0, StatusPanelHeight), white},
      {QLine(0, 0, W, 0), white},
      // ... sunken inner field: white bottom and right.
      {QLine(W - 4, 23, W - 4, 2), white},
      {QLine(W - 4, 23, 2, 23), white},
      // Sunken inner field: dark grey top and left.
      {QLine(3, 3, 3, 23), darkGrey},
      {QLine(3, 3, W - 4, 3), darkGrey},
      // Raised outer edge: dark grey bottom and right.
      {QLine(W - 2, 25, 1, 25), darkGrey},
      {QLine(W - 2, 25, W - 2, 1), darkGrey},
  };
}

QLine WithoutEndPoint(const QLine& line) {
  const int dx = (line.x2() > line.x1()) - (line.x2() < line.x1());
  const int dy = (line.y2() > line.y1()) - (line.y2() < line.y1());
  return QLine(line.p1(), line.p2() - QPoint(dx, dy));
}

QRect FirstStartFrame(const QRect& available) {
  if (available.isEmpty()) return {};
  const QSize size(available.width() * 4 / 5, available.height() * 4 / 5);
  QRect r(QPoint(0, 0), size);
  r.moveCenter(available.center());
  return r;
}

std::vector<QRect> PlotPlaces(const QRect& area, const QRect& table, int count) {
  if (count <= 0 || area.isEmpty()) return {};
  QRect region = area;
  if (!table.isEmpty()) {
    const QRect beside(table.right() + 1, area.top(), area.right() - table.right(), area.height());
    const QRect below(area.left(), table.bottom() + 1, area.width(), area.bottom() - table.bottom());
    if (beside.width() >= kPlotMinWidth)
      region = beside;
    else if (below.height() >= kPlotMinHeight)
      region = below;
  }
  // The column count whose cells come nearest to 3 wide by 2 high.
  int columns = 1;
  double bestMiss = 1e300;
  for (int c = 1; c <= count; ++c) {
    const int rows = (count + c - 1) / c;
    const double aspect = (double(region.width()) / c) / (double(region.height()) / rows);
    const double miss = std::fabs(std::log(aspect / 1.5));
    if (miss < bestMiss - 1e-12) {
      bestMiss = miss;
      columns = c;
    }
  }
  const int rows = (count + columns - 1) / columns;
  std::vector<QRect> places;
  for (int k = 0; k < count; ++k) {
    const int c = k % columns, r = k / columns;
    const int x0 = region.left() + region.width() * c / columns, x1 = region.left() + region.width() * (c + 1) / columns;
    const int y0 = region.top() + region.height() * r / rows, y1 = region.top() + region.height() * (r + 1) / rows;
    places.emplace_back(x0, y0, x1 - x0, y1 - y0);
  }
  return places;
}

QRect FrameOnScreen(const QRect& wanted, const QRect& area, const QMargins& frame, QSize least) {
  if (area.isEmpty()) return wanted;
  // As wide as the area at most (the border may stand out by the slack), and
  // with title bar and border as high at most.
  const QSize room(area.width(), std::max(1, area.height() - frame.top() - frame.bottom()));
  QRect r(wanted.topLeft(), wanted.size().expandedTo(least).boundedTo(room));
  const QRect slack = area.adjusted(-kFrameSlack, 0, kFrameSlack, kFrameSlack);
  if (slack.contains(r.marginsAdded(frame))) return r;
  // (An area smaller than the frame keeps the top left corner on it.)
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
  const int top = r.top() - frame.top();
  r.moveTop(std::max(area.top(), std::min(top, area.bottom() + 1 - r.height() - frame.top() - frame.bottom())) +
            frame.top());
  return r;
}

QRect ToolWindowPlace(const QRect& area, QSize size) {
  constexpr int inset = 8;
  const QSize room(std::max(1, area.width() - 2 * inset), std::max(1, area.height() - 2 * inset));
  const QSize fitted = size.boundedTo(room);
  return QRect(QPoint(area.right() - inset - fitted.width() + 1, area.bottom() - inset - fitted.height() + 1), fitted);
}
