// Follows one file on disk while a writer (an analyser, a script) rewrites it,
// in place or by writing a new file and renaming it over the old one; the
// path is followed whatever it leads to now (a symbolic link repointed, a
// file renamed over one that a hard-link backup keeps). Reports
// a change only once the file has stopped changing: its size, modification
// time and inode the same in two looks kSettleMs apart.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class TFileWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 200;

  explicit TFileWatch(QObject* parent = nullptr);
  // Follows `path` (empty: nothing); the file as it is now counts as seen.
  // The path followed already: nothing changes.
  void SetPath(const QString& path);
  QString Path() const { return File; }
  // The file as it is now counts as seen (the program itself wrote it).
  void Rebase();

  // What tells one version of the file from another.
  struct TSignature {
    bool Exists = false;
    qint64 Size = -1;
    qint64 ModifiedNs = -1;
    quint64 Inode = 0;
    bool operator==(const TSignature&) const = default;
  };
  static TSignature SignatureOf(const QString& path);

 signals:
  // The file differs from the version last seen and has settled; that
  // version now counts as seen (a reader that fails waits for the next change).
  void Settled(const QString& path);

 private:
  void Changed();
  void Look();
  // Watches the file the path leads to now (see WatchedInode) and the folder it is in.
  void Follow(const TSignature& now);
  QFileSystemWatcher Watcher;
  QTimer Settle;
  QString File;
  TSignature Seen;  // the version the program shows (or last tried)
  TSignature Last;  // at the previous look
  quint64 WatchedInode = 0;  // the inode the file's watch was set on (0: none)
};
