// The calculation-server client against servers played by other connections
// of this process, on a private bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <ostream>

#include "PrivateBus.h"
#include "shell/DdeClient.h"

// Readable failure messages for paths.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const bool gBusStarted = (PrivateBus(), true);

// A calculation server on its own bus connection: answers Request with
// `Answer` (or an error when `Fail` is set) and announces paths on demand.
class TFakeServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.koldran.Circuit")
 public:
  TFakeServer(const QString& connection, const QString& answer)
      : Name(connection), Answer(answer), Conn(QDBusConnection::connectToBus(
                                              QDBusConnection::SessionBus, connection)) {}
  ~TFakeServer() override { Quit(); }

  // Exports /Circuit and takes the bus name.
  bool Open() {
    return Conn.registerObject(kDdeTopicPath, this, QDBusConnection::ExportAllSlots) &&
           Conn.registerService(kDdeService);
  }
  void Announce(const QString& path, const QString& item = kDdeItem) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kDdeTopicPath, kDdeTopicInterface, "AdviseData");
    signal << item << path;
    Conn.send(signal);
  }
  // Closes the connection: the bus name loses its owner.
  void Quit() {
    if (Name.isEmpty()) return;
    Conn = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(Name);
    Name.clear();
  }
  QString UniqueName() const { return Conn.baseService(); }

  bool Fail = false;
  int Requests = 0;

 public slots:
  QString Request(const QString& item) {
    ++Requests;
    if (Fail || item != QLatin1String(kDdeItem)) {
      sendErrorReply("org.koldran.Error.Failed", "calculation failed");
      return {};
    }
    return Answer;
  }
  bool AdviseStart(const QString& item) { return item == QLatin1String(kDdeItem); }

 private:
  QString Name;
  QString Answer;
  QDBusConnection Conn;
};

// Another program on the bus that is not the server.
class TStranger {
 public:
  TStranger()
      : Conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stranger")) {}
  ~TStranger() {
    Conn = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus("stranger");
  }
  // Sends AdviseData like a server would, to everybody or to one connection.
  void Forge(const QString& path, const QString& destination = {}) {
    QDBusMessage signal =
        destination.isEmpty()
            ? QDBusMessage::createSignal(kDdeTopicPath, kDdeTopicInterface, "AdviseData")
            : QDBusMessage::createTargetedSignal(destination, kDdeTopicPath, kDdeTopicInterface,
                                                 "AdviseData");
    signal << QString(kDdeItem) << path;
    Conn.send(signal);
    // A round trip through the bus daemon: the daemon has routed the signal
    // before it answers, so the signal reaches the client before anything
    // sent later by another connection.
    Conn.interface()->isServiceRegistered(kDdeService);
  }

  QDBusConnection Conn;
};

struct TClientSpies {
  explicit TClientSpies(TDdeClient& client)
      : Data(&client, &TDdeClient::DataReceived),
        Disconnected(&client, &TDdeClient::Disconnected),
        Errors(&client, &TDdeClient::Error) {}
  QStringList Paths() const {
    QStringList paths;
    for (const auto& args : Data) paths << args.at(0).toString();
    return paths;
  }
  // Waits until `count` paths have arrived.
  bool WaitForPaths(qsizetype count) {
    return QTest::qWaitFor([&] { return Data.count() >= count; }, 5000);
  }
  QSignalSpy Data, Disconnected, Errors;
};

QString ClientName() { return QDBusConnection::sessionBus().baseService(); }

TEST(DdeClient, StartFailsWhenTheBusCannotBeReached) {
  QDBusConnection dead =
      QDBusConnection::connectToBus("unix:path=/nonexistent/koldran-bus", "dead");
  TDdeClient client(dead);
  EXPECT_FALSE(client.Start());
  EXPECT_FALSE(client.IsConnected());
  QDBusConnection::disconnectFromBus("dead");
}

