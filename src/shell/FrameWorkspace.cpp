// The frame's workspaces: "Сохранить рабочий вид ..." writes what the frame
// shows (data file, windows, scales, markers, references) to a ".kws" file;
// "Открыть рабочий вид ..." and `koldran FILE.kws` read one back. Opening
// reads and checks everything first (the workspace, the data file, the
// references) and only then replaces the windows, so a fault changes nothing.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

#include "CommandTable.h"
#include "calc/Markers.h"
#include "calc/ReferenceSets.h"
#include "calc/Renorm.h"
#include "data/Data.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "plots/PlotGeometry.h"
#include "plots/PlotLimits.h"
#include "plots/SmitPlot.h"
#include "plots/TimePlot.h"
#include "plots/TracePlot.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "shell/Workspace.h"
#include "table/ChildTable.h"
#include "table/DataSteps.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

// `r` cut down to the size of `area` and moved inside it: a geometry from
// another screen (or a hostile file) leaves every window on this one.
QRect HeldWithin(QRect r, const QRect& area) {
  if (area.isEmpty()) return r;
  r.setWidth(std::min(r.width(), area.width()));
  r.setHeight(std::min(r.height(), area.height()));
  // Within a window frame's width of the area it stays where it was.
  constexpr int kFrameSlack = 16;
  if (area.adjusted(-kFrameSlack, -kFrameSlack, kFrameSlack, kFrameSlack).contains(r)) return r;
  r.moveLeft(std::clamp(r.left(), area.left(), area.left() + area.width() - r.width()));
  r.moveTop(std::clamp(r.top(), area.top(), area.top() + area.height() - r.height()));
  return r;
}

