/*
 * Keeps a message box on the screen however long its text is. FitMessageBoxToScreen measures the
 * text with the label's font at the width QMessageBox wraps at. A text that fits is left alone;
 * otherwise the label is hidden and a scrolling read-only field takes its grid cell.
 * ShowLongMessage builds an OK box, fits it before exec so the layout already holds the field, and
 * runs it modally.
 */
#include "shell/LongMessage.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

void FitMessageBoxToScreen(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  // The box is left unchanged when its label cannot be found by Qt's internal object name or does
  // not sit in a grid layout.
  if (!label || !grid || grid->indexOf(label) < 0) return;
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  // The width QMessageBox itself wraps a long text at, and half the screen's height.
  const int width = std::max(200, std::min(500, area.width() / 2));
  const int most = std::max(100, area.height() / 2);
  const QString text = box.text();
  const QFontMetrics metrics(label->font());
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    widest = std::max(widest, metrics.horizontalAdvance(word));
    // One word wider than the box already decides that a field is needed, so measuring stops
    // there.
    if (widest > width) break;
  }
  const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
  // The tall bound leaves the height free, and TextWrapAnywhere breaks long words the same way the
  // field's wrap mode does.
  const int needed = metrics.boundingRect(QRect(0, 0, width, 1 << 24), flags, text).height();
  if (widest <= width && needed <= most) return;

  int row = 0, column = 0, rows = 1, columns = 1;
  grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
  // The label keeps the text (and QMessageBox its sizing of it) but takes no room.
  label->hide();
  auto* field = new QPlainTextEdit(&box);
  field->setObjectName(QStringLiteral("LongMessageText"));
  field->setAccessibleName(box.windowTitle());
  field->setReadOnly(true);
  field->setFrameShape(QFrame::NoFrame);
  field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  field->setPlainText(text);
  field->setBackgroundVisible(false);
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, box.palette().color(QPalette::Window));
  field->setPalette(palette);
  const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, field);
  const int margin = 2 * int(field->document()->documentMargin()) + 4;
  // The width adds the scroll bar and the document margins, so text wrapped at `width` needs no
  // horizontal scrolling. Example: needed 900 and most 540 give a height of 540, and the rest
  // scrolls.
  field->setFixedSize(width + bar + margin, std::min(needed + margin, most));
  grid->addWidget(field, row, column, rows, columns);
}

void ShowLongMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                     const QString& objectName) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
  if (!objectName.isEmpty()) box.setObjectName(objectName);
  FitMessageBoxToScreen(box);
  box.exec();
}
