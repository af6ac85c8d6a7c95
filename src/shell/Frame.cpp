#include "shell/Frame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoStack>
#include <cmath>
#include <cstdio>
#include <map>

#include "CommandTable.h"
#include "Strings.h"
#include "data/Data.h"
#include "dialogs/ScaleDialog.h"
#include "document/Document.h"
#include "plots/BasePlot.h"
#include "plots/PlotKinds.h"
#include "plots/PlotLimits.h"
#include "plots/PlotSettings.h"
#include "plots/SmithChart.h"
#include "shell/ServerClient.h"
#include "shell/FrameGeometry.h"
#include "shell/FrameText.h"
#include "shell/Printing.h"
#include "shell/StatusLine.h"
#include "table/ChildTable.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

// The icon lives in the resources of the static GUI library, which must be
// registered by name (outside any namespace).
static void InitResources() { Q_INIT_RESOURCE(koldran); }

namespace {

// The frame's client area: the MDI area above the status line strip.
class TFrameClient : public QWidget {
 public:
  TFrameClient(QWidget* parent, QMdiArea* mdi, TStatusLine* status) : QWidget(parent), Mdi(mdi), Status(status) {
    Mdi->setParent(this);
    Status->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const TFrameLayout layout = FrameLayout(width(), height());
    Mdi->setGeometry(layout.MdiClient);
    Status->setGeometry(layout.StatusLine);
  }

 private:
  QMdiArea* Mdi;
  TStatusLine* Status;
};

// Where a switch of the plots is remembered for the next window.
const char* ToggleSetting(int id) {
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

TMainFrame::TMainFrame(const QString& title, QWidget* parent) : QMainWindow(parent) {
  InitResources();
  Doc = new TDocument(this);
  setObjectName(QStringLiteral("Frame"));
  setWindowTitle(title);
  setAccessibleName(title);
  setWindowIcon(QIcon(QStringLiteral(":/koldran.svg")));

  ClientWnd = new QMdiArea;
  ClientWnd->setObjectName(QStringLiteral("ClientWnd"));
  ClientWnd->setAccessibleName(TrQ("Окна"));
  ClientWnd->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ClientWnd->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PlotLine = new TStatusLine;
  setCentralWidget(new TFrameClient(this, ClientWnd, PlotLine));

  SetupUndo();
  BuildMenu();
  FillRecentMenu();
  setAcceptDrops(true);
  Commands().Check(CM_AUTOSCALEOPEN, AutoScaleOnOpen());
  Commands().Check(CM_SMOOTH, Smoothing());
  CheckFrequencyUnit();
  ShowLanguageChoice();
  WatchCurrentFile();
  connect(&Commands(), &TCommands::Command, this, [this](int id) {
    // A checkable item flips its own tick before it reports the command; the
    // tick is put back so that the command (and the window it reaches) sets it.
    if (QAction* action = Commands().Action(id); action && action->isCheckable())
      Commands().Check(id, !action->isChecked());
    Command(id);
  });

  PendingTimer.setInterval(100);
  connect(&PendingTimer, &QTimer::timeout, this, [this] {
    if (ReceiptBlocked()) return;
    PendingTimer.stop();
    const QString open = PendingOpen;
    const QString path = PendingPath;
    PendingOpen.clear();
    PendingPath.clear();
    if (!open.isEmpty()) {
      OpenFile(open);
      DebugDump();
    }
    if (!path.isEmpty()) ApplyReceivedData(path);
  });

  connect(ClientWnd, &QMdiArea::subWindowActivated, this, &TMainFrame::UpdateExportCommands);
  connect(ClientWnd, &QMdiArea::subWindowActivated, this, &TMainFrame::UpdateNetworkCommands);
  // Before the windows (which connect later) show the changed data.
  connect(Doc, &TDocument::DataChanged, this, &TMainFrame::UpdateNetworkCommands);
  // The limit lines' verdict in the status line follows the data and the mask.
  connect(Doc, &TDocument::DataChanged, this, &TMainFrame::UpdateLimitVerdict);
  connect(Doc, &TDocument::DataReplaced, this, &TMainFrame::UpdateLimitVerdict);
  connect(Doc, &TDocument::LimitsChanged, this, &TMainFrame::ShowLimits);
  // Lines typed into an empty data set count as soon as the popup opens.
  if (DataMenu) connect(DataMenu, &QMenu::aboutToShow, this, &TMainFrame::UpdateNetworkCommands);

  resize(800, 600);
  move(0, 0);
}

TMainFrame::~TMainFrame() {
  PendingTimer.stop();
  delete ServerClient;
  ServerClient = nullptr;
  // The windows go before the document they show, the closed ones too (a
  // closed sub-window is hidden, not deleted).
  const auto windows = ClientWnd->findChildren<QMdiSubWindow*>();
  for (QMdiSubWindow* window : windows) delete window;
  // The document and its undo stack go now, while this is still a frame: as
  // a child it would be deleted by QWidget's destructor, and clearing the
  // stack reports to this frame's slots.
  Doc->Undo()->disconnect(this);
  Doc->disconnect(this);
  if (IsFull) Doc->SetData(nullptr);
  delete Doc;
  Doc = nullptr;
  Commands().Reset();
}

void TMainFrame::SetupWindow() {
  if (ServerClient) return;
  ServerClient = new TServerClient(this);
  connect(ServerClient, &TServerClient::DataReceived, this, &TMainFrame::ReceivedData);
  connect(ServerClient, &TServerClient::Disconnected, this, [this] {
    QMessageBox box(QMessageBox::Information, windowTitle(), QStringLiteral("Disconnected."), QMessageBox::Ok, this);
    box.exec();
  });
  connect(ServerClient, &TServerClient::Error, this, [this] {
    QMessageBox box(QMessageBox::Information, windowTitle(), QStringLiteral("DDE error"), QMessageBox::Ok, this);
    box.exec();
  });
  if (!ServerClient->Start()) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), Text(kStartFailed), QMessageBox::Ok, this);
    box.exec();
  }
}

