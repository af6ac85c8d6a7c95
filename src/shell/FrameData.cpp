// The frame's data commands: new data, open, save, renormalise, quit, and
// the data sets announced by the calculation server.
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QUndoStack>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "Strings.h"
#include "data/Data.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/ChangeBase.h"
#include "dialogs/DataSetDialog.h"
#include "dialogs/SelectDialog.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "plots/BasePlot.h"
#include "ui/FileNames.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "shell/Workspace.h"
#include "table/ChildTable.h"
#include "table/DataSteps.h"
#include "text/Format.h"
#include "text/Visible.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

void LabelFileDialog(QFileDialog& dialog, const QString& acceptText) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLabelText(QFileDialog::FileName, TrQ("Имя файла:"));
  dialog.setLabelText(QFileDialog::LookIn, TrQ("Путь:"));
  dialog.setLabelText(QFileDialog::FileType, TrQ("Тип файлов:"));
  dialog.setLabelText(QFileDialog::Accept, acceptText);
  dialog.setLabelText(QFileDialog::Reject, TrQ("&Отказ"));
}

bool AllowWrite(QWidget* parent, const QString& caption, const QString& path, bool& replaceReadOnly) {
  replaceReadOnly = false;
  if (!IsReadOnlyFile(LocalPath(path))) return true;
  QMessageBox box(QMessageBox::Question, caption,
                  FileNameFromBytes(QByteArray::fromStdString(Sprintf(LoadString(kAskReplaceReadOnly), LocalPath(path).c_str()))),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  replaceReadOnly = box.exec() == QMessageBox::Yes;
  return replaceReadOnly;
}

void SaveFileDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  LabelFileDialog(dialog, TrQ("&Записать"));
}

void TMainFrame::SetStatus(unsigned stringId) {
  if (!Doc->Data()) return;
  const QByteArray name = Doc->FileName().toUtf8();
  PlotLine->SetText(QString::fromStdString(Sprintf(LoadString(stringId), name.constData(), double(Doc->Data()->Rg))));
}

void TMainFrame::IDNew() {
  if (!SaveChanges()) return;
  TSelectDialog dialog(this, "SelectType");
  if (dialog.exec() != QDialog::Accepted) return;
  if (IsFull) {
    CloseAllChildren();
    Doc->SetData(nullptr);
  }
  SetInitState();
  Doc->SetData(std::make_unique<TData>(dialog.Count, 75.0f));
  Doc->Data()->CountFrequency = 0;
  ClearUndo();
  CreateChild();
  Doc->SetFileName(QStringLiteral("untitled.dev"));
  DataSetNumber = 0;
  IsFull = true;
  // The status line names the new data set's file.
  SetStatus(kStatusFileAndRg);
  WatchCurrentFile();
}

