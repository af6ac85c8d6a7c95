// The frame's marker commands: they act on the active plot window's active
// marker; "Метка на частоте ..." asks for the frequency, and "Таблица меток"
// shows the window listing the active plot's markers.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

#include "CommandTable.h"
#include "Strings.h"
#include "calc/Markers.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "shell/Frame.h"
#include "shell/FrameGeometry.h"
#include "text/Format.h"
#include "text/FrequencyEntry.h"
#include "ui/Translated.h"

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

// The frequency typed as the command line reads it: a number with a unit
// (Hz … GHz, Гц … ГГц), or a bare number in the unit the plot shows; a comma
// counts as the decimal point. MHz; nothing for a text that is no frequency.
std::optional<double> TypedFrequencyMHz(const QString& text, const TBasePlot& plot) {
  return ParseFrequencyMHz(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString(),
                           plot.Shown().PerUnit);
}

// The dialog of "Метка на частоте ...": "&Ввод" hands the text to `take`;
// a text it refuses (after its message) stays in the dialog, selected, to be
// typed over or mended.
class TFrequencyDialog : public QInputDialog {
 public:
  TFrequencyDialog(QWidget* parent, std::function<bool(const QString&)> take)
      : QInputDialog(parent), Take(std::move(take)) {}
  void done(int result) override {
    if (result == QDialog::Accepted && !Take(textValue())) {
      if (auto* edit = findChild<QLineEdit*>()) {
        edit->setFocus();
        edit->selectAll();
      }
      return;
    }
    QInputDialog::done(result);
  }

 private:
  std::function<bool(const QString&)> Take;
};

}  // namespace

bool TMainFrame::MarkerAtFrequencyText(QWidget* window, const QString& text) {
  auto* plot = qobject_cast<TBasePlot*>(window);
  if (!plot) return false;
  const std::optional<double> f = TypedFrequencyMHz(text, *plot);
  if (!f) {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(LoadString(kMarkerAtCaption)),
                    QString::asprintf(LoadString(kNotAFrequency), text.toUtf8().constData()), QMessageBox::Ok,
                    QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this);
    box.exec();
    return false;
  }
  return plot->MarkerAtFrequency(*f);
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
      // Only a text that is no frequency keeps the dialog open.
      const QPointer<TBasePlot> target = plot;
      TFrequencyDialog dialog(this, [this, target](const QString& text) {
        if (!target) return true;
        MarkerAtFrequencyText(target, text);
        return TypedFrequencyMHz(text, *target).has_value();
      });
      dialog.setWindowTitle(QString::fromUtf8(LoadString(kMarkerAtCaption)));
      dialog.setLabelText(InShownUnit(LoadString(kMarkerAtPrompt), *plot));
      dialog.setOkButtonText(TrQ("&Ввод"));
      dialog.setCancelButtonText(TrQ("Возврат"));
      // The active marker's frequency is offered.
      for (const TBasePlot::TMarkerReading& r : plot->MarkerReadings())
        if (r.Active) dialog.setTextValue(QString::fromStdString(Gcvt(r.F, 7)));
      dialog.exec();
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