// ---------------------------------------------------------------- menu

void TMainFrame::BuildMenu() {
  std::map<std::string, QMenu*> popups;
  std::map<int, int> seen;  // how many actions of an id were placed (206 appears twice)
  for (const TCommandDef& def : CommandTable()) {
    QAction* action = Commands().Actions(def.Id).value(seen[def.Id]++);
    if (!action) continue;
    if (!def.Popup) {
      menuBar()->addAction(action);
      continue;
    }
    QMenu*& popup = popups[def.Popup];
    if (!popup) {
      // Popups are numbered from 0 in menu-bar order; "&Окна" is popup 5.
      popup = menuBar()->addMenu(TrQ(def.Popup));
      popup->setObjectName(QStringLiteral("popup%1").arg(menuBar()->actions().size() - 1));
    }
    QMenu* target = popup;
    if (def.SubPopup) {
      QMenu*& sub = popups[std::string(def.Popup) + "/" + def.SubPopup];
      if (!sub) sub = popup->addMenu(TrQ(def.SubPopup));
      target = sub;
    }
    target->addAction(action);
  }
  // "&Окна" also lists the open windows, rebuilt each time it opens.
  WindowMenu = popups[RU_("&Окна")];
  DataMenu = popups[RU_("&Данные")];
  if (WindowMenu) connect(WindowMenu, &QMenu::aboutToShow, this, &TMainFrame::FillWindowMenu);
}

void TMainFrame::FillWindowMenu() {
  for (QAction* a : WindowListActions) {
    WindowMenu->removeAction(a);
    delete a;
  }
  WindowListActions.clear();
  QMdiSubWindow* current = ClientWnd->currentSubWindow();
  int number = 0;
  for (QMdiSubWindow* window : ClientWnd->subWindowList(QMdiArea::CreationOrder)) {
    if (window->isHidden() || !window->widget()) continue;
    if (number == 0) WindowListActions << WindowMenu->addSeparator();
    ++number;
    const QString label = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle())
                                      : QStringLiteral("%1 %2").arg(number).arg(window->windowTitle());
    QAction* entry = WindowMenu->addAction(label);
    entry->setCheckable(true);
    entry->setChecked(window == current);
    connect(entry, &QAction::triggered, this, [this, window] {
      if (ClientWnd->subWindowList().contains(window)) ClientWnd->setActiveSubWindow(window);
    });
    WindowListActions << entry;
  }
}

void TMainFrame::SetInitState() {
  for (int id : {CM_FILESAVE, CM_FILEPRINT, CM_CHANGEBASE, CM_REFRESH, CM_EXPORTCSV, CM_COPY, CM_COMPARE})
    Commands().Enable(id, true);
  for (int id : {CM_TIMESETTINGS, CM_APPLYGATE}) Commands().Enable(id, true);
  EnablePlotCommands();
}

