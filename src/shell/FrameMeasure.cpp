// The frame's measuring commands on the active plot window: the bandwidth
// at a level ("Полоса по уровню ...", asking for the level, remembered), the
// ripple between two markers, and the data against the compared data set
// ("Разность с опорой", "Отношение к опорной").
#include <QInputDialog>
#include <QMessageBox>

#include <cmath>
#include <optional>
#include <string>

#include "CommandTable.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/MarkerFunctions.h"
#include "plots/PlotLimits.h"
#include "plots/TracePlot.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {
// The level offered first, dB, and the range typed.
constexpr double kBandDefault = 3.0, kBandMin = 0.01, kBandMax = 100.0;
}  // namespace

double TMainFrame::RememberedBandLevel() {
  bool ok = false;
  const double n = Settings::Text(SettingKey::MarkerBandLevel).toDouble(&ok);
  return ok && std::isfinite(n) && n >= kBandMin && n <= kBandMax ? n : kBandDefault;
}

void TMainFrame::CMMeasure(int id) {
  auto* plot = qobject_cast<TBasePlot*>(ActiveChild());
  if (!plot) return;
  switch (id) {
    case CM_BANDLEVEL: {
      if (plot->Functions.Band) {
        // Ticked: the command takes the band away.
        plot->Functions.Band = false;
        break;
      }
      if (!BandApplies(*plot)) break;
      QInputDialog dialog(this);
      dialog.setWindowTitle(Text(kBandCaption));
      dialog.setLabelText(Text(kBandPrompt));
      dialog.setInputMode(QInputDialog::DoubleInput);
      dialog.setDoubleRange(kBandMin, kBandMax);
      dialog.setDoubleDecimals(2);
      dialog.setDoubleStep(1.0);
      dialog.setDoubleValue(RememberedBandLevel());
      dialog.setOkButtonText(TrQ("&Ввод"));
      dialog.setCancelButtonText(TrQ("Возврат"));
      // A menu item that was chosen ticks itself: the tick shows the window's state again.
      if (dialog.exec() != QDialog::Accepted || !SetBandLevel(plot, dialog.doubleValue())) SetMarkerFunctionCommands(*plot);
      return;
    }
    case CM_RIPPLE:
      if (RippleApplies(*plot)) plot->Functions.Ripple = !plot->Functions.Ripple;
      break;
    case CM_TRACEDIFF:
    case CM_TRACERATIO: {
      const TTraceMode wanted = id == CM_TRACEDIFF ? TTraceMode::Difference : TTraceMode::Ratio;
      // Checked again: off, the plain curves.
      const TTraceMode mode = TraceModeOf(*plot) == wanted ? TTraceMode::Plain : wanted;
      QString reason;
      if (!SetTraceMode(*plot, mode, reason) && !reason.isEmpty()) {
        QMessageBox box(QMessageBox::Information, Text(kTraceCaption), Text(kTraceFailed).arg(reason),
                        QMessageBox::Ok, this);
        box.exec();
      }
      SetTraceCommands(*plot);
      return;
    }
    default: return;
  }
  SetMarkerFunctionCommands(*plot);
  plot->FunctionsChanged();
}

bool TMainFrame::SetBandLevel(QWidget* window, double n) {
  auto* plot = qobject_cast<TBasePlot*>(window);
  if (!plot || !BandApplies(*plot) || !std::isfinite(n) || n < kBandMin || n > kBandMax) return false;
  Settings::SetText(SettingKey::MarkerBandLevel, QString::number(n, 'g', 10));
  plot->Functions.Band = true;
  plot->Functions.BandLevel = n;
  // Measured from the marker active now, until the band is asked for again.
  plot->Functions.BandMarker = plot->ActiveMarker;
  SetMarkerFunctionCommands(*plot);
  plot->FunctionsChanged();
  return true;
}

void TMainFrame::UpdateLimitVerdict() {
  if (!PlotLine) return;
  const TLimitLines& mask = Doc->Limits();
  const auto tellPlots = [this](bool pass) {
    for (QWidget* window : ChildWindows())
      if (auto* plot = qobject_cast<TBasePlot*>(window)) SetLimitMaskPass(*plot, pass);
  };
  if (mask.empty() || !Doc->Data()) {
    PlotLine->SetVerdict(QString(), true);
    tellPlots(true);
    return;
  }
  // Every segment, whatever plot shows it, on the data as stored: what
  // `koldran --check` says of the same mask and file.
  std::string error;
  const std::optional<TLimitVerdict> verdict = JudgeLimits(mask, *Doc->Data(), error);
  const QString text = verdict ? (verdict->Pass ? TrQ("ГОДЕН") : TrQ("НЕ ГОДЕН")) : QString::fromStdString(error);
  PlotLine->SetVerdict(TrQ("Допуски: %1").arg(text), verdict && verdict->Pass);
  tellPlots(verdict && verdict->Pass);
}

void TMainFrame::ShowLimits() {
  for (QWidget* window : ChildWindows())
    if (auto* plot = qobject_cast<TBasePlot*>(window)) ShowDocumentLimits(*plot);
  UpdateLimitVerdict();
}
