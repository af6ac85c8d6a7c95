// The calculation-server client against servers played by other connections
// of this process, on a private bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

#include "FakeServer.h"
#include "PrivateBus.h"
#include "shell/ServerClient.h"

namespace {

// Same static start of the private bus as in the server tests, evaluated before any test runs.
const bool gBusStarted = (PrivateBus(), true);

// The spies are attached at construction, before Start, so signals emitted during Start are
// recorded too.
struct TClientSpies {
  explicit TClientSpies(TServerClient& client)
      : Data(&client, &TServerClient::DataReceived),
        Disconnected(&client, &TServerClient::Disconnected),
        Errors(&client, &TServerClient::Error) {}
  // The first argument of each DataReceived, in arrival order.
  QStringList Paths() const {
    QStringList paths;
    for (const auto& args : Data) paths << args.at(0).toString();
    return paths;
  }
  // Waits until `count` paths have arrived.
  bool WaitForPaths(qsizetype count) {
    // `>=` lets a wait succeed even if more paths than asked for have already arrived; gives up
    // after 5 s.
    return QTest::qWaitFor([&] { return Data.count() >= count; }, 5000);
  }
  QSignalSpy Data, Disconnected, Errors;
};

// The unique name of this process's own client connection, used to address a forged signal to it
// directly.
QString ClientName() { return QDBusConnection::sessionBus().baseService(); }

TEST(ServerClient, StartFailsWhenTheBusCannotBeReached) {
  // A socket path that does not exist, so the connection is never established and Start must
  // report failure.
  QDBusConnection dead =
      QDBusConnection::connectToBus("unix:path=/nonexistent/koldran-bus", "dead");
  TServerClient client(dead);
  EXPECT_FALSE(client.Start());
  EXPECT_FALSE(client.IsConnected());
  QDBusConnection::disconnectFromBus("dead");
}

TEST(ServerClient, RequestsAtStartThenTakesEveryAnnouncedPathWhole) {
  ASSERT_TRUE(gBusStarted && !PrivateBus().Address.empty());
  // A path far beyond 127 characters, with Cyrillic letters and blanks.
  const QString longPath = "/tmp/" + QString("каталог с расчётами/").repeated(12) + "итог.dev";
  ASSERT_GT(longPath.size(), 200);
  TFakeServer server("server-a", longPath);
  ASSERT_TRUE(server.Open());

  TServerClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.WaitForPaths(1));
  EXPECT_EQ(spies.Paths(), QStringList{longPath});
  EXPECT_EQ(client.Server(), server.UniqueName());
  EXPECT_TRUE(QTest::qWaitFor([&] { return client.IsLooping(); }, 5000));

  const QStringList announced = {"/tmp/second.dev", longPath + "x", "relative/name.dev"};
  for (const QString& path : announced) {
    server.Announce(path);
    // Waiting for one more than already seen makes each announced path arrive separately, in
    // order.
    ASSERT_TRUE(spies.WaitForPaths(spies.Data.count() + 1));
  }
  EXPECT_EQ(spies.Paths(), QStringList{longPath} + announced);
  // One request only: the client asked once at start, and every later path came by announcement
  // alone.
  EXPECT_EQ(server.Requests, 1);
  EXPECT_EQ(spies.Disconnected.count(), 0);
  EXPECT_EQ(spies.Errors.count(), 0);
}

TEST(ServerClient, IgnoresAdviseDataFromOtherConnectionsAndOtherItems) {
  TFakeServer server("server-b", "/tmp/first.dev");
  ASSERT_TRUE(server.Open());
  TServerClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.WaitForPaths(1));

  TStranger stranger;
  stranger.Forge("/tmp/forged-broadcast.dev");
  stranger.Forge("/tmp/forged-to-client.dev", ClientName());
  // An announcement for another item from the genuine server is sent before the genuine one on the
  // same connection.
  server.Announce("/tmp/other-item.dev", "Results");
  server.Announce("/tmp/genuine.dev");
  ASSERT_TRUE(spies.WaitForPaths(2));
  // The forged signals and the other item are dropped; only the genuine server's own item gets
  // through.
  EXPECT_EQ(spies.Paths(), (QStringList{"/tmp/first.dev", "/tmp/genuine.dev"}));
}