void TMainFrame::EnablePlotCommands() {
  // Each plot command as the data set's ports allow; a kind shown at most
  // once is grey while it is open (a data set received over D-Bus leaves the
  // windows open).
  for (const TPlotKind& kind : PlotKinds()) {
    bool open = false;
    if (kind.Single)
      for (QWidget* window : ChildWindows()) open = open || PlotKindOfWindow(window) == &kind;
    Commands().Enable(kind.Command, PlotKindTakes(kind, Doc->Data()) && !open);
  }
}

// ---------------------------------------------------------------- children

QList<QWidget*> TMainFrame::ChildWindows() const {
  QList<QWidget*> result;
  QMdiSubWindow* current = ClientWnd->currentSubWindow();
  if (current && !current->isHidden() && current->widget()) result << current->widget();
  const auto stack = ClientWnd->subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
    QMdiSubWindow* window = *it;
    if (window == current || window->isHidden() || !window->widget()) continue;
    result << window->widget();
  }
  return result;
}

unsigned TMainFrame::GetChildCount() const { return 1 + static_cast<unsigned>(ChildWindows().size()); }

TChildTable* TMainFrame::GetTableHandle() const {
  for (QWidget* window : ChildWindows())
    if (auto* table = qobject_cast<TChildTable*>(window)) return table;
  return nullptr;
}

TBasePlot* TMainFrame::ActivePlot() const { return qobject_cast<TBasePlot*>(ActiveChild()); }

TChildTable* TMainFrame::ActiveTable() const { return qobject_cast<TChildTable*>(ActiveChild()); }

TSmithChart* TMainFrame::ActiveChart() const { return qobject_cast<TSmithChart*>(ActiveChild()); }

QWidget* TMainFrame::ActiveChild() const {
  QMdiSubWindow* current = ClientWnd->currentSubWindow();
  return current && !current->isHidden() ? current->widget() : nullptr;
}

QMdiSubWindow* TMainFrame::AddChild(QWidget* window) {
  // The window's own size (the table's 500 × 300 pixels) is its client area
  // inside the MDI child's title bar and border.
  const QSize inner = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
  QMdiSubWindow* sub = ClientWnd->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  sub->show();
  if (inner.isValid()) {
    const QMargins frame = sub->contentsMargins();
    sub->resize(inner.grownBy(frame));
  }
  // A plot's marker steps the table.
  if (auto* plot = qobject_cast<TBasePlot*>(window))
    connect(plot, &TBasePlot::LineChosen, this, &TMainFrame::StepTable);
  ClientWnd->setActiveSubWindow(sub);
  window->setFocus();
  return sub;
}

void TMainFrame::CreateChild() {
  UpdateNetworkCommands();
  if (!Doc->Data()) return;
  auto* table = new TChildTable(*Doc);
  table->Undo = Doc->Undo();
  AddChild(table);
}

TBasePlot* TMainFrame::ReportPlot() const {
  for (QWidget* window : ChildWindows())
    if (auto* plot = qobject_cast<TBasePlot*>(window)) return plot;
  return nullptr;
}

void TMainFrame::CloseAllChildren() {
  ClientWnd->closeAllSubWindows();
  // Closed windows are deleted at once: none of them may outlive the data set.
  for (QMdiSubWindow* window : ClientWnd->subWindowList())
    if (window->isHidden()) delete window;
}

void TMainFrame::OpenPlot(int id) {
  const TPlotKind* kind = PlotKindOf(id);
  if (!kind) return;
  const TPlotRefusal refusal = PlotKindRefusal(*kind, Doc->Data());
  if (refusal != TPlotRefusal::None) {
    const QString text = Text(refusal == TPlotRefusal::NeedsTwoPort ? kAmplifierNeedsTwoPort : kNoFrequencyLines);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Koldran"), text, QMessageBox::Ok, this);
    box.exec();
    return;
  }
  QWidget* plot = MakePlotWindow(*kind, *Doc, PlotKindTitle(*kind));
  ApplyPlotSettings(plot);
  PlacePlots(AddChild(plot));
}

void TMainFrame::PlacePlots(QMdiSubWindow* added) {
  // A window the user has moved or sized, or one maximised or minimised,
  // keeps its place; the new plot and those still where they were put share
  // the area beside the table.
  const char* placed = "koldranPlace";
  QRect table;
  QList<QMdiSubWindow*> plots;
  for (QMdiSubWindow* sub : ClientWnd->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isHidden() || !sub->widget()) continue;
    if (sub->isMaximized()) return;
    if (qobject_cast<TChildTable*>(sub->widget())) {
      if (!sub->isMinimized()) table = sub->geometry();
      continue;
    }
    if (sub->isMinimized()) continue;
    if (sub == added || sub->property(placed).toRect() == sub->geometry()) plots << sub;
  }
  const std::vector<QRect> places = PlotPlaces(ClientWnd->viewport()->rect(), table, int(plots.size()));
  for (qsizetype k = 0; k < plots.size() && size_t(k) < places.size(); ++k) {
    plots[k]->setGeometry(places[size_t(k)]);
    plots[k]->setProperty(placed, plots[k]->geometry());
  }
}

