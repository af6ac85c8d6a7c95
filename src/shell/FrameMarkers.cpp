// The frame's marker commands: they act on the active plot window's active
// marker; "Метка на частоте ..." asks for the frequency, and "Таблица меток"
// shows the window listing the active plot's markers.
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <cmath>
#include <cstdlib>

#include "CommandTable.h"
#include "Strings.h"
#include "calc/Markers.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "shell/Frame.h"
#include "shell/FrameGeometry.h"
#include "text/Format.h"
#include "ui/Translated.h"

namespace {
}  // namespace

TMarkerTable* TMainFrame::MarkerTable() {
  if (PMarkerTable) return PMarkerTable;
  PMarkerTable = new TMarkerTable(this);
  // The list follows the plot window that becomes active.
  connect(ClientWnd, &QMdiArea::subWindowActivated, PMarkerTable, [this] {
    if (auto* plot = qobject_cast<TBasePlot*>(ActiveChild())) PMarkerTable->SetPlot(plot);
  });
  return PMarkerTable;
}

namespace {

// The prompt "Частота, МГц:" naming the unit the plot shows instead:
// frequencies are typed in that unit.
QString InShownUnit(const char* text, const TBasePlot& plot) {
  const QString asked = QString::fromUtf8(text);
  const TShownFrequency shown = plot.Shown();
  if (!shown.Gigahertz()) return asked;
  return QString(asked).replace(TrQ("МГц"), QString::fromUtf8(Tr(shown.Russian)));
}

}  // namespace

bool TMainFrame::MarkerAtFrequencyText(QWidget* window, const QString& text) {
  auto* plot = qobject_cast<TBasePlot*>(window);
  if (!plot) return false;
  // The whole text must be one number (a comma counts as the decimal point).
  const QByteArray bytes = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toUtf8();
  char* end = nullptr;
  const double f = bytes.isEmpty() ? 0.0 : std::strtod(bytes.constData(), &end);
  if (bytes.isEmpty() || !end || *end != '\0' || !std::isfinite(f)) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(LoadString(kMarkerAtCaption)),
                    QString::asprintf(LoadString(kNotAFrequency), text.toUtf8().constData()), QMessageBox::Ok, this);
    box.exec();
    return false;
  }
  // Typed in the unit the plot shows.
  return plot->MarkerAtFrequency(f * plot->Shown().PerUnit);
}

void TMainFrame::CMMarker(int id) {
  auto* plot = qobject_cast<TBasePlot*>(ActiveChild());
  if (id == CM_MARKERTABLE) {
    TMarkerTable* table = MarkerTable();
    if (plot) table->SetPlot(plot);
    // First shown inside the frame's window area, at its lower right.
    if (!table->isVisible() && !table->property("koldranPlaced").toBool()) {
      const QRect area(ClientWnd->viewport()->mapToGlobal(QPoint(0, 0)), ClientWnd->viewport()->size());
      table->setGeometry(ToolWindowPlace(area, table->size()));
      table->setProperty("koldranPlaced", true);
    }
    table->show();
    table->raise();
    table->activateWindow();
    return;
  }
  if (!plot) return;
  switch (id) {
    case CM_ADDMARKER:
      if (!plot->AddMarker() && plot->Markers.size() + 1 >= size_t(kMaxMarkers)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Koldran"), QString::fromUtf8(LoadString(kTooManyMarkers)),
                        QMessageBox::Ok, this);
        box.exec();
      }
      break;
    case CM_REMOVEMARKER: plot->RemoveMarker(); break;
    case CM_MARKERAT: {
      QInputDialog dialog(this);
      dialog.setWindowTitle(QString::fromUtf8(LoadString(kMarkerAtCaption)));
      dialog.setLabelText(InShownUnit(LoadString(kMarkerAtPrompt), *plot));
      dialog.setOkButtonText(TrQ("&Ввод"));
      dialog.setCancelButtonText(TrQ("Возврат"));
      // The active marker's frequency is offered.
      for (const TBasePlot::TMarkerReading& r : plot->MarkerReadings())
        if (r.Active) dialog.setTextValue(QString::fromStdString(Gcvt(r.F, 7)));
      if (dialog.exec() == QDialog::Accepted) MarkerAtFrequencyText(plot, dialog.textValue());
      break;
    }
    case CM_DELTA: plot->ToggleDelta(); break;
    case CM_PEAKMAX: plot->MarkerToPeak(true); break;
    case CM_PEAKMIN: plot->MarkerToPeak(false); break;
    case CM_NEXTMAX: plot->MarkerToNextPeak(true); break;
    case CM_NEXTMIN: plot->MarkerToNextPeak(false); break;
    case CM_NEXTMARKER: plot->NextMarker(); break;
    default: break;
  }
}
