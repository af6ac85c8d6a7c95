// TBasePlot: the boxes of text over the picture under the pointer — dragged
// to another place, put back by a double click or the context menu — and
// where they are kept in the window's workspace record.
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

#include "plots/BasePlot.h"
#include "plots/PlotGeometry.h"
#include "plots/TextColour.h"
#include "ui/Translated.h"

QRect TBasePlot::ReadoutBox(int w, int h) const {
  if (Readout.isEmpty()) return {};
  const QFontMetrics fm(TextFont(w, h, kLegendScale));
  int width = 0;
  for (const QString& line : Readout) width = std::max(width, fm.horizontalAdvance(line));
  return QRect(TPlotCoordinates::Make(w, h).ToDevice(10, 1200), QSize(width, int(Readout.size()) * fm.height()));
}

void TBasePlot::ResetOverlay(TOverlay overlay) {
  if (!Overlays.Place(overlay)) return;
  Overlays.Place(overlay).reset();
  update();
}

void TBasePlot::ResetOverlays() {
  if (!Overlays.AnyMoved()) return;
  for (auto& place : Overlays.Places) place.reset();
  update();
}

QMenu* TBasePlot::ContextMenu() {
  auto* menu = new QMenu(this);
  QAction* back = menu->addAction(TrQ("Вернуть подписи на место"));
  back->setEnabled(Overlays.AnyMoved());
  connect(back, &QAction::triggered, this, &TBasePlot::ResetOverlays);
  return menu;
}

void TBasePlot::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = ContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

bool TBasePlot::OverlayPress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  const QPoint p = event->position().toPoint();
  const std::optional<TOverlay> overlay = Overlays.At(p, size());
  if (!overlay) return false;
  DraggedOverlay = overlay;
  DragFrom = p;
  DragBox = Overlays.Shown(*overlay);
  setCursor(Qt::SizeAllCursor);
  OverlayCursor = true;
  event->accept();
  return true;
}

bool TBasePlot::OverlayMove(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (DraggedOverlay) {
    if (!(event->buttons() & Qt::LeftButton)) return true;  // the release is on its way
    const QRect box = DragBox.translated(p - DragFrom);
    const TOverlayPlace place = PlaceOf(box, size());
    if (Overlays.Place(*DraggedOverlay) != place) {
      Overlays.Place(*DraggedOverlay) = place;
      update();
    }
    event->accept();
    return true;
  }
  // Over a box the pointer shows that it can be moved; a button held for
  // something else (a marker being dragged) keeps its own shape.
  const bool over = event->buttons() == Qt::NoButton && Overlays.At(p, size()).has_value();
  if (over != OverlayCursor) {
    if (over)
      setCursor(Qt::SizeAllCursor);
    else
      unsetCursor();
    OverlayCursor = over;
  }
  return false;
}

bool TBasePlot::OverlayRelease(QMouseEvent* event) {
  if (!DraggedOverlay || event->button() != Qt::LeftButton) return false;
  DraggedOverlay.reset();
  const bool over = Overlays.At(event->position().toPoint(), size()).has_value();
  if (!over) {
    unsetCursor();
    OverlayCursor = false;
  }
  event->accept();
  return true;
}

void TBasePlot::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (const std::optional<TOverlay> overlay = Overlays.At(event->position().toPoint(), size())) {
      ResetOverlay(*overlay);
      event->accept();
      return;
    }
  }
  if (ZoomDoubleClick(event)) return;
  QWidget::mouseDoubleClickEvent(event);
}