void TMainFrame::RefreshAll() {
  // The network commands and every window follow the document's DataChanged.
  Doc->NotifyDataChanged();
}

void TMainFrame::CheckFrequencyUnit() {
  const TFrequencyUnit unit = FrequencyUnitSetting();
  Commands().Check(CM_FUNIT_MHZ, unit == TFrequencyUnit::MHz);
  Commands().Check(CM_FUNIT_GHZ, unit == TFrequencyUnit::GHz);
  Commands().Check(CM_FUNIT_AUTO, unit == TFrequencyUnit::Auto);
}

void TMainFrame::SetFrequencyUnit(TFrequencyUnit unit) {
  SetFrequencyUnitSetting(unit);
  CheckFrequencyUnit();
  // Every plot and its marker table show the new unit.
  for (QWidget* window : ChildWindows())
    if (auto* plot = qobject_cast<TBasePlot*>(window)) plot->UnitsChanged();
}

void TMainFrame::StandardArrangement() {
  if (GetChildCount() <= 1) return;
  const QWidget* client = centralWidget();
  const TStandardLayout layout = StandardLayout(client->width(), client->height());
  for (QWidget* window : ChildWindows()) {
    QWidget* sub = window->parentWidget();
    if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
    sub->setGeometry(qobject_cast<TChildTable*>(window) ? layout.Table : layout.Plot);
  }
}

// ---------------------------------------------------------------- commands

void TMainFrame::Command(int id) {
  switch (id) {
    case CM_NEWDATA: IDNew(); break;
    case CM_FILEOPEN: CMFileOpen(); break;
    case CM_FILESAVE: CMFileSave(); break;
    case CM_CHANGEBASE: CMChangeBase(); break;
    case CM_FILEPRINT:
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
    case CM_NETCASCADE: case CM_NETDEEMBEDIN: case CM_NETDEEMBEDOUT: case CM_NETFLIP: case CM_NETRESAMPLE:
      CMNetwork(id);
      break;
    case CM_LABEL:
      if (TBasePlot* plot = ActivePlot()) {
        plot->SetLabelMode();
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
      if (plot)
        connect(&dialog, &TScaleDialog::LimitsTaken, plot, qOverload<const TScaleTexts&>(&TBasePlot::TakeScale));
      if (dialog.exec() == QDialog::Accepted && plot) plot->TakeScale(dialog.Texts());
      break;
    }
    case CM_NAMES: ToggleCheck(CM_NAMES); break;
    case CM_LINES: ToggleCheck(CM_LINES); break;
    case CM_GRIDY: case CM_CAPTIONS: case CM_POLAR: case CM_VSWRCIRCLE: case CM_STABILITYCIRCLES:
    case CM_GAINCIRCLES:
      ToggleCheck(id);
      break;
    case CM_WHOLECHART: if (TSmithChart* chart = ActiveChart()) chart->WholeChart(); break;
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
    case CM_FUNIT_MHZ: case CM_FUNIT_GHZ: case CM_FUNIT_AUTO:
      SetFrequencyUnit(id == CM_FUNIT_GHZ ? TFrequencyUnit::GHz
                       : id == CM_FUNIT_AUTO ? TFrequencyUnit::Auto : TFrequencyUnit::MHz);
      break;
    case CM_ADDMARKER: case CM_REMOVEMARKER: case CM_MARKERAT: case CM_DELTA: case CM_PEAKMAX:
    case CM_PEAKMIN: case CM_NEXTMAX: case CM_NEXTMIN: case CM_NEXTMARKER: case CM_MARKERTABLE:
      CMMarker(id);
      break;
    case CM_BANDLEVEL: case CM_RIPPLE: case CM_TRACEDIFF: case CM_TRACERATIO: CMMeasure(id); break;
    case CM_CHILDCOUNT: {
      QMessageBox box(QMessageBox::NoIcon, QString(), QString::asprintf("%i", GetChildCount()), QMessageBox::Ok,
                      this);
      box.exec();
      break;
    }
    default:
      if (PlotKindOf(id)) OpenPlot(id);  // a plot command
      break;
  }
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
  const double remembered = Settings::Number(SettingKey::AmplifierGainStep, 1, 100).value_or(10) / 10.0;
  dialog.setDoubleValue(remembered);
  if (dialog.exec() != QDialog::Accepted) return;
  const int tenths = int(std::lround(dialog.doubleValue() * 10.0));
  if (TSmithChart* chart = ActiveChart(); chart && chart->SetGainCircleStep(tenths))
    Settings::SetNumber(SettingKey::AmplifierGainStep, tenths);
}

