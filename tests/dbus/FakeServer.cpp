#include "FakeServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

TFakeServer::TFakeServer(const QString& connection, const QString& answer)
    : Answer(answer),
      Name(connection),
      Conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection)) {}

TFakeServer::~TFakeServer() { Quit(); }

bool TFakeServer::Open() {
  return Conn.registerObject(kServerObjectPath, this, QDBusConnection::ExportAllSlots) &&
         Conn.registerService(kServerService);
}

void TFakeServer::Announce(const QString& path, const QString& item) {
  QDBusMessage signal = QDBusMessage::createSignal(kServerObjectPath, kServerInterface, "AdviseData");
  signal << item << path;
  Conn.send(signal);
}

namespace {

// A blocking round trip to the bus daemon over `conn`: the daemon answers
// only after everything `conn` sent before it, and sends the answer after
// everything it routed to `conn` before.
void RoundTrip(const QDBusConnection& conn) {
  conn.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "GetId"),
            QDBus::Block);
}

}  // namespace

void TFakeServer::Flush() { RoundTrip(Conn); }

void DrainClientConnection() { RoundTrip(QDBusConnection::sessionBus()); }

void TFakeServer::Quit() {
  if (Name.isEmpty()) return;
  Conn = QDBusConnection(QString());  // the last reference: the connection closes
  QDBusConnection::disconnectFromBus(Name);
  Name.clear();
}

QString TFakeServer::Request(const QString& item) {
  ++Requests;
  if (Fail || item != QLatin1String(kServerItem)) {
    sendErrorReply("org.koldran.Error.Failed", "calculation failed");
    return {};
  }
  return Answer;
}

bool TFakeServer::AdviseStart(const QString& item) { return item == QLatin1String(kServerItem); }

TStranger::TStranger()
    : Conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stranger")) {}

TStranger::~TStranger() {
  Conn = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus("stranger");
}

void TStranger::Forge(const QString& path, const QString& destination) {
  QDBusMessage signal =
      destination.isEmpty()
          ? QDBusMessage::createSignal(kServerObjectPath, kServerInterface, "AdviseData")
          : QDBusMessage::createTargetedSignal(destination, kServerObjectPath, kServerInterface,
                                               "AdviseData");
  signal << QString(kServerItem) << path;
  Conn.send(signal);
  // A round trip through the bus daemon: the daemon has routed the signal
  // before it answers, so the signal reaches the client before anything
  // another connection sends later.
  Conn.interface()->isServiceRegistered(kServerService);
}
