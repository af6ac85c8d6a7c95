#include "shell/DdeClient.h"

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

TDdeClient::TDdeClient(QObject* parent) : QObject(parent), Bus(QString()) {}

TDdeClient::TDdeClient(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), Bus(bus) {}

TDdeClient::~TDdeClient() {
  // The program's end closes the conversation; the server needs no call.
  if (IsConnected())
    Bus.disconnect(hConv, kDdeTopicPath, kDdeTopicInterface, "AdviseData", this,
                   SLOT(OnAdviseData(QString, QString)));
}

bool TDdeClient::Start() {
  if (Watcher) return true;  // already started
  if (Bus.name().isEmpty()) Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) return false;

  // Watch first, so that an owner arriving while the current one is looked up
  // is not missed.
  Watcher = new QDBusServiceWatcher(kDdeService, Bus, QDBusServiceWatcher::WatchForOwnerChange,
                                    this);
  connect(Watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TDdeClient::OnOwnerChanged);

  QDBusMessage ask = BusCall("GetNameOwner");
  ask << QString(kDdeService);
  auto* pending = new QDBusPendingCallWatcher(Bus.asyncCall(ask), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<QString> reply = *w;
    w->deleteLater();
    // No owner: no server is running, which is silent.
    if (!reply.isError()) CMUConnect(reply.value());
  });
  return true;
}

void TDdeClient::OnOwnerChanged(const QString&, const QString& oldOwner,
                                const QString& newOwner) {
  if (IsConnected() && oldOwner == hConv) LoseServer();
  if (!newOwner.isEmpty()) CMUConnect(newOwner);
}

void TDdeClient::CMUConnect(const QString& owner) {
  if (owner.isEmpty() || owner == hConv) return;
  if (IsConnected()) LoseServer();  // the name changed hands
  hConv = owner;
  tfLoop = false;
  // Subscribe before asking, so that no advise data is lost between the two.
  // The subscription names the owner's unique name: another connection
  // sending the same signal does not reach OnAdviseData (checked again there).
  Bus.connect(hConv, kDdeTopicPath, kDdeTopicInterface, "AdviseData", this,
              SLOT(OnAdviseData(QString, QString)));
  CMURequest();
  CMUAdvise();
}

QDBusMessage TDdeClient::TopicCall(const QString& owner, const char* method) const {
  QDBusMessage call = QDBusMessage::createMethodCall(owner, kDdeTopicPath, kDdeTopicInterface,
                                                     method);
  call << QString(kDdeItem);
  return call;
}

void TDdeClient::CMURequest() {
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

void TDdeClient::CMUAdvise() {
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

void TDdeClient::CMUPoke() {
  if (!IsConnected()) return;
  QDBusMessage call = TopicCall(hConv, "Poke");
  call << QStringLiteral("OK");
  const QString owner = hConv;
  auto* pending = new QDBusPendingCallWatcher(Bus.asyncCall(call, 1000), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (owner == hConv && w->isError()) ReplyError(owner, w->error());
          });
}

void TDdeClient::OnAdviseData(const QString& item, const QString& value) {
  // Only the connection the conversation is with may announce data.
  if (!IsConnected() || !calledFromDBus() || message().service() != hConv) return;
  if (item != QLatin1String(kDdeItem) || value.isEmpty()) return;
  Receive(value);  // the whole path, whatever its length
}

void TDdeClient::Receive(const QString& path) {
  const bool waiting = !Newest.isEmpty();
  Newest = path;
  // A queued call runs in the next pass: the events of this pass (more
  // announcements among them) are all handled first.
  if (!waiting) QMetaObject::invokeMethod(this, &TDdeClient::PassOnNewest, Qt::QueuedConnection);
}

void TDdeClient::PassOnNewest() {
  const QString path = std::exchange(Newest, QString());
  if (!path.isEmpty()) emit DataReceived(path);
}

void TDdeClient::LoseServer() {
  Bus.disconnect(hConv, kDdeTopicPath, kDdeTopicInterface, "AdviseData", this,
                 SLOT(OnAdviseData(QString, QString)));
  hConv.clear();
  tfLoop = false;
  emit Disconnected();
}

void TDdeClient::ReplyError(const QString& owner, const QDBusError& error) {
  if (ServerVanished(error)) return;
  if (error.type() != QDBusError::NoReply) {
    emit Error();
    return;
  }
  // No reply: either the server quit during the call (the owner watch tells
  // the disconnect) or it did not answer in time (an error). Ask who owns
  // the name now to tell the two apart.
  QDBusMessage ask = BusCall("GetNameOwner");
  ask << QString(kDdeService);
  auto* pending = new QDBusPendingCallWatcher(Bus.asyncCall(ask), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* w) {
            QDBusPendingReply<QString> reply = *w;
            w->deleteLater();
            if (!reply.isError() && reply.value() == owner && owner == hConv) emit Error();
          });
}