void TMainFrame::CMFileOpen() {
  QFileDialog dialog(this, TrQ("Загрузка данных"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  LabelFileDialog(dialog, TrQ("&Загрузить"));
  dialog.setNameFilters({TrQ("Данные (*.dev *.s1p *.s2p *.ts *.cti *.citi *.mdf *.mdif)"), QStringLiteral("*.dev"),
                         QStringLiteral("Touchstone (*.s1p *.s2p *.snp *.ts)"), QStringLiteral("CITI (*.cti *.citi)"),
                         QStringLiteral("MDIF (*.mdf *.mdif)"), TrQ("Все файлы (*)")});
  if (!Doc->FileName().isEmpty() && QFile::exists(Doc->FileName())) dialog.selectFile(Doc->FileName());
  else if (const QString folder = Settings::Folder(SettingKey::FolderOpen); !folder.isEmpty()) dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::FolderOpen, dialog.selectedFiles().first());
  OpenFile(dialog.selectedFiles().first());
}

void TMainFrame::ShowLoadFailure(const TLoadResult& result, const QString& path) {
  // A read the user cancelled needs no message.
  if (result.Error == TFileError::Cancelled) return;
  // String 11 is for a name that names nothing; a file that is there but
  // cannot be read (a folder, a pipe, a device, no access, a file that
  // shrank) and a name the system refuses (too long) get the reader's own
  // reason. So does a name with a control character (a line break in a
  // path from the server), which is shown with its characters made visible.
  const std::string local = LocalPath(path);
  struct stat st {};
  const bool controls = std::any_of(local.begin(), local.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  const bool missing = result.Error == TFileError::CannotOpen && ::lstat(local.c_str(), &st) != 0 &&
                       (errno == ENOENT || errno == ENOTDIR) && !controls;
  QString text = missing || result.Message.empty() ? Text(kNoSuchFile) : FileNameFromBytes(QByteArray::fromStdString(result.Message));
  if (!missing && (controls || local.size() > 200))
    text.replace(path, FileNameFromBytes(QByteArray::fromStdString(VisibleText(local, 120))));
  QMessageBox box(QMessageBox::Critical, TrQ("Загрузка данных"), text, QMessageBox::Ok, this);
  box.exec();
}

// What the reader passed over or changed, after the status line's text.
static void ShowLoadNote(TStatusLine* line, const std::string& note) {
  if (note.empty()) return;
  line->SetText(line->GetText() + QStringLiteral("   ") + FileNameFromBytes(QByteArray::fromStdString(note)));
}

TLoadResult TMainFrame::ReadDataSet(const QString& path, const std::string& local, int* dataset) {
  Loading = true;
  const QString shown = QFileInfo(path).fileName();
  auto readSet = [](int set) {
    return [set](const std::string& file, TLoadProgress* progress) { return LoadDataSet(file, set, progress); };
  };
  const int wanted = dataset ? *dataset : 0;
  const TLoadFunction first = wanted > 0 ? TLoadFunction(readSet(wanted)) : Reader ? Reader : TLoadFunction(LoadDataFile);
  TLoadResult result = LoadInBackground(this, shown, local, first);
  int read = wanted;
  if (result.Error == TFileError::SeveralSets) {
    // A parameter sweep: the user picks one of its data sets.
    read = ChooseDataSet(this, shown, result.Sets);
    if (read > 0) {
      result = LoadInBackground(this, shown, local, readSet(read));
    } else {
      result = TLoadResult{};
      result.Error = TFileError::Cancelled;
    }
  }
  if (dataset) *dataset = read;
  Loading = false;
  // An open asked for meanwhile follows once the frame is free again.
  if (!PendingOpen.isEmpty()) PendingTimer.start();
  return result;
}

bool TMainFrame::OpenFile(const QString& path, int dataset) {
  if (IsWorkspacePath(path)) return OpenWorkspaceFile(path);
  if (Loading) {
    PendingOpen = path;  // only the newest is kept
    return false;
  }
  // The file is read completely before anything is closed: a missing,
  // malformed or cancelled file leaves the data set and the windows as they were.
  int set = dataset;
  TLoadResult result = ReadDataSet(path, LocalPath(path), &set);
  if (!result) {
    ShowLoadFailure(result, path);
    return false;
  }
  // Unsaved changes are given up only when the user says so.
  if (!SaveChanges()) return false;
  if (IsFull) {
    CloseAllChildren();
    Doc->SetData(nullptr);
  }
  Doc->SetData(std::move(result.Data));
  Doc->SetFileName(AbsoluteFileName(path));
  DataSetNumber = set;
  SetStatus(kStatusFileAndRg);
  ShowLoadNote(PlotLine, result.Note);
  OpenTableLater();
  SetInitState();
  IsFull = true;
  ClearUndo();
  AddRecentFile(path);
  WatchCurrentFile();
  return true;
}

void TMainFrame::CMFileSave() {
  if (!IsFull || !Doc->Data()) return;
  QFileDialog dialog(this, TrQ("Запись данных"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  LabelFileDialog(dialog, TrQ("&Записать"));
  const QString touchstone = Doc->Data()->IsTwoPort() ? QStringLiteral("Touchstone (*.s2p)")
                                                   : QStringLiteral("Touchstone (*.s1p)");
  const QString touchstone2 = QStringLiteral("Touchstone 2.0 (*.ts)");
  dialog.setNameFilters({QStringLiteral("*.dev"), touchstone, touchstone2});
  dialog.setDefaultSuffix(QStringLiteral("dev"));
  // The chosen filter's extension ("*.dev", "(*.s2p)", "(*.ts)") is added to a name typed without one.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter.mid(filter.indexOf(QStringLiteral("*.")) + 2).section(QLatin1Char(')'), 0, 0));
  });
  if (SaveFormatFor(LocalPath(Doc->FileName())) == TFileFormat::Touchstone) {
    // Data read from a Touchstone file is offered back in that format.
    const bool version2 = Doc->FileName().endsWith(QStringLiteral(".ts"), Qt::CaseInsensitive);
    dialog.selectNameFilter(version2 ? touchstone2 : touchstone);
    dialog.setDefaultSuffix(version2 ? QStringLiteral("ts")
                                     : Doc->Data()->IsTwoPort() ? QStringLiteral("s2p") : QStringLiteral("s1p"));
  }
  // Exactly the current file is offered; when its folder has gone, the
  // nearest folder above it that still exists.
  Settings::OfferFile(dialog, SettingKey::FolderSave, Doc->FileName(), Doc->FileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  Settings::RememberFolder(SettingKey::FolderSave, dialog.selectedFiles().first());
  const QString path = dialog.selectedFiles().first();
  if (SaveFile(path)) {
    Doc->SetFileName(AbsoluteFileName(path));
    DataSetNumber = 0;
    SetStatus(kStatusFileAndRg);  // the status line names the file just written
    WatchCurrentFile(true);  // what was just written is no change to read back
  }
}

bool TMainFrame::SaveFile(const QString& path) {
  if (!Doc->Data()) return false;
  bool replaceReadOnly = false;
  if (!AllowWrite(this, TrQ("Запись данных"), path, replaceReadOnly)) return false;
  const TSaveResult result = SaveDataFile(*Doc->Data(), LocalPath(path), replaceReadOnly);
  if (!result) {
    // The writer's message names the file and the cause.
    const QString text = result.Message.empty() ? TrQ("Файл \"%1\" не записан: ошибка записи.").arg(path)
                                                : FileNameFromBytes(QByteArray::fromStdString(result.Message));
    QMessageBox box(QMessageBox::Critical, TrQ("Запись данных"), text, QMessageBox::Ok, this);
    box.exec();
    return false;
  }
  Doc->Undo()->setClean();
  if (!result.Note.empty()) NoteLater(FileNameFromBytes(QByteArray::fromStdString(result.Note)));
  AddRecentFile(path);
  WatchCurrentFile(true);  // what was just written is no change to read back
  return true;
}

void TMainFrame::CMChangeBase() {
  if (!Doc->Data()) return;
  TSamples before = ReadSamples(*Doc->Data());
  TChangeBase dialog(this, Doc->Data(), "ChangeBase");
  if (dialog.exec() == QDialog::Accepted) {
    Doc->Undo()->push(new TRenormStep(*Doc, std::move(before), Doc->Data()->Rg));
    Doc->NotifyDataChanged();
  }
  SetStatus(kStatusServerFileAndRg);
}

void TMainFrame::CMQuit() { close(); }

bool TMainFrame::CanClose() {
  QMessageBox box(QMessageBox::Information, QString(), TrQ("Вы хотите закончить \n    работу ?"),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void TMainFrame::closeEvent(QCloseEvent* event) {
  // Changed data asks whether to save it; unchanged data asks the close question.
  if (IsModified() ? !SaveChanges() : !CanClose()) {
    event->ignore();
    return;
  }
  Settings::SetBytes(SettingKey::FrameGeometry, saveGeometry());
  CloseAllChildren();
  event->accept();
}

void TMainFrame::About() {
  TAboutDialog dialog(this, "About");
  dialog.exec();
}

// ---------------------------------------------------------------- server data

bool TMainFrame::ReceiptBlocked() const {
  // A modal dialog may be working on the data set (line editor,
  // renormalisation, print, plot selection, scale): the data set must stay
  // until it has closed and its caller has finished. A file being read is
  // read to its end (or cancelled) first.
  return Loading || QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1;
}

void TMainFrame::ReceivedData(const QString& path) {
  szData = path;
  if (ReceiptBlocked()) {
    PendingPath = path;  // only the newest path is kept
    PendingTimer.start();
    return;
  }
  if (PendingOpen.isEmpty()) PendingTimer.stop();  // an open still waiting keeps its timer
  PendingPath.clear();
  ApplyReceivedData(path);
}

void TMainFrame::ApplyReceivedData(const QString& path) {
  // The server runs in a working folder of its own: a relative path would be
  // taken from the program's, which need not be the same.
  if (!path.startsWith(QLatin1Char('/'))) {
    const std::string shown = VisibleText(LocalPath(path), 120);
    QMessageBox box(QMessageBox::Critical, TrQ("Загрузка данных"),
                    FileNameFromBytes(QByteArray::fromStdString(Sprintf(LoadString(kServerPathNotAbsolute), shown.c_str()))),
                    QMessageBox::Ok, this);
    box.exec();
    return;
  }
  int set = 0;
  TLoadResult result = ReadDataSet(path, LocalPath(path), &set);
  if (!result) {
    ShowLoadFailure(result, path);
    return;
  }
  // Announcements wait while the question is open (it is modal); "Отказ"
  // keeps the changed data set and drops this announcement.
  if (!SaveChanges()) return;
  AdoptDataSet(std::move(result.Data), path);
  DataSetNumber = set;
  ShowLoadNote(PlotLine, result.Note);
}

void TMainFrame::AdoptDataSet(std::unique_ptr<TData> data, const QString& path) {
  // The windows stay open; they are refilled from the new data set below.
  Doc->SetData(std::move(data));
  ClearUndo();
  Doc->SetFileName(AbsoluteFileName(path));
  SetStatus(kStatusServerFileAndRg);
  if (!IsFull) {
    OpenTableLater();
    SetInitState();
    IsFull = true;
  }
  RefreshAll();
  WatchCurrentFile();
  DebugDump();
}
