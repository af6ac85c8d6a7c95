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
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "plots/TimePlot.h"
#include "shell/Frame.h"
#include "shell/FrameGeometry.h"
#include "shell/FrameText.h"
#include "shell/LongMessage.h"
#include "shell/StatusLine.h"
#include "shell/Workspace.h"
#include "table/ChildTable.h"
#include "table/DataSteps.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

// The available area of the screen a rectangle lands on (the primary one when none).
QRect ScreenArea(const QRect& r) {
  const QScreen* screen = QGuiApplication::screenAt(r.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// `r` (a client area) put on the screen it lands on as `window`, a top-level
// window, takes it: no smaller than the window can be, its title bar on the screen.
QRect OnScreen(const QWidget* window, const QRect& r) {
  // Before the window system has framed the window its title bar is reckoned
  // at the style's height.
  QMargins frame(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
  if (window->isVisible()) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  return FrameOnScreen(r, ScreenArea(r), frame, least);
}

// What the system says of a file named by its bytes (names need not be UTF-8).
struct TFileState {
  bool Exists = false;
  qint64 Size = -1;
  qint64 ModifiedMs = -1;  // ms since 1970 UTC
};
TFileState StateOfFile(const QString& path) {
  TFileState state;
  struct stat st {};
  if (path.isEmpty() || ::stat(LocalPath(path).c_str(), &st) != 0) return state;
  state.Exists = true;
  state.Size = qint64(st.st_size);
  state.ModifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec) / 1000000;
  return state;
}

constexpr qint64 kMaxWorkspaceBytes = 16 << 20;

QString Caption() { return Text(kSaveWorkspaceItem).remove(QLatin1Char('&')).remove(QStringLiteral(" ...")); }

QString StateOf(const QMdiSubWindow* sub) {
  return sub->isMaximized() ? QStringLiteral("maximized")
         : sub->isMinimized() ? QStringLiteral("minimized")
                              : QStringLiteral("normal");
}

// The bytes of the workspace file `path`, or false with the reason (for
// kWorkspaceNotRead) in `why`. Only a regular file is read: a pipe or a
// device is never waited on.
bool ReadWorkspaceBytes(const QString& path, QByteArray& bytes, QString& why) {
  const int fd = ::open(LocalPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT || errno == ENOTDIR ? Text(kNoFile) : qt_error_string(errno);
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool tooLarge = regular && qint64(st.st_size) > kMaxWorkspaceBytes;
  QFile file;
  if (!regular || tooLarge || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    why = !regular ? TrQ("это не обычный файл") : tooLarge ? Text(kWorkspaceTooLarge) : file.errorString();
    ::close(fd);
    return false;
  }
  // A file that grew since is read no further than the bound.
  bytes = file.read(kMaxWorkspaceBytes + 1);
  if (bytes.size() > kMaxWorkspaceBytes) {
    why = Text(kWorkspaceTooLarge);
    return false;
  }
  return true;
}

}  // namespace

TWorkspace TMainFrame::CaptureWorkspace() const {
  TWorkspace ws;
  ws.Data.Path = Doc->FileName();
  ws.Data.DataSet = DataSetNumber;
  const TFileState data = StateOfFile(Doc->FileName());
  ws.DataSize = data.Size;
  ws.DataModified = data.ModifiedMs;
  if (Doc->Data()) ws.Rg = Doc->Data()->Rg;
  ws.Frame = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  ws.FrameMaximized = isMaximized();
  for (const TReferenceSet& r : Doc->References())
    ws.References.push_back({QString::fromStdString(r.Path), {}, r.DataSet});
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
    ShowLongMessage(this, QMessageBox::Critical, Caption(), text);
    return false;
  }
  PlotLine->SetText(Text(kWorkspaceSaved).arg(QFileInfo(path).fileName()));
  return true;
}

void TMainFrame::CMSaveWorkspace() {
  if (!IsFull || !Doc->Data()) return;
  // The workspace names the data file: changed or new data is written first.
  if (IsModified() && !SaveChanges()) return;
  // The name is checked by its bytes: one that is not UTF-8 is a file all the same.
  if (!Doc->FileName().startsWith(QLatin1Char('/')) || !StateOfFile(Doc->FileName()).Exists) {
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
    ShowLongMessage(this, QMessageBox::Critical, caption, text);
    return false;
  };
  // 1. The workspace file, checked whole.
  const QFileInfo info(path);
  QByteArray bytes;
  if (QString why; !ReadWorkspaceBytes(path, bytes, why)) return refuse(Text(kWorkspaceNotRead).arg(path, why));
  const TWorkspaceRead read = ParseWorkspace(bytes, info.absoluteFilePath());
  if (!read.Workspace) return refuse(read.Error);
  const TWorkspace& ws = *read.Workspace;

  // 2. The data file: without it nothing can be shown.
  QStringList notes;
  const QString dataPath = ResolveWorkspaceFile(ws.Data, info.absoluteFilePath());
  const TFileState data = StateOfFile(dataPath);
  if (!data.Exists) return refuse(Text(kWorkspaceDataMissing).arg(dataPath));
  if ((ws.DataSize >= 0 && data.Size != ws.DataSize) || (ws.DataModified >= 0 && data.ModifiedMs != ws.DataModified))
    notes << Text(kWorkspaceDataChanged).arg(dataPath);
  int set = ws.Data.DataSet;
  TLoadResult loaded = ReadDataSet(dataPath, LocalPath(dataPath), &set);
  if (!loaded) {
    ShowLoadFailure(loaded, dataPath);
    return false;
  }

  // 3. The references: one missing or unreadable is left out with a note, and
  // so are those listed after the most that can be compared.
  std::vector<TReferenceSet> references;
  std::size_t listed = 0;
  for (; listed < ws.References.size() && references.size() < kMaxReferences; ++listed) {
    const QString refPath = ResolveWorkspaceFile(ws.References[listed], info.absoluteFilePath());
    if (!StateOfFile(refPath).Exists) {
      notes << Text(kWorkspaceReferenceMissing).arg(refPath);
      continue;
    }
    // The set kept is read again without asking (a workspace without one asks).
    int refSet = ws.References[listed].DataSet;
    TLoadResult ref = ReadDataSet(refPath, LocalPath(refPath), &refSet);
    if (!ref) {
      if (ref.Error == TFileError::Cancelled) return false;
      notes << Text(kWorkspaceReferenceNotRead).arg(refPath, FileNameFromBytes(QByteArray::fromStdString(ref.Message)));
      continue;
    }
    references.emplace_back(QFileInfo(refPath).fileName().toStdString(), std::move(ref.Data));
    references.back().Path = QFileInfo(refPath).absoluteFilePath().toStdString();
    references.back().DataSet = refSet;
  }
  if (listed < ws.References.size()) {
    QStringList left;
    for (std::size_t k = listed; k < ws.References.size(); ++k)
      left << ResolveWorkspaceFile(ws.References[k], info.absoluteFilePath());
    notes << TrQ("Сравнивать можно не больше чем с %1 файлами сразу; не открыты файлы сравнения:\n%2")
                 .arg(kMaxReferences)
                 .arg(left.join(QLatin1Char('\n')));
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
  Doc->SetFileName(QFileInfo(dataPath).absoluteFilePath());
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
    setGeometry(OnScreen(this, ws.Frame));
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
      // A time plot opens with its record's settings: one transform, not two.
      if (const auto time = TimePlotOptionsOf(w); time && kind->Command == CM_TIMEDOMAIN)
        TTimePlot::LastOptions() = *time;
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
          sub->setGeometry(FrameOnScreen(w.Geometry, area, QMargins(), QSize()));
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
      table->setGeometry(OnScreen(table, ws.MarkerTable.Geometry));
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
    ShowLongMessage(this, QMessageBox::Information, caption, notes.join(QLatin1Char('\n')),
                    QStringLiteral("WorkspaceNotes"));
  }
  return true;
}
