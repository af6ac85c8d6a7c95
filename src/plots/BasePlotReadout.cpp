// TBasePlot: marker 1 and its readout, the keys and the pointer.
#include "document/Document.h"
#include "plots/BasePlot.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "CommandTable.h"
#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "data/Data.h"
#include "calc/ReferenceSets.h"
#include "plots/PlotSettings.h"
#include "plots/PlotLimits.h"
#include "plots/References.h"
#include "plots/TextColour.h"
#include "plots/TracePlot.h"
#include "text/AxisNumbers.h"
#include "text/Format.h"
#include "text/FrequencyUnits.h"
#include "text/Translate.h"
#include "ui/Commands.h"

// ---- marker and readout ----

void TBasePlot::MoveHandling(TMove move, QPoint device) {
  if (ActiveMarker != 1) return MoveOtherMarker(move, device);
  TypedFrequency = std::numeric_limits<double>::quiet_NaN();
  const bool key = move != TMove::Pointer && move != TMove::Stay;
  const TPlotCoordinates c = TPlotCoordinates::Make(width(), height());
  MarkerShown = true;
  if (key) DraggingMarker = false;
  if (ModeView == 2) {
    QPoint p = ActivePointLabel;
    switch (move) {
      case TMove::Pointer: p = c.ToLogical(device); break;
      case TMove::Left: p.rx() -= 10; break;
      case TMove::Right: p.rx() += 10; break;
      case TMove::Up: p.ry() += 10; break;
      case TMove::Down: p.ry() -= 10; break;
      case TMove::Stay: break;
    }
    ActivePointLabel = WrapLevelPoint(p);
    SetReadout(ActivePointLabel);
    if (StepsTable())
      emit LineChosen(static_cast<int>(PointerPoint(ActivePointLabel.x())));
  } else {
    const int pointed =
        move == TMove::Pointer ? int(PointerPoint(c.ToLogical(device).x())) : -1;
    StepLabelMarker(move, -1, pointed);
    const int active = ActiveFrequency;
    // On the curve's point, even when that series is hidden; held inside the square.
    QPoint p(0, 0);
    if (ActivePlot >= 0 && size_t(ActivePlot) < Plots.size() &&
        size_t(active) < Plots[ActivePlot].UniquePoints.size()) {
      const TPoint& point = Plots[ActivePlot].UniquePoints[active];
      p = QPoint(std::clamp(LtoF(point.X), 0, 1000), std::clamp(LtoS(point.Y), 0, 1000));
    }
    ActivePointLevel = p;
    SetReadout(ActivePointLevel);
    if (StepsTable()) emit LineChosen(ActiveFrequency);
  }
  ShowMarker();
}

void TBasePlot::StepLabelMarker(TMove move, int pointedPlot, int pointedPoint) {
  // The window's points, limited to the data a refresh may have shortened.
  const int points = Plots.empty() ? 0 : int(Plots.front().UniquePoints.size());
  const int last = std::max(0, std::min<int>(BeginFrequency + std::max<int>(CountFrequency, 1), points) - 1);
  const int first = std::min<int>(BeginFrequency, last);
  // Staying (the marker made active, placed on a typed frequency) keeps
  // a point outside the frequency window, as the further markers do.
  const bool keep = move == TMove::Stay && ActiveFrequency >= 0 && ActiveFrequency < points;
  int active = keep ? int(ActiveFrequency) : std::clamp<int>(ActiveFrequency, first, last);
  switch (move) {
    case TMove::Pointer:
      if (pointedPlot >= 0) ActivePlot = pointedPlot;
      if (pointedPoint >= 0) active = pointedPoint;
      break;
    case TMove::Left: active = ActiveFrequency <= first ? last : active - 1; break;
    case TMove::Right: active = ActiveFrequency >= last ? first : active + 1; break;
    case TMove::Up: ActivePlot = NextShownPlot(Plots, ActivePlot, +1); break;
    case TMove::Down: ActivePlot = NextShownPlot(Plots, ActivePlot, -1); break;
    case TMove::Stay: break;
  }
  ActiveFrequency = static_cast<std::int32_t>(keep ? active : std::clamp(active, first, last));
}

void TBasePlot::SetReadout(QPoint r) {
  double f = fFmin + (float(r.x()) / 1000.0f) * (fFmax - fFmin);
  double v = fSmin + (float(r.y()) / 1000.0f) * (fSmax - fSmin);
  std::string text;
  const TShownFrequency shown = Shown();
  if (ModeView == 2) {
    text = Sprintf(" %s = %s  %s    %s = ", XName().c_str(), FrequencyNumber(f, shown).c_str(), shown.Latin,
                   NamePlots.c_str());
  } else {
    // The selected data point's own frequency and value (as the markers read
    // it), not the marker's position read back through the axes.
    if (ActivePlot >= 0 && size_t(ActivePlot) < Plots.size() &&
        size_t(ActiveFrequency) < Plots[ActivePlot].UniquePoints.size()) {
      f = Plots[ActivePlot].UniquePoints[ActiveFrequency].X;
      v = MarkerValue(ActivePlot, ActiveFrequency);
    }
    const unsigned count = Data() ? Data()->CountPlots : unsigned(CountPlot);
    const unsigned n = std::max(1u, unsigned(std::sqrt(double(count))));
    int row = int(ActivePlot / n + 1), column = int(ActivePlot % n + 1);
    if (!StepsTable() && ActivePlot >= 0 && size_t(ActivePlot) < Plots.size()) {
      // A plot whose points are not the data lines (the time domain) shows
      // one element's series alone: the series names its element.
      row = Plots[ActivePlot].RowIndex;
      column = Plots[ActivePlot].ColumnIndex;
    }
    text = Sprintf(" %s = %s  %s   %s[%d.%d] = ", XName().c_str(), FrequencyNumber(f, shown).c_str(), shown.Latin,
                   NamePlots.c_str(), row, column);
  }
  // A point with no value (a gap of the curve) reads as a dash.
  text += ValueWithUnit(v);
  text += "  ";
  Readout = QStringList{QString::fromStdString(text)};
}

