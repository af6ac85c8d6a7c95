// TComplexPlanePlot: the magnification, the accessible description, focus,
// keys, pointer and wheel.
#include "plots/ComplexPlanePlot.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "text/Format.h"
#include "text/Translate.h"

namespace {
// One step of the wheel or of "+" / "-".
constexpr double kZoomStep = 1.25;
}  // namespace

// ---- magnification and description ----

void TComplexPlanePlot::WholeChart() {
  View = {};
  OptionsChanged();
}

void TComplexPlanePlot::OptionsChanged() {
  // The options change only what is drawn: the marker and its readout stay.
  TickCommands();
  Describe();
  update();
}

QStringList TComplexPlanePlot::ZoomDescription(const char* format) const {
  if (View.IsWhole()) return {};
  return {QString::fromStdString(Sprintf(format, Gcvt(View.Zoom, 4).c_str(), Gcvt(View.Re, 4).c_str(),
                                         View.Im < 0 ? "-" : "+", Gcvt(std::abs(View.Im), 4).c_str()))};
}

void TComplexPlanePlot::Describe() {
  QStringList lines;
  lines << (Readout.isEmpty() ? AxesDescription() : Readout.join(QLatin1Char('\n')));
  lines << ChartDescription();
  lines << MarkerLegend();
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

void TComplexPlanePlot::SetView(const TSmithView& given) {
  TSmithView view = given;
  view.Re = std::clamp(view.Re, -kMaxSmithCentre, kMaxSmithCentre);
  view.Im = std::clamp(view.Im, -kMaxSmithCentre, kMaxSmithCentre);
  if (view == View) return;
  View = view;
  Describe();
  update();
}

void TComplexPlanePlot::focusInEvent(QFocusEvent* event) {
  // A closing menu hands the focus back: the chart never lost it for the
  // user, so the marker's readout stays (the chart's commands are chosen from
  // the menu while it is shown).
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) {
    QWidget::focusInEvent(event);
    PublishCommands(true);
    return;
  }
  TBasePlot::focusInEvent(event);
  PublishCommands(true);
  Describe();
}

void TComplexPlanePlot::focusOutEvent(QFocusEvent* event) {
  TBasePlot::focusOutEvent(event);
  // Opening a menu takes the focus only for a moment: the chart's commands
  // stay usable for it. Another window taking the focus greys them.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason)
    PublishCommands(false);
}

void TComplexPlanePlot::resizeEvent(QResizeEvent* event) {
  TBasePlot::resizeEvent(event);
  Describe();
}

void TComplexPlanePlot::keyPressEvent(QKeyEvent* event) {
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  const QPointF centre(width() / 2, height() / 2);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: SetView(ZoomAbout(c, View, centre, kZoomStep)); break;
    case Qt::Key_Minus: SetView(ZoomAbout(c, View, centre, 1.0 / kZoomStep)); break;
    default: TBasePlot::keyPressEvent(event); return;
  }
  event->accept();
}

void TComplexPlanePlot::mousePressEvent(QMouseEvent* event) {
  // A box of text under the pointer is dragged, whatever the keys held.
  if (OverlayPress(event)) return;
  const QPoint p = event->position().toPoint();
  // Ctrl + left button drags a rectangle to zoom into; a plain or Shift drag
  // moves the marker as before.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
    Banding = true;
    BandStart = p;
    ZoomBand = QRect(p, p);
    update();
    return;
  }
  // The middle button drags a magnified chart about.
  if (event->button() == Qt::MiddleButton && !View.IsWhole()) {
    Panning = true;
    PanFrom = p;
    return;
  }
  TBasePlot::mousePressEvent(event);
}

void TComplexPlanePlot::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (Banding) {
    ZoomBand = QRect(BandStart, p).normalized();
    update();
    return;
  }
  if (Panning) {
    const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
    SetView(Pan(c, View, PanFrom, p));
    PanFrom = p;
    return;
  }
  TBasePlot::mouseMoveEvent(event);
}

void TComplexPlanePlot::mouseReleaseEvent(QMouseEvent* event) {
  if (Banding && event->button() == Qt::LeftButton) {
    Banding = false;
    ZoomBand = QRect();
    // The rectangle between the two pointer positions (not the pixels it covers).
    const QRectF band(QPointF(BandStart), event->position());
    const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
    SetView(ZoomToRect(c, View, band.normalized()));
    update();
    return;
  }
  if (Panning && event->button() == Qt::MiddleButton) {
    Panning = false;
    return;
  }
  TBasePlot::mouseReleaseEvent(event);
}

void TComplexPlanePlot::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return TBasePlot::wheelEvent(event);
  // One notch (120) is one step; smooth wheels and touchpads give parts of it.
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  SetView(ZoomAbout(c, View, event->position(), std::pow(kZoomStep, delta / 120.0)));
  event->accept();
}