TEST(ServerClient, ConnectsWhenTheServerAppearsAndAgainAfterItQuit) {
  TServerClient client;
  TClientSpies spies(client);
  // Start succeeds with no server on the bus; the client only waits for one to appear.
  ASSERT_TRUE(client.Start());  // no server yet: silent
  EXPECT_FALSE(client.IsConnected());

  auto first = std::make_unique<TFakeServer>("server-c1", "/tmp/run1.dev");
  ASSERT_TRUE(first->Open());
  ASSERT_TRUE(spies.WaitForPaths(1));
  EXPECT_EQ(spies.Paths().last(), "/tmp/run1.dev");
  EXPECT_EQ(spies.Disconnected.count(), 0);

  first->Quit();
  // The first server's quitting is reported once, leaving the client neither connected nor
  // looping.
  ASSERT_TRUE(spies.Disconnected.wait(5000));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(client.IsLooping());

  TFakeServer second("server-c2", "/tmp/run2.dev");
  ASSERT_TRUE(second.Open());
  // The client finds the second server by itself, without another Start.
  ASSERT_TRUE(spies.WaitForPaths(2));
  second.Announce("/tmp/run2-next.dev");
  ASSERT_TRUE(spies.WaitForPaths(3));
  EXPECT_EQ(spies.Paths(), (QStringList{"/tmp/run1.dev", "/tmp/run2.dev", "/tmp/run2-next.dev"}));
  EXPECT_EQ(client.Server(), second.UniqueName());
  // Everything the first server's end caused came before the second server's data.
  EXPECT_EQ(spies.Disconnected.count(), 1);
  EXPECT_EQ(spies.Errors.count(), 0);
}

TEST(ServerClient, AnEmptyValueMeansNoResultsYet) {
  TFakeServer server("server-e", "");
  ASSERT_TRUE(server.Open());
  TServerClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.IsLooping(); }, 5000));
  // An empty value, at start or announced later, produces no DataReceived at all.
  server.Announce("");
  server.Announce("/tmp/ready.dev");
  ASSERT_TRUE(spies.WaitForPaths(1));
  EXPECT_EQ(spies.Paths(), QStringList{"/tmp/ready.dev"});
  EXPECT_EQ(spies.Errors.count(), 0);
}

TEST(ServerClient, AFloodOfAnnouncementsPassesOnOnlyTheNewestPath) {
  TFakeServer server("server-f", "/tmp/start.dev");
  ASSERT_TRUE(server.Open());
  TServerClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.WaitForPaths(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.IsLooping(); }, 5000));

  // 2000 announcements reach the program before it handles any of them.
  for (int i = 0; i < 2000; ++i) server.Announce(QStringLiteral("/tmp/burst-%1.dev").arg(i));
  // All 2000 signals are pushed out and queued on the client's connection before its event loop
  // runs, and the 200 ms wait lets any delayed delivery show.
  server.Flush();
  DrainClientConnection();
  QTest::qWait(200);
  // Only the start path and the last of the burst: the intermediate 1998 are never passed on.
  EXPECT_EQ(spies.Paths(), (QStringList{"/tmp/start.dev", "/tmp/burst-1999.dev"}));

  // The next announcement after the burst is passed on by itself.
  server.Announce("/tmp/after.dev");
  ASSERT_TRUE(spies.WaitForPaths(3));
  EXPECT_EQ(spies.Paths().last(), "/tmp/after.dev");
  EXPECT_EQ(spies.Errors.count(), 0);
}

TEST(ServerClient, AnErrorAnswerIsReportedAndDeliversNothing) {
  TFakeServer server("server-d", "/tmp/never.dev");
  // Fail is set before Open, so the server answers the client's first request with an error.
  server.Fail = true;
  ASSERT_TRUE(server.Open());
  TServerClient client;
  TClientSpies spies(client);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(spies.Errors.wait(5000));
  EXPECT_EQ(spies.Errors.count(), 1);
  EXPECT_EQ(spies.Data.count(), 0);
  // One Error, no data, yet the client still counts as connected to the failing server.
  EXPECT_TRUE(client.IsConnected());  // the conversation itself stays
}

}  // namespace