void TBasePlot::RefreshReadout() {
  if (ActiveMarker != 1) return SetOtherReadout();
  SetReadout(ModeView == 2 ? ActivePointLabel : ActivePointLevel);
}

void TBasePlot::ShowMarker() {
  if (ActiveMarker == 1) {
    MarkerOnePlaced = true;
    if (ModeView == 1 && Data() && !Plots.empty() && size_t(ActiveFrequency) < Plots.front().UniquePoints.size())
      MarkerOneAt = PointX(ActiveFrequency);
  }
  QStringList lines = Readout;
  if (!Readout.isEmpty() && AxisZoomed()) lines += AxisRangeText();  // the part of the band shown
  lines += MarkerLegend();
  if (const QString limits = PlotLimitText(*this); !limits.isEmpty()) lines += limits;
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
  update();
  emit MarkersChanged();
}

void TBasePlot::RepaintWithoutReadout() {
  Readout.clear();
  QStringList lines{AxesDescription()};
  lines += MarkerLegend();
  setAccessibleDescription(lines.join(QLatin1Char('\n')));
  update();
  emit MarkersChanged();
}

QString TBasePlot::AxesDescription() const {
  // What the axis numbering shows, for readers of the window that cannot see it.
  const TShownFrequency shown = Shown();
  std::string text = Sprintf("%s = %s … %s %s, %s = %s … %s", XName().c_str(), Gcvt(shown.Of(fFmin), 6).c_str(),
                             Gcvt(shown.Of(fFmax), 6).c_str(), shown.Latin, NamePlots.c_str(),
                             Gcvt(fSmin, 6).c_str(), Gcvt(fSmax, 6).c_str());
  if (!Unit.empty()) text += " " + Tr(Unit);
  QString axes = QString::fromStdString(text);
  if (const QString note = PlotNote(); !note.isEmpty()) axes += QLatin1Char('\n') + note;
  if (const QString limits = PlotLimitText(*this); !limits.isEmpty()) axes += QLatin1Char('\n') + limits;
  const QString legend = ReferenceLegendText(Document().References());
  return legend.isEmpty() ? axes : axes + QLatin1Char('\n') + legend;
}

TShownFrequency TBasePlot::Shown() const {
  return ShownFrequency(FrequencyUnitSetting(), std::max(std::fabs(fFmin), std::fabs(fFmax)));
}

std::string TBasePlot::ValueWithUnit(double v) const {
  // Infinite figures (K, MSG of a two-port without feedback) read as such.
  // Unit holds the unit's Russian name; it is shown in the interface's language.
  const std::string unit = Tr(Unit);
  if (std::isinf(v)) return std::string(v > 0 ? "∞" : "−∞") + (unit.empty() ? "" : " " + unit);
  if (!std::isfinite(v)) return unit.empty() ? std::string("—") : "— " + unit;
  if (Unit == RU_("нс")) return DelayText(v, 5);
  return unit.empty() ? Gcvt(v, 5) : Gcvt(v, 5) + " " + unit;
}

void TBasePlot::keyPressEvent(QKeyEvent* event) {
  TMove move;
  switch (event->key()) {
    case Qt::Key_Left: move = TMove::Left; break;
    case Qt::Key_Right: move = TMove::Right; break;
    case Qt::Key_Up: move = TMove::Up; break;
    case Qt::Key_Down: move = TMove::Down; break;
    case Qt::Key_Home:
      if (!ZoomsAxis()) return QWidget::keyPressEvent(event);
      ShowWholeRange();
      return event->accept();
    default: QWidget::keyPressEvent(event); return;
  }
  DraggingMarker = true;
  MoveHandling(move);
  event->accept();
}

void TBasePlot::mousePressEvent(QMouseEvent* event) {
  if (OverlayPress(event)) return;
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (PanPressed(event->position().toPoint())) return;
  DraggingMarker = true;
  MoveHandling(TMove::Pointer, event->position().toPoint());
}

void TBasePlot::mouseMoveEvent(QMouseEvent* event) {
  if (OverlayMove(event) || PanMoved(event) || !DraggingMarker) return;
  // Shift and other buttons make no difference; a release outside the
  // window leaves the marker where it is.
  if (event->buttons() & Qt::LeftButton)
    MoveHandling(TMove::Pointer, event->position().toPoint());
  else
    MoveHandling(TMove::Stay);
}

void TBasePlot::mouseReleaseEvent(QMouseEvent* event) {
  if (OverlayRelease(event) || PanReleased(event)) return;
  if (event->button() == Qt::LeftButton) DraggingMarker = false;
}

void TBasePlot::FigureReadout() {
  if (ModeView == 2 || ActivePlot < 0 || std::size_t(ActivePlot) >= Plots.size() ||
      std::size_t(ActiveFrequency) >= Plots[ActivePlot].UniquePoints.size())
    return;
  const TShownFrequency shown = Shown();
  const double f = Plots[ActivePlot].UniquePoints[ActiveFrequency].X;
  const std::string text = Sprintf(" f = %s  %s   %s = ", FrequencyNumber(f, shown).c_str(), shown.Latin,
                                   MarkerQuantity(ActivePlot).c_str()) +
                           ValueWithUnit(MarkerValue(ActivePlot, ActiveFrequency)) + "  ";
  Readout = QStringList{QString::fromStdString(text)};
}
