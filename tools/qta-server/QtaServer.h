// The companion calculation server: the object "/Circuit" with the interface
// "org.koldran.Circuit" (resources/org.koldran.Circuit.xml). It names one
// ".dev" file, the results of a calculation, and announces it again whenever
// it is rewritten and complete.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class TQtaServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.koldran.Circuit")
 public:
  // `path` is the data file to serve; `settleMs` the quiet time after the last
  // change before the file is read (a writer may still be busy).
  TQtaServer(const QString& path, int settleMs, QObject* parent = nullptr);

  // Exports the object and takes the bus name; false with a message when the
  // bus cannot be reached or the name is taken.
  bool Publish(QDBusConnection bus, QString* message);

 public slots:
  // The value of an item: for "Refresh", the absolute path of the data file.
  QString Request(const QString& item);
  // Starts the advise loop; true for "Refresh".
  bool AdviseStart(const QString& item);
  // A poked value; the server only notes it.
  void Poke(const QString& item, const QString& value);

 signals:
  // A new value of an item: emitted for "Refresh" with the file's path.
  void AdviseData(const QString& item, const QString& value);

 private:
  void Watch();
  void Changed();
  void Settled();

  QString FilePath;   // absolute path of the data file
  QFileSystemWatcher Watcher;
  QTimer Settle;
  QByteArray LastBytes;     // contents last announced (or found at start)
  QDateTime LastModified;   // their modification time
};
