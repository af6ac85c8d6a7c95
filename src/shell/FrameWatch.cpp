// "Следить за файлом": while it is ticked, the open data file is read again
// whenever a writer has rewritten it, the way a data set announced by the
// calculation server is taken (windows, markers and references stay). A file
// that cannot be read at that moment leaves the data set as it is, with a note
// in the status line; the next change is tried again.
#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "CommandTable.h"
#include "data/Data.h"
#include "document/Document.h"
#include "files/Loader.h"
#include "shell/FileWatch.h"
#include "shell/Frame.h"
#include "shell/FrameText.h"
#include "shell/StatusLine.h"
#include "text/Format.h"
#include "ui/Commands.h"
#include "ui/Settings.h"
#include "ui/Translated.h"

bool TMainFrame::WatchingFile() { return Settings::Flag(SettingKey::WatchFile).value_or(false); }

void TMainFrame::CMWatchFile() {
  const bool on = !WatchingFile();
  Settings::SetFlag(SettingKey::WatchFile, on);
  Commands().Check(CM_WATCHFILE, on);
  WatchCurrentFile();
}

void TMainFrame::WatchCurrentFile(bool written) {
  if (QAction* action = Commands().Action(CM_WATCHFILE)) action->setCheckable(true);
  Commands().Check(CM_WATCHFILE, WatchingFile());
  Commands().Enable(CM_SAVEWORKSPACE, IsFull && Doc->Data());
  WatchDeclined = false;
  const bool follow = WatchingFile() && IsFull && Doc->Data() && QFileInfo(Doc->FileName()).isAbsolute();
  if (!follow) {
    if (Watch) Watch->SetPath({});
    return;
  }
  if (!Watch) {
    Watch = new TFileWatch(this);
    connect(Watch, &TFileWatch::Settled, this, &TMainFrame::WatchedFileChanged);
    WatchRetry = new QTimer(this);
    WatchRetry->setSingleShot(true);
    WatchRetry->setInterval(TFileWatch::kSettleMs);
    connect(WatchRetry, &QTimer::timeout, this, [this] { WatchedFileChanged(Watch->Path()); });
  }
  Watch->SetPath(Doc->FileName());
  if (written) Watch->Rebase();
}

void TMainFrame::WatchedFileChanged(const QString& path) {
  if (!Watch || path != Doc->FileName() || path != Watch->Path()) return;
  // A dialog or a read in progress: tried again once the frame is free.
  if (ReceiptBlocked()) {
    WatchRetry->start();
    return;
  }
  const QString name = QFileInfo(path).fileName();
  if (IsModified() && WatchDeclined) {
    PlotLine->SetText(Text(kWatchedFileKeptEdits).arg(name));
    return;
  }
  if (IsModified()) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Koldran"), Text(kAskReloadWatchedFile).arg(name),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("ReloadQuestion"));
    box.setDefaultButton(QMessageBox::No);
    const bool reload = box.exec() == QMessageBox::Yes;
    WatchRetry->stop();  // a change during the question is part of this answer
    if (!reload) {
      WatchDeclined = true;
      PlotLine->SetText(Text(kWatchedFileKeptEdits).arg(name));
      return;
    }
  }
  // The data set shown before (of a file from a parameter sweep) is read again.
  int set = DataSetNumber;
  TLoadResult result = ReadDataSet(path, LocalPath(path), &set);
  if (!result) {
    if (result.Error != TFileError::Cancelled) {
      // The reader's message names the file again; the status line names it once.
      QString reason = FileNameFromBytes(QByteArray::fromStdString(result.Message));
      const std::string local = Sprintf(Tr("Файл \"%s\" не прочитан: %s"), LocalPath(path).c_str(), "");
      const QString head = FileNameFromBytes(QByteArray::fromStdString(local));
      if (reason.startsWith(head)) reason = reason.mid(head.size());
      PlotLine->SetText(Text(kWatchedFileNotRead).arg(name, reason));
    }
    DebugDump();
    return;
  }
  AdoptDataSet(std::move(result.Data), path);
  DataSetNumber = set;
  ++WatchReloads;
  // For the end-to-end tests: which version is shown, once the windows have repainted.
  static const bool dump = qEnvironmentVariableIsSet("KOLDRAN_DEBUG_DUMP");
  if (dump && Doc->Data() && !Doc->Data()->Frequencies.empty()) {
    const TComplexPoint first = Doc->Data()->Matrix[0].front();
    const TComplexPoint last = Doc->Data()->Matrix[0].back();
    const QString line = QStringLiteral("DUMP watch reload %1 lines %2 first %3 last %4")
                             .arg(WatchReloads)
                             .arg(Doc->Data()->Frequencies.size())
                             .arg(first.real(), 0, 'g', 9)
                             .arg(last.real(), 0, 'g', 9);
    QTimer::singleShot(0, this, [line] {
      std::printf("%s at %lld\n", line.toUtf8().constData(), QDateTime::currentMSecsSinceEpoch());
      std::fflush(stdout);
    });
  }
}
