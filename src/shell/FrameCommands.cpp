/*
 * Carries out the frame's menu commands. Command maps each command id to a frame method or to a
 * call on the active table, plot or chart, and writes the debug dump after every command. Switches
 * flip their tick and act on the active plot or chart, and the new state is remembered for later
 * windows only when one took it. The gain circle step and the plot colours are asked in modal
 * dialogs, and the answers go to the active chart or plot and to the settings.
 */
#include "shell/Frame.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <cmath>

#include "CommandTable.h"
#include "Strings.h"
#include "dialogs/ScaleDialog.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotKinds.h"
#include "plots/PlotLimits.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "shell/FrameText.h"
#include "shell/Printing.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

// The menu commands, handed out to the frame's windows and dialogs.

namespace {

// Where a switch of the plots is remembered for the next window.
const char* ToggleSetting(int id) {
  // Only these switches are remembered; the stability and gain circles give null, so their state
  // lasts only as long as the chart that has it.
  switch (id) {
    case CM_LINES: return SettingKey::PlotGrid;
    case CM_NAMES: return SettingKey::PlotLabels;
    case CM_GRIDY: return SettingKey::SmithAdmittance;
    case CM_CAPTIONS: return SettingKey::SmithNumbers;
    case CM_POLAR: return SettingKey::SmithPolar;
    case CM_VSWRCIRCLE: return SettingKey::SmithVswr;
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------- commands

void TMainFrame::Command(int id) {
  switch (id) {
    case CM_NEWDATA: IDNew(); break;
    case CM_FILEOPEN: CMFileOpen(); break;
    case CM_FILESAVE: CMFileSave(); break;
    case CM_CHANGEBASE: CMChangeBase(); break;
    case CM_FILEPRINT:
      // Only a report kind from 1 to 5 is stored, so 0 (none chosen yet) leaves the remembered
      // report alone.
      CMFilePrint(this, Doc->Data(), Doc->FileName(), ReportMode, ReportPlot());
      if (ReportMode >= 1 && ReportMode <= 5) Settings::SetNumber(SettingKey::PrintReport, int(ReportMode));
      break;
    case CM_EXIT: CMQuit(); break;
    case CM_ABOUT: About(); break;
    case CM_TIMESETTINGS: CMTimeSettings(); break;
    case CM_APPLYGATE: CMApplyGate(); break;
    // The views are the table's: nothing happens with another window active.
    case CM_SVIEW: if (TChildTable* table = ActiveTable()) table->SetSDefinition(); break;
    case CM_ZVIEW: if (TChildTable* table = ActiveTable()) table->SetZDefinition(); break;
    case CM_YVIEW: if (TChildTable* table = ActiveTable()) table->SetYDefinition(); break;
    case CM_AVIEW: if (TChildTable* table = ActiveTable()) table->SetADefinition(); break;
    // The five network operations share one handler, which tells them apart by the id.
    case CM_NETCASCADE: case CM_NETDEEMBEDIN: case CM_NETDEEMBEDOUT: case CM_NETFLIP: case CM_NETRESAMPLE:
      CMNetwork(id);
      break;
    case CM_QUALITY: CMQuality(); break;
    case CM_MAKEPASSIVE: case CM_MAKERECIPROCAL: case CM_MAKECAUSAL: CMMend(id); break;
    case CM_LABEL:
      if (TBasePlot* plot = ActivePlot()) {
        plot->SetLabelMode();
        // The marker mode a later plot window takes: 1 for labels here, 2 for levels below.
        Settings::SetNumber(SettingKey::PlotMarker, 1);
      }
      break;
    case CM_LEVEL:
      if (TBasePlot* plot = ActivePlot()) {
        plot->SetLevelMode();
        Settings::SetNumber(SettingKey::PlotMarker, 2);
      }
      break;
    case CM_SCALE: {
      QWidget* active = ActiveChild();
      TBasePlot* plot = ActivePlot();
      TScaleDialog dialog(this, active, plot ? plot->ScaleTexts : TScaleTexts{});
      // While the dialog is open, LimitsTaken applies limits to the plot at once; accepting
      // applies the final texts again. Without a plot the dialog starts from empty texts and
      // nothing is applied.
      if (plot)
        connect(&dialog, &TScaleDialog::LimitsTaken, plot, qOverload<const TScaleTexts&>(&TBasePlot::TakeScale));
      if (dialog.exec() == QDialog::Accepted && plot) plot->TakeScale(dialog.Texts());
      break;
    }
    case CM_NAMES: ToggleCheck(CM_NAMES); break;
    case CM_LINES: ToggleCheck(CM_LINES); break;
    // The chart's options all go to ToggleCheck, which reaches only a Smith or polar chart.
    case CM_GRIDY: case CM_CAPTIONS: case CM_POLAR: case CM_VSWRCIRCLE: case CM_STABILITYCIRCLES:
    case CM_GAINCIRCLES:
      ToggleCheck(id);
      break;
    case CM_WHOLECHART: if (TComplexPlanePlot* chart = ActiveChart()) chart->WholeChart(); break;
    case CM_GAINCIRCLESTEP: CMGainCircleStep(); break;
    case CM_LIMITLINES: EditPlotLimits(ActiveChild()); break;
    case CM_PLOTS: if (TBasePlot* plot = ActivePlot()) plot->ChoosePlots(); break;
    case CM_BACKCOLOR: ChooseColour(false); break;
    case CM_AXISCOLOR: ChooseColour(true); break;
    case CM_CASCADE: ClientWnd->cascadeSubWindows(); break;
    case CM_TILE: ClientWnd->tileSubWindows(); break;
    case CM_STANDARD: StandardArrangement(); break;
    case CM_REFRESH: RefreshAll(); break;
    case CM_CLOSEALL: ClientWnd->closeAllSubWindows(); break;
    case CM_UNDO: CMUndo(); break;
    case CM_REDO: CMRedo(); break;
    case CM_SAVEPICTURE: CMSavePicture(); break;
    case CM_EXPORTCSV: CMExportCsv(); break;
    case CM_COPY: CMCopy(); break;
    case CM_COMPARE: CMCompare(); break;
    case CM_SAVEWORKSPACE: CMSaveWorkspace(); break;
    case CM_OPENWORKSPACE: CMOpenWorkspace(); break;
    case CM_WATCHFILE: CMWatchFile(); break;
    case CM_LANG_DESKTOP: case CM_LANG_RUSSIAN: case CM_LANG_ENGLISH: CMLanguage(id); break;
    case CM_UNCOMPARE: CMUncompare(); break;
    case CM_AUTOSCALE: if (TBasePlot* plot = ActivePlot()) plot->AutoScaleCommand(); break;
    // These three are settings of the whole program, so the tick follows the setting's new value,
    // not the active window.
    case CM_AUTOSCALEOPEN: {
      const bool on = !AutoScaleOnOpen();
      SetAutoScaleOnOpen(on);
      Commands().Check(CM_AUTOSCALEOPEN, on);
      break;
    }
    case CM_SMOOTH: {
      const bool on = !Smoothing();
      SetSmoothing(on);
      Commands().Check(CM_SMOOTH, on);
      // Every plot window draws its curves the new way; the table has no use for it.
      for (QWidget* window : ChildWindows())
        if (auto* plot = qobject_cast<TBasePlot*>(window)) plot->SetSmooth(on);
      break;
    }
    case CM_CLASSICLOOK: {
      const bool on = !ClassicLook();
      SetClassicLook(on);
      Commands().Check(CM_CLASSICLOOK, on);
      for (QWidget* window : ChildWindows())
        if (auto* plot = qobject_cast<TBasePlot*>(window)) plot->SetClassic(on);
      break;
    }
    case CM_FUNIT_MHZ: case CM_FUNIT_GHZ: case CM_FUNIT_AUTO:
      SetFrequencyUnit(id == CM_FUNIT_GHZ ? TFrequencyUnit::GHz
                       : id == CM_FUNIT_AUTO ? TFrequencyUnit::Auto : TFrequencyUnit::MHz);
      break;
    case CM_ADDMARKER: case CM_REMOVEMARKER: case CM_MARKERAT: case CM_DELTA: case CM_PEAKMAX:
    case CM_PEAKMIN: case CM_NEXTMAX: case CM_NEXTMIN: case CM_NEXTMARKER: case CM_MARKERTABLE:
      CMMarker(id);
      break;
    case CM_BANDLEVEL: case CM_RIPPLE: case CM_TRACEDIFF: case CM_TRACERATIO: CMMeasure(id); break;
    // The count of GetChildCount (the status line plus every table and plot window), as a bare
    // number.
    case CM_CHILDCOUNT: {
      QMessageBox box(QMessageBox::NoIcon, QString(), QString::asprintf("%i", GetChildCount()), QMessageBox::Ok,
                      this);
      box.exec();
      break;
    }
    default:
      // An id not listed above opens a plot only when PlotKindOf knows it; any other id does
      // nothing.
      if (PlotKindOf(id)) OpenPlot(id);  // a plot command
      break;
  }
  // Every command ends here, so the dump shows the state after it, including after a dialog that
  // was cancelled.
  DebugDump();
}

void TMainFrame::CMGainCircleStep() {
  QInputDialog dialog(this);
  dialog.setWindowTitle(Text(kGainCircleStepCaption));
  dialog.setLabelText(Text(kGainCircleStepPrompt));
  dialog.setInputMode(QInputDialog::DoubleInput);
  dialog.setDoubleRange(0.1, 10.0);
  dialog.setDoubleDecimals(1);
  dialog.setDoubleStep(0.5);
  // The step is kept in tenths of a decibel: a stored 25 shows as 2.5, and nothing stored gives
  // 10, that is 1.0 dB.
  const double remembered = Settings::Number(SettingKey::AmplifierGainStep, 1, 100).value_or(10) / 10.0;
  dialog.setDoubleValue(remembered);
  if (dialog.exec() != QDialog::Accepted) return;
  // Rounding undoes the binary error of the product: 0.3 times 10 gives 3.0000000000000004, which
  // lround makes 3.
  const int tenths = int(std::lround(dialog.doubleValue() * 10.0));
  // The step is remembered only when the active window is a Smith chart and that chart accepted
  // it.
  if (auto* chart = qobject_cast<TSmithChart*>(ActiveChild()); chart && chart->SetGainCircleStep(tenths))
    Settings::SetNumber(SettingKey::AmplifierGainStep, tenths);
}

void TMainFrame::ToggleCheck(int id) {
  // Unticked: tick it and switch on; ticked: untick and switch off.
  const bool on = !Commands().IsChecked(id);
  Commands().Check(id, on);
  bool applied = false;
  // Grid and labels belong to every plot; the remaining ids concern only a chart.
  if (id == CM_LINES || id == CM_NAMES) {
    if (TBasePlot* plot = ActivePlot()) {
      if (id == CM_LINES)
        plot->SetGrid(on);
      else
        plot->SetNames(on);
      applied = true;
    }
  } else if (TComplexPlanePlot* chart = ActiveChart()) {
    using O = TComplexPlanePlot::TChartOption;
    // Any id not named here, that is CM_GAINCIRCLES, means the gain circles.
    const O option = id == CM_GRIDY              ? O::AdmittanceGrid
                     : id == CM_CAPTIONS         ? O::Numbers
                     : id == CM_POLAR            ? O::PolarGrid
                     : id == CM_VSWRCIRCLE       ? O::Vswr
                     : id == CM_STABILITYCIRCLES ? O::StabilityCircles
                                                 : O::GainCircles;
    chart->SetChartOption(option, on);
    applied = true;
  }
  // With no window of the right kind active the tick still flips but nothing is stored.
  if (applied)
    if (const char* key = ToggleSetting(id)) Settings::SetFlag(key, on);
}

void TMainFrame::ChooseColour(bool axes) {
  QColorDialog dialog(this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setOption(QColorDialog::ShowAlphaChannel, false);
  // Every custom colour slot is reset to white and the dialog starts at black each time, whatever
  // colour the plot has.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  dialog.setCurrentColor(Qt::black);
  if (dialog.exec() != QDialog::Accepted) return;
  const QColor c = dialog.selectedColor();
  TBasePlot* plot = ActivePlot();
  // The active plot is looked up after the dialog closes, and a colour chosen while no plot is
  // active is dropped.
  if (!plot) return;
  // Colour as 0x00BBGGRR.
  const std::uint32_t rgb = Settings::ToColorRef(c);
  if (axes)
    plot->SetAxesColour(rgb);
  else
    plot->SetBackgroundColour(rgb);
  // The plot takes the packed value, while the setting keeps the QColor itself.
  Settings::SetColour(axes ? SettingKey::PlotAxes : SettingKey::PlotBackground, c);
}