// The available area of the screen a rectangle lands on (the primary one when none).
QRect ScreenArea(const QRect& r) {
  const QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

constexpr char kPlotProperty[] = "koldranPlot";  // the plot command that opened a window
constexpr qint64 kMaxWorkspaceBytes = 16 << 20;

QString Caption() { return Text(9950).remove(QLatin1Char('&')).remove(QStringLiteral(" ...")); }

const std::pair<TTimeMode, const char*> kModes[] = {{TTimeMode::LowPassStep, "lowpass-step"},
                                                    {TTimeMode::LowPassImpulse, "lowpass-impulse"},
                                                    {TTimeMode::BandPassImpulse, "bandpass-impulse"}};
const std::pair<TWindowKind, const char*> kKinds[] = {{TWindowKind::Rectangular, "rect"},
                                                      {TWindowKind::Hann, "hann"},
                                                      {TWindowKind::Hamming, "hamming"},
                                                      {TWindowKind::Blackman, "blackman"},
                                                      {TWindowKind::Kaiser, "kaiser"}};

QString WindowName(TWindowKind kind) {
  for (const auto& [k, name] : kKinds)
    if (k == kind) return QString::fromLatin1(name);
  return QStringLiteral("kaiser");
}
TWindowKind WindowKindOf(const QString& name) {
  for (const auto& [k, n] : kKinds)
    if (name == QLatin1String(n)) return k;
  return TWindowKind::Kaiser;
}

TWorkspaceTime TimeRecord(const TTimePlotOptions& o) {
  TWorkspaceTime t;
  for (const auto& [mode, name] : kModes)
    if (mode == o.Transform.Mode) t.Mode = QString::fromLatin1(name);
  t.Window = WindowName(o.Transform.Window.Kind);
  t.Beta = o.Transform.Window.Beta;
  t.Pad = o.Transform.Pad;
  t.VelocityFactor = o.Transform.VelocityFactor;
  t.Element = int(o.Element);
  t.Distance = o.Distance;
  t.Impedance = o.Impedance;
  t.GateOn = o.GateOn;
  t.GateStart = o.Gate.Start;
  t.GateStop = o.Gate.Stop;
  t.GateWindow = WindowName(o.Gate.Window.Kind);
  t.GateBeta = o.Gate.Window.Beta;
  return t;
}

TTimePlotOptions TimeOptions(const TWorkspaceTime& t) {
  TTimePlotOptions o;
  for (const auto& [mode, name] : kModes)
    if (t.Mode == QLatin1String(name)) o.Transform.Mode = mode;
  o.Transform.Window = {WindowKindOf(t.Window), t.Beta};
  o.Transform.Pad = t.Pad;
  o.Transform.VelocityFactor = t.VelocityFactor;
  o.Element = unsigned(t.Element);
  o.Distance = t.Distance;
  o.Impedance = t.Impedance;
  o.GateOn = t.GateOn;
  o.Gate = {t.GateStart, t.GateStop, {WindowKindOf(t.GateWindow), t.GateBeta}};
  return o;
}

// The data point of `plot` whose horizontal value is nearest to `x`; −1 without points.
int NearestPoint(const TBasePlot& plot, double x) {
  const int points = plot.Plots.empty() ? 0 : int(plot.Plots.front().PlotUniqe.size());
  int best = -1;
  double distance = 0.0;
  for (int i = 0; i < points; ++i) {
    const double d = std::abs(plot.PointX(i) - x);
    if (best < 0 || d < distance) {
      best = i;
      distance = d;
    }
  }
  return best;
}

// A plot window's limit lines set from the workspace: those in the plot's
// own quantity; returns how many were left out (another quantity, or a plot
// without limit lines).
int SetWindowLimits(TBasePlot& plot, const TLimitLines& lines) {
  const std::optional<TLimitQuantity> quantity = PlotLimitQuantity(plot);
  TLimitLines kept;
  for (const TLimitSegment& s : lines)
    if (quantity && s.Quantity == *quantity) kept.push_back(s);
  const int dropped = int(lines.size() - kept.size());
  if (!kept.empty()) SetPlotLimits(plot, std::move(kept));
  return dropped;
}

TWorkspaceWindow PlotRecord(TBasePlot& plot) {
  TWorkspaceWindow w;
  w.Title = plot.windowTitle();
  w.FMin = plot.fFmin;
  w.FMax = plot.fFmax;
  w.VMin = plot.fSmin;
  w.VMax = plot.fSmax;
  w.ValueDivisions = plot.ValueDivisions;
  w.Background = plot.BackGroundBrush;
  w.Axes = plot.AxesPen;
  w.Grid = plot.IsLine != 0;
  w.Labels = plot.IsName != 0;
  w.MarkerMode = plot.ModeView == 1 ? 1 : 2;
  switch (TraceModeOf(plot)) {
    case TTraceMode::Difference: w.Trace = QStringLiteral("difference"); break;
    case TTraceMode::Ratio: w.Trace = QStringLiteral("ratio"); break;
    case TTraceMode::Plain: break;
  }
  for (const TPlot& p : plot.Plots) w.Series.push_back({p.Koeff1, p.Koeff2, p.IsShow != 0, p.PlotColor});
  const int points = plot.Plots.empty() ? 0 : int(plot.Plots.front().PlotUniqe.size());
  double levelX = 0.0, levelY = 0.0;
  if (plot.ModeView == 1 && plot.MarkerOnePlaced && plot.ActiveFrequence >= 0 && plot.ActiveFrequence < points)
    w.Markers.push_back({1, plot.ActivePlot, plot.PointX(plot.ActiveFrequence), false, std::nullopt});
  else if (plot.LevelMarker(levelX, levelY))
    w.Markers.push_back({1, 0, levelX, false, levelY});
  std::vector<TBasePlot::TMarker> further = plot.Markers;
  std::sort(further.begin(), further.end(), [](const auto& a, const auto& b) { return a.Number < b.Number; });
  for (const TBasePlot::TMarker& m : further) w.Markers.push_back({m.Number, m.Plot, plot.PointX(m.Frequence), m.Delta, std::nullopt});
  w.ActiveMarker = plot.ActiveMarker;
  if (auto* smith = qobject_cast<TSmitPlot*>(&plot)) {
    TWorkspaceSmith s;
    s.AdmittanceGrid = smith->IsGridY != 0;
    s.Numbers = smith->IsCaption != 0;
    s.Polar = smith->IsPolar != 0;
    s.Vswr = smith->IsVswr != 0;
    s.StabilityCircles = smith->IsStabilityCircles != 0;
    s.GainCircles = smith->IsGainCircles != 0;
    s.GainCircleStep = smith->GainCircleStep;
    s.Zoom = smith->View.Zoom;
    s.Re = smith->View.Re;
    s.Im = smith->View.Im;
    w.Smith = s;
  }
  if (auto* time = qobject_cast<TTimePlot*>(&plot)) w.Time = TimeRecord(time->Options());
  w.Limits = plot.Limits;
  return w;
}

// Returns the number of limit segments left out (SetWindowLimits); a trace
// mode that cannot be shown adds a note to `notes`.
int ApplyPlotRecord(TBasePlot& plot, const TWorkspaceWindow& w, QStringList& notes) {
  if (w.Time)
    if (auto* time = qobject_cast<TTimePlot*>(&plot)) time->SetOptions(TimeOptions(*w.Time));
  if (!w.Trace.isEmpty()) {
    QString reason;
    if (!SetTraceMode(plot, w.Trace == QLatin1String("ratio") ? TTraceMode::Ratio : TTraceMode::Difference, reason))
      notes << Text(9968).arg(plot.windowTitle(), reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
  }
  for (const TWorkspaceSeries& s : w.Series)
    for (TPlot& p : plot.Plots)
      if (p.Koeff1 == s.Koeff1 && p.Koeff2 == s.Koeff2) {
        p.IsShow = s.Shown ? 1 : 0;
        p.PlotColor = s.Colour;
      }
  if (w.Background) plot.SetBackgroundColour(*w.Background);
  if (w.Axes) plot.SetAxesColour(*w.Axes);
  if (w.Grid) plot.SetGrid(*w.Grid);
  if (w.Labels) plot.SetNames(*w.Labels);
  if (w.MarkerMode == 1)
    plot.SetLabelMode();
  else if (w.MarkerMode)
    plot.SetLevelMode();
  if (auto* smith = qobject_cast<TSmitPlot*>(&plot); smith && w.Smith) {
    const TWorkspaceSmith& s = *w.Smith;
    using O = TSmitPlot::TChartOption;
    const std::pair<O, bool> switches[] = {{O::AdmittanceGrid, s.AdmittanceGrid}, {O::Numbers, s.Numbers},
                                           {O::PolarGrid, s.Polar}, {O::Vswr, s.Vswr},
                                           {O::StabilityCircles, s.StabilityCircles},
                                           {O::GainCircles, s.GainCircles}};
    for (const auto& [option, on] : switches) smith->SetChartOption(option, on);
    smith->SetGainCircleStep(int(std::lround(s.GainCircleStep * 10.0)));
    smith->View = {s.Zoom, s.Re, s.Im};
  }
  if (w.FMin && w.FMax && w.VMin && w.VMax && Machtab) {
    // The scale goes in as the scale dialog puts it (which also chooses the
    // frequency window), then the exact values replace the dialog's texts.
    SetMachtabField(Machtab->fFmin, MachtabText(float(*w.FMin)));
    SetMachtabField(Machtab->fFmax, MachtabText(float(*w.FMax)));
    SetMachtabField(Machtab->fSmin, MachtabText(float(*w.VMin)));
    SetMachtabField(Machtab->fSmax, MachtabText(float(*w.VMax)));
    if (w.ValueDivisions > 0) plot.KeepValueDivisions(w.ValueDivisions);
    plot.TakeScale();
    plot.fFmin = float(*w.FMin);
    plot.fFmax = float(*w.FMax);
    plot.fSmin = float(*w.VMin);
    plot.fSmax = float(*w.VMax);
    if (w.ValueDivisions > 0) plot.ValueDivisions = std::uint16_t(w.ValueDivisions);
    plot.PublishScale();
  }
  // Markers: the further ones first (by number), then marker 1, then the active one.
  const int series = int(plot.Plots.size());
  for (const TWorkspaceMarker& m : w.Markers) {
    if (m.Number == 1 || series == 0 || int(plot.Markers.size()) + 1 >= kMaxMarkers) continue;
    const int i = NearestPoint(plot, m.X);
    if (i < 0) continue;
    TBasePlot::TMarker marker;
    marker.Number = m.Number;
    marker.Plot = std::clamp(m.Series, 0, series - 1);
    marker.Frequence = i;
    marker.At = float(plot.PointX(i));
    marker.Delta = m.Delta;
    plot.Markers.push_back(marker);
  }
  for (const TWorkspaceMarker& m : w.Markers) {
    if (m.Number != 1 || series == 0) continue;
    if (m.Y) {
      // The level-mode crosshair where it stood on the axes.
      if (plot.ModeView == 2) plot.PlaceLevelMarker(m.X, *m.Y);
      continue;
    }
    const int i = NearestPoint(plot, m.X);
    if (i < 0) continue;
    plot.ActiveMarker = 1;
    plot.PutMarker(1, std::clamp(m.Series, 0, series - 1), i);
    plot.MarkerOneAt = float(plot.PointX(i));
  }
  const int dropped = SetWindowLimits(plot, w.Limits);
  if (!plot.SetActiveMarker(w.ActiveMarker)) plot.SetActiveMarker(1);
  emit plot.MarkersChanged();
  plot.update();
  return dropped;
}

QString StateOf(const QMdiSubWindow* sub) {
  return sub->isMaximized() ? QStringLiteral("maximized")
         : sub->isMinimized() ? QStringLiteral("minimized")
                              : QStringLiteral("normal");
}

// The modification time of a file in ms since 1970 UTC; −1 when it is not there.
qint64 ModifiedMs(const QFileInfo& info) {
  return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

}  // namespace

void TMyMDIFrame::MarkPlotWindow(QWidget* plot, int commandId) { plot->setProperty(kPlotProperty, commandId); }

TWorkspace TMyMDIFrame::CaptureWorkspace() const {
  TWorkspace ws;
  ws.Data.Path = Doc->FileName();
  ws.Data.DataSet = DataSetNumber;
  const QFileInfo data(Doc->FileName());
  ws.DataSize = data.exists() ? data.size() : -1;
  ws.DataModified = ModifiedMs(data);
  if (Doc->Data()) ws.Rg = Doc->Data()->Rg;
  ws.Frame = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  ws.FrameMaximized = isMaximized();
  for (const TReferenceSet& r : Doc->References()) ws.References.push_back({QString::fromStdString(r.Path), {}});
  QList<QWidget*> order;
  for (QMdiSubWindow* sub : ClientWnd->subWindowList(QMdiArea::StackingOrder)) {
    QWidget* window = sub->widget();
    if (sub->isHidden() || !window) continue;
    TWorkspaceWindow w;
    if (qobject_cast<TChildTable*>(window)) {
      w.Kind = QStringLiteral("table");
      w.View = window->windowTitle().left(1).toLower();
    } else if (auto* plot = qobject_cast<TBasePlot*>(window)) {
      w = PlotRecord(*plot);
      w.Kind = WorkspacePlotKind(window->property(kPlotProperty).toInt());
      if (w.Kind.isEmpty()) continue;
    } else {
      continue;
    }
    w.Geometry = sub->geometry();
    w.State = StateOf(sub);
    ws.Windows.push_back(std::move(w));
    order << window;
  }
  if (PMarkerTable && PMarkerTable->isVisible()) {
    ws.MarkerTable.Shown = true;
    ws.MarkerTable.Geometry = PMarkerTable->geometry();
    ws.MarkerTable.Window = int(order.indexOf(PMarkerTable->Plot()));
  }
  return ws;
}

bool TMyMDIFrame::SaveWorkspaceFile(const QString& path) {
  if (!IsFull || !Doc->Data()) return false;
  bool replaceReadOnly = false;
  if (!AllowWrite(this, Caption(), path, replaceReadOnly)) return false;
  TWorkspace ws = CaptureWorkspace();
  const QByteArray json = WorkspaceJson(ws, path);
  const TSaveResult result = WriteFileAtomically(json.toStdString(), LocalPath(path), replaceReadOnly);
  if (!result) {
    const QString text = result.Message.empty() ? TrQ("Файл \"%1\" не записан: ошибка записи.").arg(path)
                                                : FileNameFromBytes(QByteArray::fromStdString(result.Message));
    QMessageBox box(QMessageBox::Critical, Caption(), text, QMessageBox::Ok, this);
    box.exec();
    return false;
  }
  PlotLine->SetText(Text(9953).arg(QFileInfo(path).fileName()));
  return true;
}

void TMyMDIFrame::CMSaveWorkspace() {
  if (!IsFull || !Doc->Data()) return;
  // The workspace names the data file: changed or new data is written first.
  if (IsModified() && !SaveChanges()) return;
  if (!QFileInfo(Doc->FileName()).isAbsolute() || !QFileInfo::exists(Doc->FileName())) {
    QMessageBox box(QMessageBox::Information, Caption(), Text(9954), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  QFileDialog dialog(this, Caption());
  SaveFileDialog(dialog);
  dialog.setNameFilters({Text(9952)});
  dialog.setDefaultSuffix(QLatin1String(kWorkspaceSuffix));
  const QFileInfo data(Doc->FileName());
  Settings::OfferFile(dialog, SettingKey::WorkspaceFolder, Doc->FileName(),
                      data.dir().filePath(data.completeBaseName() + QLatin1Char('.') + QLatin1String(kWorkspaceSuffix)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::WorkspaceFolder, dialog.selectedFiles().first());
  SaveWorkspaceFile(dialog.selectedFiles().first());
}

void TMyMDIFrame::CMOpenWorkspace() {
  QFileDialog dialog(this, Text(9951).remove(QLatin1Char('&')).remove(QStringLiteral(" ...")));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  LabelFileDialog(dialog, TrQ("&Загрузить"));
  dialog.setNameFilters({Text(9952), TrQ("Все файлы (*)")});
  if (const QString folder = Settings::Folder(SettingKey::WorkspaceFolder); !folder.isEmpty())
    dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::WorkspaceFolder, dialog.selectedFiles().first());
  OpenWorkspaceFile(dialog.selectedFiles().first());
  DebugDump();
}

bool TMyMDIFrame::OpenWorkspaceFile(const QString& path) {
  if (Loading) {
    PendingOpen = path;
    return false;
  }
  const QString caption = Text(9951).remove(QLatin1Char('&')).remove(QStringLiteral(" ..."));
  const auto refuse = [&](const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
    box.exec();
    return false;
  };
  // 1. The workspace file, checked whole.
  QFile file(path);
  const QFileInfo info(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly))
    return refuse(Text(9955).arg(path, info.exists() ? file.errorString() : Text(9956)));
  if (file.size() > kMaxWorkspaceBytes) return refuse(Text(9955).arg(path, Text(9957)));
  const TWorkspaceRead read = ParseWorkspace(file.readAll(), info.absoluteFilePath());
  if (!read.Workspace) return refuse(read.Error);
  const TWorkspace& ws = *read.Workspace;

  // 2. The data file: without it nothing can be shown.
  QStringList notes;
  const QString dataPath = ResolveWorkspaceFile(ws.Data, info.absoluteFilePath());
  const QFileInfo data(dataPath);
  if (!data.exists()) return refuse(Text(9958).arg(dataPath));
  if ((ws.DataSize >= 0 && data.size() != ws.DataSize) ||
      (ws.DataModified >= 0 && ModifiedMs(data) != ws.DataModified))
    notes << Text(9959).arg(dataPath);
  int set = ws.Data.DataSet;
  TLoadResult loaded = ReadDataSet(dataPath, LocalPath(dataPath), &set);
  if (!loaded) {
    ShowLoadFailure(loaded, dataPath);
    return false;
  }

  // 3. The references: one missing or unreadable is left out with a note.
  std::vector<TReferenceSet> references;
  for (const TWorkspaceFile& r : ws.References) {
    const QString refPath = ResolveWorkspaceFile(r, info.absoluteFilePath());
    if (references.size() >= kMaxReferences) break;
    if (!QFileInfo::exists(refPath)) {
      notes << Text(9960).arg(refPath);
      continue;
    }
    TLoadResult ref = ReadDataSet(refPath, LocalPath(refPath));
    if (!ref) {
      if (ref.Error == TFileError::Cancelled) return false;
      notes << Text(9961).arg(refPath, FileNameFromBytes(QByteArray::fromStdString(ref.Message)));
      continue;
    }
    references.emplace_back(QFileInfo(refPath).fileName().toStdString(), std::move(ref.Data));
    references.back().Path = QFileInfo(refPath).absoluteFilePath().toStdString();
  }
  // Plots need two lines; the amplifier plots a two-port.
  const bool plots = loaded.Data->CountFrequence > 1;
  const bool twoPort = loaded.Data->IsTwoPort();
  for (const TWorkspaceWindow& w : ws.Windows) {
    const int id = WorkspacePlotCommand(w.Kind);
    if (id == 0) continue;
    if (!plots || ((id == CM_STABILITYPLOT || id == CM_GAINPLOT) && !twoPort))
      notes << Text(9962).arg(w.Title.isEmpty() ? w.Kind : w.Title);
  }

  // 4. Unsaved changes are given up only when the user says so.
  if (!SaveChanges()) return false;

  // 5. Everything is at hand: the frame changes over.
  CloseAllChildren();
  if (PMarkerTable) PMarkerTable->hide();
  Doc->SetData(std::move(loaded.Data));
  Doc->SetFileName(data.absoluteFilePath());
  DataSetNumber = set;
  IsFull = true;
  ClearUndo();
  if (ws.Rg && std::abs(*ws.Rg - Doc->Data()->Rg) > 1e-6 * *ws.Rg) {
    // Shown at another resistance: renormalised as "Перенормировка" would, one undo step.
    TSamples before = ReadSamples(*Doc->Data());
    const float old = Doc->Data()->Rg;
    Doc->Data()->Rg = float(*ws.Rg);
    FullRecalc(*Doc->Data(), old);
    Doc->Undo()->push(new TRenormStep(*Doc, std::move(before), Doc->Data()->Rg));
  }
  Doc->References() = std::move(references);
  Commands().Enable(CM_UNCOMPARE, !Doc->References().empty());
  SetInitState();
  if (ws.Frame.isValid() && !ws.FrameMaximized) {
    setGeometry(HeldWithin(ws.Frame, ScreenArea(ws.Frame)));
  } else if (ws.FrameMaximized) {
    showMaximized();
  }
  QList<QWidget*> opened;
  for (const TWorkspaceWindow& w : ws.Windows) {
    QWidget* window = nullptr;
    if (w.Kind == QLatin1String("table")) {
      if (GetTableHandle()) continue;  // one table window at a time
      CreateChild();
      window = ActiveChild();
      if (auto* table = qobject_cast<TChildTable*>(window)) {
        if (w.View == QLatin1String("z"))
          table->SetZDefinition();
        else if (w.View == QLatin1String("y"))
          table->SetYDefinition();
        else if (w.View == QLatin1String("a"))
          table->SetADefinition();
        else
          table->SetSDefinition();
      }
    } else {
      const int id = WorkspacePlotCommand(w.Kind);
      if (!plots || ((id == CM_STABILITYPLOT || id == CM_GAINPLOT) && !twoPort)) {
        opened << nullptr;
        continue;
      }
      OpenPlot(id);
      window = ActiveChild();
      if (auto* plot = qobject_cast<TBasePlot*>(window))
        if (const int dropped = ApplyPlotRecord(*plot, w, notes))
          notes << Text(9964).arg(plot->windowTitle()).arg(dropped);
    }
    if (window && window->parentWidget()) {
      auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
      if (sub) {
        sub->showNormal();
        // No larger than the screen, its corner inside the window area.
        if (w.Geometry.isValid()) {
          const QRect screen = ScreenArea(ClientWnd->geometry());
          QRect area(QPoint(0, 0), ClientWnd->viewport()->size().expandedTo(screen.size()));
          sub->setGeometry(HeldWithin(w.Geometry, area));
        }
        if (w.State == QLatin1String("maximized")) sub->showMaximized();
        else if (w.State == QLatin1String("minimized")) sub->showMinimized();
      }
    }
    opened << window;
  }
  if (ws.MarkerTable.Shown) {
    TMarkerTable* table = MarkerTable();
    QWidget* listed = ws.MarkerTable.Window >= 0 && ws.MarkerTable.Window < opened.size()
                          ? opened[ws.MarkerTable.Window] : nullptr;
    if (auto* plot = qobject_cast<TBasePlot*>(listed)) table->SetPlot(plot);
    else if (auto* active = qobject_cast<TBasePlot*>(ActiveChild())) table->SetPlot(active);
    if (ws.MarkerTable.Geometry.isValid())
      table->setGeometry(HeldWithin(ws.MarkerTable.Geometry, ScreenArea(ws.MarkerTable.Geometry)));
    table->setProperty("koldranPlaced", true);
    table->show();
  }
  // The last window of the list was the active one.
  for (qsizetype k = opened.size() - 1; k >= 0; --k)
    if (opened[k] && opened[k]->parentWidget()) {
      ClientWnd->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(opened[k]->parentWidget()));
      break;
    }
  UpdateNetworkCommands();
  EnableAmplifierPlots();
  AddRecentFile(info.absoluteFilePath());
  WatchCurrentFile();
  PlotLine->SetText(Text(9963).arg(info.fileName(), QFileInfo(Doc->FileName()).fileName()));
  if (!notes.isEmpty()) {
    QMessageBox box(QMessageBox::Information, caption, notes.join(QLatin1Char('\n')), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("WorkspaceNotes"));
    box.exec();
  }
  return true;
}
