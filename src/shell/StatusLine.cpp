#include "shell/StatusLine.h"

#include <QPainter>

#include <algorithm>

#include "Strings.h"
#include "shell/FrameGeometry.h"
#include "ui/Translated.h"

TStatusLine::TStatusLine(QWidget* parent) : QWidget(parent), Text(QString::fromUtf8(LoadString(kUntitledFile))) {
  setObjectName(QStringLiteral("StatusLine"));
  setAccessibleName(TrQ("Строка состояния"));
  setAccessibleDescription(Text);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TStatusLine::~TStatusLine() = default;

QFont TStatusLine::PanelFont() {
  // "Helv" of height 8 is matched to the smallest sans face of the system,
  // 8 points (11 pixels at 96 dots per inch).
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void TStatusLine::SetText(const QString& text) {
  Text = text;
  Describe();
  update();
}

void TStatusLine::SetVerdict(const QString& text, bool pass) {
  Verdict = text;
  Pass = pass;
  Describe();
  update();
}

void TStatusLine::Describe() {
  setAccessibleDescription(Verdict.isEmpty() ? Text : Text + QLatin1Char('\n') + Verdict);
}

QSize TStatusLine::sizeHint() const { return QSize(200, StatusLineHeight); }

void TStatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int W = width();
  // The part of the strip below the panel keeps the frame's background.
  painter.fillRect(rect(), palette().window());
  painter.fillRect(QRect(0, 0, W, StatusPanelHeight), StatusFill());
  for (const TBevelLine& line : StatusBevel(W)) {
    painter.setPen(QPen(line.Colour, 1));
    painter.drawLine(WithoutEndPoint(line.Line));
  }
  painter.setFont(PanelFont());
  painter.setPen(Qt::black);
  // The text starts at (4, 5) with its cell top; it is cut at the right edge.
  const QFontMetrics metrics(painter.font());
  painter.setClipRect(QRect(0, 0, W, StatusPanelHeight));
  // The verdict keeps the right end of the field; the text is cut before it.
  int right = W;
  if (!Verdict.isEmpty()) {
    QFont bold = painter.font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const int width = boldMetrics.horizontalAdvance(Verdict);
    right = std::max(StatusTextLeft, W - StatusTextLeft - width - 8);
    painter.save();
    painter.setFont(bold);
    painter.setPen(Pass ? QColor(0, 110, 0) : QColor(200, 0, 0));
    painter.drawText(right + 8, StatusTextTop + boldMetrics.ascent(), Verdict);
    painter.restore();
  }
  painter.setClipRect(QRect(0, 0, right, StatusPanelHeight));
  painter.drawText(StatusTextLeft, StatusTextTop + metrics.ascent(), Text);
}
