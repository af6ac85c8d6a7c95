#include "QtaServer.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <string_view>

#include "files/DataFile.h"

namespace {
constexpr char kService[] = "org.koldran.QTA_Server";
constexpr char kItem[] = "Refresh";

// The file's bytes when it holds a complete data set; empty otherwise.
QByteArray CompleteFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  TLoadResult loaded = DecodeDataFile(std::string_view(bytes.constData(), bytes.size()),
                                      path.toStdString());
  return loaded ? bytes : QByteArray();
}
}  // namespace

TQtaServer::TQtaServer(const QString& path, int settleMs, QObject* parent)
    : QObject(parent), FilePath(QFileInfo(path).absoluteFilePath()) {
  Settle.setSingleShot(true);
  Settle.setInterval(settleMs);
  connect(&Settle, &QTimer::timeout, this, &TQtaServer::Settled);
  connect(&Watcher, &QFileSystemWatcher::fileChanged, this, &TQtaServer::Changed);
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, &TQtaServer::Changed);
  LastBytes = CompleteFile(FilePath);
  LastModified = QFileInfo(FilePath).lastModified();
  Watch();
}

bool TQtaServer::Publish(QDBusConnection bus, QString* message) {
  if (!bus.isConnected()) {
    *message = "the session bus cannot be reached: " + bus.lastError().message();
    return false;
  }
  if (!bus.registerObject("/Circuit", this,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)) {
    *message = "cannot export /Circuit";
    return false;
  }
  auto reply = bus.interface()->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    *message = QString("the name %1 is owned by another program").arg(kService);
    return false;
  }
  return true;
}

QString TQtaServer::Request(const QString& item) {
  if (item != QLatin1String(kItem)) {
    sendErrorReply(QDBusError::InvalidArgs, "unknown item: " + item);
    return {};
  }
  return FilePath;
}

bool TQtaServer::AdviseStart(const QString& item) { return item == QLatin1String(kItem); }

void TQtaServer::Poke(const QString& item, const QString& value) {
  std::fprintf(stderr, "qta-server: poke %s = %s\n", qPrintable(item), qPrintable(value));
}

// Watches the file and its directory: a writer that replaces the file by a
// rename leaves a watch on the old file behind, the directory sees the rename.
void TQtaServer::Watch() {
  QFileInfo info(FilePath);
  if (!Watcher.directories().contains(info.absolutePath())) Watcher.addPath(info.absolutePath());
  if (info.exists() && !Watcher.files().contains(FilePath)) Watcher.addPath(FilePath);
}

void TQtaServer::Changed() {
  Watch();
  Settle.start();  // restarts the quiet time on every change
}

void TQtaServer::Settled() {
  Watch();
  const QDateTime modified = QFileInfo(FilePath).lastModified();
  QByteArray bytes = CompleteFile(FilePath);
  // Missing, half written or not a data file: wait for the next change.
  if (bytes.isEmpty()) return;
  if (bytes == LastBytes && modified == LastModified) return;  // nothing new
  LastBytes = bytes;
  LastModified = modified;
  emit AdviseData(kItem, FilePath);
}
