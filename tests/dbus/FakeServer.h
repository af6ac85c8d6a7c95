// Calculation servers and strangers played by extra bus connections of the
// test process (the program's client uses the default session connection).
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <ostream>

#include "shell/ServerClient.h"

// Readable failure messages for paths.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// A calculation server on its own bus connection: answers Request with
// `Answer` (or an error when `Fail` is set) and announces paths on demand.
class TFakeServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.koldran.Circuit")
 public:
  TFakeServer(const QString& connection, const QString& answer);
  ~TFakeServer() override;

  // Exports /Circuit and takes the bus name.
  bool Open();
  // Emits AdviseData(item, path).
  void Announce(const QString& path, const QString& item = kServerItem);
  // Returns once the bus daemon has routed everything announced so far.
  void Flush();
  // Closes the connection: the bus name loses its owner.
  void Quit();
  QString UniqueName() const { return Conn.baseService(); }

  QString Answer;
  bool Fail = false;
  int Requests = 0;

 public slots:
  QString Request(const QString& item);
  bool AdviseStart(const QString& item);

 private:
  QString Name;
  QDBusConnection Conn;
};

// Returns once the program's own bus connection has read everything the bus
// daemon routed to it so far, without running the event loop: the signals
// among it wait as events for the next pass of the loop.
void DrainClientConnection();

// Another program on the bus that is not the server.
class TStranger {
 public:
  TStranger();
  ~TStranger();
  // Sends AdviseData like a server would, to everybody or to one connection,
  // and returns once the bus daemon has routed it.
  void Forge(const QString& path, const QString& destination = {});

 private:
  QDBusConnection Conn;
};
