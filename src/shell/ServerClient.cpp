#include "shell/ServerClient.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <utility>

namespace {

// Errors that mean the server is gone rather than that it failed; the owner
// watch reports those as the disconnect.
bool ServerVanished(const QDBusError& error) {
  return error.type() == QDBusError::ServiceUnknown || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

QDBusMessage BusCall(const char* method) {
  return QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                        "org.freedesktop.DBus", method);
}

}  // namespace

TServerClient::TServerClient(QObject* parent) : QObject(parent), Bus(QString()) {}

TServerClient::TServerClient(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), Bus(bus) {}

TServerClient::~TServerClient() {
  // The program's end closes the conversation; the server needs no call.
  if (IsConnected())
    Bus.disconnect(hConv, kServerObjectPath, kServerInterface, "AdviseData", this,
                   SLOT(OnAdviseData(QString, QString)));
}

bool TServerClient::Start() {
  if (Watcher) return true;  // already started
  if (Bus.name().isEmpty()) Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) return false;

  // Watch first, so that an owner arriving while the current one is looked up
  // is not missed.
  Watcher = new QDBusServiceWatcher(kServerService, Bus, QDBusServiceWatcher::WatchForOwnerChange,
                                    this);
  connect(Watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TServerClient::OnOwnerChanged);

  QDBusMessage ask = BusCall("GetNameOwner");
  ask << QString(kServerService);
  auto* pending = new QDBusPendingCallWatcher(Bus.asyncCall(ask), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<QString> reply = *w;
    w->deleteLater();
    // No owner: no server is running, which is silent.
    if (!reply.isError()) CMUConnect(reply.value());
  });
  return true;
}

void TServerClient::OnOwnerChanged(const QString&, const QString& oldOwner,
                                const QString& newOwner) {
  if (IsConnected() && oldOwner == hConv) LoseServer();
  if (!newOwner.isEmpty()) CMUConnect(newOwner);
}

void TServerClient::CMUConnect(const QString& owner) {
  if (owner.isEmpty() || owner == hConv) return;
  if (IsConnected()) LoseServer();  // the name changed hands
  hConv = owner;
  tfLoop = false;
  // Subscribe before asking, so that no advise data is lost between the two.
  // The subscription names the owner's unique name: another connection
  // sending the same signal does not reach OnAdviseData (checked again there).
  Bus.connect(hConv, kServerObjectPath, kServerInterface, "AdviseData", this,
              SLOT(OnAdviseData(QString, QString)));
  CMURequest();
  CMUAdvise();
}

QDBusMessage TServerClient::TopicCall(const QString& owner, const char* method) const {
  QDBusMessage call = QDBusMessage::createMethodCall(owner, kServerObjectPath, kServerInterface,
                                                     method);
  call << QString(kServerItem);
  return call;
}

void TServerClient::CMURequest() {
  const QString owner = hConv;
  auto* pending = new QDBusPendingCallWatcher(Bus.asyncCall(TopicCall(owner, "Request")), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* w) {
            QDBusPendingReply<QString> reply = *w;
            w->deleteLater();
            if (owner != hConv) return;  // an answer of a conversation that has ended
            if (reply.isError())
              ReplyError(owner, reply.error());
            else if (!reply.value().isEmpty())  // empty: no results yet
              Receive(reply.value());
          });
}

void TServerClient::CMUAdvise() {
  const QString owner = hConv;
  // The acknowledgement is awaited for at most 1000 ms.
  auto* pending =
      new QDBusPendingCallWatcher(Bus.asyncCall(TopicCall(owner, "AdviseStart"), 1000), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* w) {
            QDBusPendingReply<bool> reply = *w;
            w->deleteLater();
            if (owner != hConv) return;
            if (reply.isError())
              ReplyError(owner, reply.error());
            else
              tfLoop = reply.value();
          });
}

void TServerClient::OnAdviseData(const QString& item, const QString& value) {
  // Only the connection the conversation is with may announce data.
  if (!IsConnected() || !calledFromDBus() || message().service() != hConv) return;
  if (item != QLatin1String(kServerItem) || value.isEmpty()) return;
  Receive(value);  // the whole path, whatever its length
}

void TServerClient::Receive(const QString& path) {
  const bool waiting = !Newest.isEmpty();
  Newest = path;
  // A queued call runs in the next pass: the events of this pass (more
  // announcements among them) are all handled first.
  if (!waiting) QMetaObject::invokeMethod(this, &TServerClient::PassOnNewest, Qt::QueuedConnection);
}

void TServerClient::PassOnNewest() {
  const QString path = std::exchange(Newest, QString());
  if (!path.isEmpty()) emit DataReceived(path);
}

void TServerClient::LoseServer() {
  Bus.disconnect(hConv, kServerObjectPath, kServerInterface, "AdviseData", this,
                 SLOT(OnAdviseData(QString, QString)));
  hConv.clear();
  tfLoop = false;
  emit Disconnected();
}

void TServerClient::ReplyError(const QString& owner, const QDBusError& error) {
  if (ServerVanished(error)) return;
  if (error.type() != QDBusError::NoReply) {
    emit Error();
    return;
  }
  // No reply: either the server quit during the call (the owner watch tells
  // the disconnect) or it did not answer in time (an error). Ask who owns
  // the name now to tell the two apart.
  QDBusMessage ask = BusCall("GetNameOwner");
  ask << QString(kServerService);
  auto* pending = new QDBusPendingCallWatcher(Bus.asyncCall(ask), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* w) {
            QDBusPendingReply<QString> reply = *w;
            w->deleteLater();
            if (!reply.isError() && reply.value() == owner && owner == hConv) emit Error();
          });
}
