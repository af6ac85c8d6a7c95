// Client of the companion calculation server on the D-Bus session bus.
//
// The conversation (resources/org.koldran.Circuit.xml): the server owns the
// bus name "org.koldran.QTA_Server" and exports "/Circuit" with the interface
// "org.koldran.Circuit". The client asks it for the item "Refresh" (the path
// of a ".dev" file), starts the advise loop on that item and then receives a
// new path with every AdviseData signal of that server. The name losing its
// owner is the disconnect; a new owner starts a new conversation.
//
// Paths are passed on at most once per pass of the event loop: a path that
// arrives while the previous one waits to be passed on replaces it, so a
// flood of announcements costs one load of the newest file, not one each.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

class QDBusError;
class QDBusServiceWatcher;

// The conversation's names: service, topic (object path and interface), item.
inline constexpr char kServerService[] = "org.koldran.QTA_Server";
inline constexpr char kServerObjectPath[] = "/Circuit";
inline constexpr char kServerInterface[] = "org.koldran.Circuit";
inline constexpr char kServerItem[] = "Refresh";

class TServerClient : public QObject, protected QDBusContext {
  Q_OBJECT
 public:
  // Talks over the user's session bus.
  explicit TServerClient(QObject* parent = nullptr);
  // Talks over the given connection (a private bus, or one that is not
  // connected at all).
  TServerClient(const QDBusConnection& bus, QObject* parent = nullptr);
  ~TServerClient() override;

  // Watches the server's name, then connects, requests the item "Refresh" and
  // starts the advise loop, in this order, if a server is running. No server
  // is silent: it is connected to when it appears. False when the bus cannot
  // be reached; the program then runs on without a server.
  bool Start();

  // A conversation with a server is open (the unique bus name of its owner).
  bool IsConnected() const { return !hConv.isEmpty(); }
  QString Server() const { return hConv; }
  // The server acknowledged the advise loop of the current conversation.
  bool IsLooping() const { return tfLoop; }

 signals:
  // The newest data file path from the server (request answer or advise
  // data), at most once per pass of the event loop.
  void DataReceived(const QString& path);
  // The server went away ("Disconnected."): once per conversation.
  void Disconnected();
  // The server or the bus answered with an error ("DDE error").
  void Error();

 private slots:
  void OnOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  void OnAdviseData(const QString& item, const QString& value);

 private:
  // Keeps `path` as the newest one; passes it on in the next pass of the
  // event loop unless a newer one replaces it first.
  void Receive(const QString& path);
  void PassOnNewest();
  // Opens the conversation with the connection that owns the name now.
  void CMUConnect(const QString& owner);
  void CMURequest();
  void CMUAdvise();
  // Ends the current conversation; tells the program once.
  void LoseServer();
  // An error reply of the server `owner`: a vanished server is left to the
  // owner watch, anything else is reported.
  void ReplyError(const QString& owner, const QDBusError& error);
  QDBusMessage TopicCall(const QString& owner, const char* method) const;

  QDBusConnection Bus;
  QDBusServiceWatcher* Watcher = nullptr;
  QString hConv;       // unique name of the server of the conversation; empty: not connected
  bool tfLoop = false; // the advise loop of the conversation runs
  QString Newest;      // path waiting to be passed on; empty: none
};