void TMainFrame::ToggleCheck(int id) {
  // Unticked: tick it and switch on; ticked: untick and switch off.
  const bool on = !Commands().IsChecked(id);
  Commands().Check(id, on);
  bool applied = false;
  if (id == CM_LINES || id == CM_NAMES) {
    if (TBasePlot* plot = ActivePlot()) {
      if (id == CM_LINES)
        plot->SetGrid(on);
      else
        plot->SetNames(on);
      applied = true;
    }
  } else if (TSmithChart* chart = ActiveChart()) {
    using O = TSmithChart::TChartOption;
    const O option = id == CM_GRIDY              ? O::AdmittanceGrid
                     : id == CM_CAPTIONS         ? O::Numbers
                     : id == CM_POLAR            ? O::PolarGrid
                     : id == CM_VSWRCIRCLE       ? O::Vswr
                     : id == CM_STABILITYCIRCLES ? O::StabilityCircles
                                                 : O::GainCircles;
    chart->SetChartOption(option, on);
    applied = true;
  }
  if (applied)
    if (const char* key = ToggleSetting(id)) Settings::SetFlag(key, on);
}

void TMainFrame::ChooseColour(bool axes) {
  QColorDialog dialog(this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setOption(QColorDialog::ShowAlphaChannel, false);
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  dialog.setCurrentColor(Qt::black);
  if (dialog.exec() != QDialog::Accepted) return;
  const QColor c = dialog.selectedColor();
  TBasePlot* plot = ActivePlot();
  if (!plot) return;
  // Colour as 0x00BBGGRR.
  const std::uint32_t rgb = Settings::ToColorRef(c);
  if (axes)
    plot->SetAxesColour(rgb);
  else
    plot->SetBackgroundColour(rgb);
  Settings::SetColour(axes ? SettingKey::PlotAxes : SettingKey::PlotBackground, c);
}

// ---------------------------------------------------------------- children's requests

void TMainFrame::StepTable(int line) {
  // A plot's marker steps the table window, wherever the focus is.
  if (TChildTable* table = GetTableHandle()) table->SetFrequency(static_cast<unsigned>(line));
}

void TMainFrame::OpenTableLater() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        UpdateNetworkCommands();
        // One table window at a time: a data set replaced while the table is open reuses it.
        if (!GetTableHandle()) CreateChild();
        DebugDump();
      },
      Qt::QueuedConnection);
}

// With KOLDRAN_DEBUG_DUMP set, the titles, the status text and the first rows
// of every list of the open windows go to standard output after each command,
// so that end-to-end tests can read what the program shows.
void TMainFrame::DebugDump() const {
  static const bool enabled = qEnvironmentVariableIsSet("KOLDRAN_DEBUG_DUMP");
  if (!enabled) return;
  QString out;
  out += QStringLiteral("DUMP frame %1\n").arg(windowTitle());
  out += QStringLiteral("DUMP status %1\n").arg(PlotLine->GetText());
  for (QWidget* window : ChildWindows()) {
    out += QStringLiteral("DUMP window %1\n").arg(window->windowTitle());
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
      QAbstractItemModel* model = view->model();
      if (!model) continue;
      const int rows = model->rowCount();
      out += QStringLiteral("DUMP list %1 rows %2\n").arg(view->objectName()).arg(rows);
      for (int r = 0; r < qMin(rows, 3); ++r)
        out += QStringLiteral("DUMP row %1 %2: %3\n")
                   .arg(view->objectName())
                   .arg(r)
                   .arg(model->index(r, 0).data().toString());
    }
    for (QWidget* w : window->findChildren<QWidget*>())
      if (!w->accessibleName().isEmpty() && !qobject_cast<QAbstractItemView*>(w))
        out += QStringLiteral("DUMP text %1: %2\n").arg(w->accessibleName(), w->accessibleDescription());
  }
  std::fputs(out.toUtf8().constData(), stdout);
  std::fflush(stdout);
}
