// The frame's workspaces: "Сохранить рабочий вид ..." writes what the frame
// shows (data file, windows, scales, markers, references) to a ".kws" file;
// "Открыть рабочий вид ..." and `koldran FILE.kws` read one back. Opening
// reads and checks everything first (the workspace, the data file, the
// references) and only then replaces the windows, so a fault changes nothing.
// Each window writes and reads its own record (TWorkspaceState); the frame
// keeps where the windows stand, the data set, the references and the
// marker table.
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
#include "calc/ReferenceSets.h"
#include "calc/Renorm.h"
#include "data/Data.h"
#include "document/Document.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "plots/MarkerTable.h"
#include "plots/PlotKinds.h"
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

constexpr qint64 kMaxWorkspaceBytes = 16 << 20;

QString Caption() { return Text(kSaveWorkspaceItem).remove(QLatin1Char('&')).remove(QStringLiteral(" ...")); }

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

TWorkspace TMainFrame::CaptureWorkspace() const {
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
    // Each window writes its own record; the frame adds where it stands.
    const auto* saved = dynamic_cast<const TWorkspaceState*>(window);
    if (!saved) continue;
    TWorkspaceWindow w;
    saved->SaveState(w);
    if (w.Kind.isEmpty()) continue;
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

bool TMainFrame::SaveWorkspaceFile(const QString& path) {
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
  PlotLine->SetText(Text(kWorkspaceSaved).arg(QFileInfo(path).fileName()));
  return true;
}

void TMainFrame::CMSaveWorkspace() {
  if (!IsFull || !Doc->Data()) return;
  // The workspace names the data file: changed or new data is written first.
  if (IsModified() && !SaveChanges()) return;
  if (!QFileInfo(Doc->FileName()).isAbsolute() || !QFileInfo::exists(Doc->FileName())) {
    QMessageBox box(QMessageBox::Information, Caption(), Text(kWorkspaceNeedsDataFile), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  QFileDialog dialog(this, Caption());
  SaveFileDialog(dialog);
  dialog.setNameFilters({Text(kWorkspaceFilter)});
  dialog.setDefaultSuffix(QLatin1String(kWorkspaceSuffix));
  const QFileInfo data(Doc->FileName());
  Settings::OfferFile(dialog, SettingKey::WorkspaceFolder, Doc->FileName(),
                      data.dir().filePath(data.completeBaseName() + QLatin1Char('.') + QLatin1String(kWorkspaceSuffix)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::WorkspaceFolder, dialog.selectedFiles().first());
  SaveWorkspaceFile(dialog.selectedFiles().first());
}

void TMainFrame::CMOpenWorkspace() {
  QFileDialog dialog(this, Text(kOpenWorkspaceItem).remove(QLatin1Char('&')).remove(QStringLiteral(" ...")));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  LabelFileDialog(dialog, TrQ("&Загрузить"));
  dialog.setNameFilters({Text(kWorkspaceFilter), TrQ("Все файлы (*)")});
  if (const QString folder = Settings::Folder(SettingKey::WorkspaceFolder); !folder.isEmpty())
    dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::WorkspaceFolder, dialog.selectedFiles().first());
  OpenWorkspaceFile(dialog.selectedFiles().first());
  DebugDump();
}

bool TMainFrame::OpenWorkspaceFile(const QString& path) {
  if (Loading) {
    PendingOpen = path;
    return false;
  }
  const QString caption = Text(kOpenWorkspaceItem).remove(QLatin1Char('&')).remove(QStringLiteral(" ..."));
  const auto refuse = [&](const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
    box.exec();
    return false;
  };
  // 1. The workspace file, checked whole.
  QFile file(path);
  const QFileInfo info(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly))
    return refuse(Text(kWorkspaceNotRead).arg(path, info.exists() ? file.errorString() : Text(kNoFile)));
  if (file.size() > kMaxWorkspaceBytes) return refuse(Text(kWorkspaceNotRead).arg(path, Text(kWorkspaceTooLarge)));
  const TWorkspaceRead read = ParseWorkspace(file.readAll(), info.absoluteFilePath());
  if (!read.Workspace) return refuse(read.Error);
  const TWorkspace& ws = *read.Workspace;

  // 2. The data file: without it nothing can be shown.
  QStringList notes;
  const QString dataPath = ResolveWorkspaceFile(ws.Data, info.absoluteFilePath());
  const QFileInfo data(dataPath);
  if (!data.exists()) return refuse(Text(kWorkspaceDataMissing).arg(dataPath));
  if ((ws.DataSize >= 0 && data.size() != ws.DataSize) ||
      (ws.DataModified >= 0 && ModifiedMs(data) != ws.DataModified))
    notes << Text(kWorkspaceDataChanged).arg(dataPath);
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
      notes << Text(kWorkspaceReferenceMissing).arg(refPath);
      continue;
    }
    TLoadResult ref = ReadDataSet(refPath, LocalPath(refPath));
    if (!ref) {
      if (ref.Error == TFileError::Cancelled) return false;
      notes << Text(kWorkspaceReferenceNotRead).arg(refPath, FileNameFromBytes(QByteArray::fromStdString(ref.Message)));
      continue;
    }
    references.emplace_back(QFileInfo(refPath).fileName().toStdString(), std::move(ref.Data));
    references.back().Path = QFileInfo(refPath).absoluteFilePath().toStdString();
  }
  // Plots need two lines, some kinds a two-port.
  for (const TWorkspaceWindow& w : ws.Windows) {
    const TPlotKind* kind = PlotKindNamed(w.Kind);
    if (kind && PlotKindRefusal(*kind, loaded.Data.get()) != TPlotRefusal::None)
      notes << Text(kWorkspaceWindowRefused).arg(w.Title.isEmpty() ? w.Kind : w.Title);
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
  // The windows' limit lines make the mask (below); none meanwhile.
  Doc->SetLimits({});
  QList<QWidget*> opened;
  for (const TWorkspaceWindow& w : ws.Windows) {
    QWidget* window = nullptr;
    if (w.Kind == QLatin1String("table")) {
      if (GetTableHandle()) continue;  // one table window at a time
      CreateChild();
      window = ActiveChild();
    } else {
      const TPlotKind* kind = PlotKindNamed(w.Kind);
      if (!kind || PlotKindRefusal(*kind, Doc->Data()) != TPlotRefusal::None) {
        opened << nullptr;
        continue;
      }
      OpenPlot(kind->Command);
      window = ActiveChild();
    }
    if (auto* saved = dynamic_cast<TWorkspaceState*>(window)) notes << saved->RestoreState(w);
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
  TLimitLines mask;
  for (QWidget* window : opened)
    if (auto* plot = qobject_cast<TBasePlot*>(window)) mask.insert(mask.end(), plot->Limits.begin(), plot->Limits.end());
  Doc->SetLimits(std::move(mask));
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
  EnablePlotCommands();
  AddRecentFile(info.absoluteFilePath());
  WatchCurrentFile();
  PlotLine->SetText(Text(kWorkspaceOpened).arg(info.fileName(), QFileInfo(Doc->FileName()).fileName()));
  if (!notes.isEmpty()) {
    QMessageBox box(QMessageBox::Information, caption, notes.join(QLatin1Char('\n')), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("WorkspaceNotes"));
    box.exec();
  }
  return true;
}
