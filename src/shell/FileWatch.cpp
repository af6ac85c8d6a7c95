#include "shell/FileWatch.h"

#include <QFileInfo>

#include <sys/stat.h>

#include "ui/FileNames.h"

TFileWatch::TFileWatch(QObject* parent) : QObject(parent) {
  Settle.setSingleShot(true);
  Settle.setInterval(kSettleMs);
  connect(&Settle, &QTimer::timeout, this, &TFileWatch::Look);
  connect(&Watcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::Changed);
  // A writer that renames a new file over the old one replaces the inode the
  // file watch was on; the folder's change tells of it.
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::Changed);
}

TFileWatch::TSignature TFileWatch::SignatureOf(const QString& path) {
  TSignature s;
  struct stat st {};
  if (path.isEmpty() || ::stat(FileNameBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.Exists = true;
  s.Size = st.st_size;
  s.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.Inode = st.st_ino;
  return s;
}

void TFileWatch::SetPath(const QString& path) {
  // The same file: a change seen meanwhile is still to be reported.
  if (path == File) return;
  Settle.stop();
  if (!Watcher.files().isEmpty()) Watcher.removePaths(Watcher.files());
  if (!Watcher.directories().isEmpty()) Watcher.removePaths(Watcher.directories());
  File = path;
  WatchedInode = 0;
  if (File.isEmpty()) return;
  Watcher.addPath(QFileInfo(File).absolutePath());
  Rebase();
}

void TFileWatch::Follow(const TSignature& now) {
  if (File.isEmpty() || !now.Exists) return;
  // The folder of the file a link points to now tells of it being replaced there.
  const QString target = QFileInfo(QFileInfo(File).canonicalFilePath()).absolutePath();
  const QString own = QFileInfo(File).absolutePath();
  for (const QString& folder : Watcher.directories())
    if (folder != own && folder != target) Watcher.removePath(folder);
  if (!target.isEmpty() && !Watcher.directories().contains(target)) Watcher.addPath(target);
  // The watch is on the inode the name led to when it was set: a name that
  // leads elsewhere now (a link repointed, a file renamed over one that
  // another hard link keeps) is watched again.
  if (Watcher.files().contains(File) && now.Inode == WatchedInode) return;
  if (Watcher.files().contains(File)) Watcher.removePath(File);
  WatchedInode = Watcher.addPath(File) ? now.Inode : 0;
}

void TFileWatch::Rebase() {
  Seen = Last = SignatureOf(File);
  // A file replaced meanwhile is followed under its name again.
  Follow(Seen);
}

void TFileWatch::Changed() {
  if (File.isEmpty()) return;
  const TSignature now = SignatureOf(File);
  Follow(now);
  // Nothing of this file changed (another file of the folder did).
  if (now == Seen && !Settle.isActive()) return;
  Last = now;
  Settle.start();
}

void TFileWatch::Look() {
  const TSignature now = SignatureOf(File);
  if (!(now == Last)) {
    // Still being written: look again.
    Last = now;
    Settle.start();
    return;
  }
  if (!now.Exists || now == Seen) return;
  Follow(now);
  Seen = now;
  emit Settled(File);
}
