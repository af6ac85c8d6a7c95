#include "shell/FrameGeometry.h"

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
