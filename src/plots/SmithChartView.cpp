// TSmithChart: the options, the magnification and the commands of the chart,
// focus, keys, pointer and wheel.
#include "plots/SmithChart.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QPaintDevice>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "CommandTable.h"
#include "data/Data.h"
#include "plots/TextColour.h"
#include "plots/AmplifierCircles.h"
#include "text/Format.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {
// One step of the wheel or of "+" / "-".
constexpr double kZoomStep = 1.25;
const int kChartCommands[] = {CM_GRIDY, CM_CAPTIONS, CM_POLAR, CM_VSWRCIRCLE, CM_WHOLECHART};
}  // namespace

// ---- options, magnification, commands ----

void TSmithChart::SetChartOption(TChartOption option, bool on) {
  const std::int16_t value = on ? 1 : 0;
  switch (option) {
    case TChartOption::AdmittanceGrid: IsGridY = value; break;
    case TChartOption::Numbers: IsCaption = value; break;
    case TChartOption::PolarGrid: IsPolar = value; break;
    case TChartOption::Vswr: IsVswr = value; break;
    case TChartOption::StabilityCircles: IsStabilityCircles = value; break;
    case TChartOption::GainCircles: IsGainCircles = value; break;
  }
  OptionsChanged();
}

bool TSmithChart::SetGainCircleStep(int tenths) {
  if (tenths < 1 || tenths > 100) return false;
  GainCircleStep = tenths / 10.0;
  OptionsChanged();
  return true;
}

void TSmithChart::WholeChart() {
  View = {};
  OptionsChanged();
}

void TSmithChart::OptionsChanged() {
  // The options change only what is drawn: the marker and its readout stay.
  TickCommands();
  Describe();
  update();
}

void TSmithChart::PublishCommands(bool active) const {
  for (int id : kChartCommands) Commands().Enable(id, active);
  // The amplifier circles need a two-port.
  const bool twoPort = active && Data() && Data()->IsTwoPort();
  for (int id : {CM_STABILITYCIRCLES, CM_GAINCIRCLES, CM_GAINCIRCLESTEP}) Commands().Enable(id, twoPort);
  if (active) TickCommands();
}

void TSmithChart::TickCommands() const {
  TCommands& commands = Commands();
  commands.Check(CM_GRIDY, IsGridY == 1);
  commands.Check(CM_CAPTIONS, IsCaption == 1);
  commands.Check(CM_POLAR, IsPolar == 1);
  commands.Check(CM_VSWRCIRCLE, IsVswr == 1);
  commands.Check(CM_STABILITYCIRCLES, IsStabilityCircles == 1);
  commands.Check(CM_GAINCIRCLES, IsGainCircles == 1);
}

QStringList TSmithChart::ChartDescription() const {
  QStringList lines;
  if (!View.IsWhole())
    lines << QString::fromStdString(Sprintf(Tr("Увеличение %s, в центре Γ = %s %s j%s"), Gcvt(View.Zoom, 4).c_str(),
                                            Gcvt(View.Re, 4).c_str(), View.Im < 0 ? "-" : "+",
                                            Gcvt(std::abs(View.Im), 4).c_str()));
  if (IsGridY) lines << TrQ("Сетка Y");
  if (IsPolar) lines << TrQ("Полярная сетка: |Γ| 0.2 … 1, лучи через 30°");
  if (IsCaption) {
    QStringList texts;
    for (const TGridNumber& caption : GridNumbers(IsGridY, IsPolar)) texts << caption.Text;
    lines << TrQ("Подписи: ") + texts.join(QLatin1Char(' '));
  }
  if (IsVswr && MarkerModulus() >= 0.0) lines << VswrText(MarkerModulus());
  const int line = IsStabilityCircles || IsGainCircles ? AmplifierCircleLine() : -1;
  if (line >= 0)
    lines << AmplifierCircleLines(TwoPortS(*Data(), unsigned(line)),
                                  {IsStabilityCircles == 1, IsGainCircles == 1, GainCircleStep},
                                  Data()->Frequencies[line].X);
  return lines;
}

void TSmithChart::Describe() {
  QStringList lines;
  lines << (Readout.isEmpty() ? AxesDescription() : Readout.join(QLatin1Char('\n')));
  lines << ChartDescription();
  lines << MarkerLegend();
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

void TSmithChart::SetView(const TSmithView& given) {
  TSmithView view = given;
  view.Re = std::clamp(view.Re, -kMaxSmithCentre, kMaxSmithCentre);
  view.Im = std::clamp(view.Im, -kMaxSmithCentre, kMaxSmithCentre);
  if (view == View) return;
  View = view;
  Describe();
  update();
}

void TSmithChart::focusInEvent(QFocusEvent* event) {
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

void TSmithChart::focusOutEvent(QFocusEvent* event) {
  TBasePlot::focusOutEvent(event);
  // Opening a menu takes the focus only for a moment: the chart's commands
  // stay usable for it. Another window taking the focus greys them.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason)
    PublishCommands(false);
}

void TSmithChart::resizeEvent(QResizeEvent* event) {
  TBasePlot::resizeEvent(event);
  Describe();
}

void TSmithChart::keyPressEvent(QKeyEvent* event) {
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

void TSmithChart::mousePressEvent(QMouseEvent* event) {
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

void TSmithChart::mouseMoveEvent(QMouseEvent* event) {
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

void TSmithChart::mouseReleaseEvent(QMouseEvent* event) {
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

void TSmithChart::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return TBasePlot::wheelEvent(event);
  // One notch (120) is one step; smooth wheels and touchpads give parts of it.
  const TSmithCoordinates c = TSmithCoordinates::Make(width(), height(), int(Radius));
  SetView(ZoomAbout(c, View, event->position(), std::pow(kZoomStep, delta / 120.0)));
  event->accept();
}