TEST(DdeClient, RequestsAtStartThenTakesEveryAnnouncedPathWhole) {
  ASSERT_TRUE(gBusStarted && !PrivateBus().Address.empty());
  // A path far beyond 127 characters, with Cyrillic letters and blanks.
  const QString longPath = "/tmp/" + QString("каталог с расчётами/").repeated(12) + "итог.dev";
  ASSERT_GT(longPath.size(), 200);
  TFakeServer server("server-a", longPath);
  ASSERT_TRUE(server.Open());

  TDdeClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.WaitForPaths(1));
  EXPECT_EQ(spies.Paths(), QStringList{longPath});
  EXPECT_EQ(client.Server(), server.UniqueName());
  EXPECT_TRUE(QTest::qWaitFor([&] { return client.IsLooping(); }, 5000));

  const QStringList announced = {"/tmp/second.dev", longPath + "x", "relative/name.dev"};
  for (const QString& path : announced) server.Announce(path);
  ASSERT_TRUE(spies.WaitForPaths(4));
  EXPECT_EQ(spies.Paths(), QStringList{longPath} + announced);
  EXPECT_EQ(server.Requests, 1);
  EXPECT_EQ(spies.Disconnected.count(), 0);
  EXPECT_EQ(spies.Errors.count(), 0);
}

TEST(DdeClient, IgnoresAdviseDataFromOtherConnectionsAndOtherItems) {
  TFakeServer server("server-b", "/tmp/first.dev");
  ASSERT_TRUE(server.Open());
  TDdeClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.WaitForPaths(1));

  TStranger stranger;
  stranger.Forge("/tmp/forged-broadcast.dev");
  stranger.Forge("/tmp/forged-to-client.dev", ClientName());
  server.Announce("/tmp/other-item.dev", "Results");
  server.Announce("/tmp/genuine.dev");
  ASSERT_TRUE(spies.WaitForPaths(2));
  EXPECT_EQ(spies.Paths(), (QStringList{"/tmp/first.dev", "/tmp/genuine.dev"}));
}

TEST(DdeClient, ConnectsWhenTheServerAppearsAndAgainAfterItQuit) {
  TDdeClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());  // no server yet: silent
  EXPECT_FALSE(client.IsConnected());

  auto first = std::make_unique<TFakeServer>("server-c1", "/tmp/run1.dev");
  ASSERT_TRUE(first->Open());
  ASSERT_TRUE(spies.WaitForPaths(1));
  EXPECT_EQ(spies.Paths().last(), "/tmp/run1.dev");
  EXPECT_EQ(spies.Disconnected.count(), 0);

  first->Quit();
  ASSERT_TRUE(spies.Disconnected.wait(5000));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(client.IsLooping());

  TFakeServer second("server-c2", "/tmp/run2.dev");
  ASSERT_TRUE(second.Open());
  ASSERT_TRUE(spies.WaitForPaths(2));
  second.Announce("/tmp/run2-next.dev");
  ASSERT_TRUE(spies.WaitForPaths(3));
  EXPECT_EQ(spies.Paths(), (QStringList{"/tmp/run1.dev", "/tmp/run2.dev", "/tmp/run2-next.dev"}));
  EXPECT_EQ(client.Server(), second.UniqueName());
  // Everything the first server's end caused came before the second server's data.
  EXPECT_EQ(spies.Disconnected.count(), 1);
  EXPECT_EQ(spies.Errors.count(), 0);
}

TEST(DdeClient, AnErrorAnswerIsReportedAndDeliversNothing) {
  TFakeServer server("server-d", "/tmp/never.dev");
  server.Fail = true;
  ASSERT_TRUE(server.Open());
  TDdeClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.Errors.wait(5000));
  EXPECT_EQ(spies.Errors.count(), 1);
  EXPECT_EQ(spies.Data.count(), 0);
  EXPECT_TRUE(client.IsConnected());  // the conversation itself stays
}

}  // namespace

#include "DdeClientTest.moc"
