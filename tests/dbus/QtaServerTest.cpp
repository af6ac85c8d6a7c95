// The companion server qta-server as a separate process on the private bus,
// seen through the program's own client.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <csignal>

#include "PrivateBus.h"
#include "files/DataFile.h"
#include "shell/ServerClient.h"

namespace {

// The comma expression calls PrivateBus() once while this file's statics are initialized, before
// any test runs, and always stores true; SetUp asserts it together with a non-empty bus address.
const bool gBusStarted = (PrivateBus(), true);

// The path is joined at compile time by literal concatenation with the build directory, and SetUp
// stops a test when the binary is not there.
const QString kServer = KOLDRAN_BINARY_DIR "/tools/qta-server/qta-server";

// Builds a complete encoded file whose frequencies start at 100 and step by 10, so lines = 3 gives
// 100, 110 and 120; CountFrequency is set to the number of lines added so the count matches.
std::string Sample(float rg, int lines) {
  TData data(4, rg);
  for (int i = 0; i < lines; ++i)
    data.AddFrequency(100.0f + 10.0f * i, {0.1 * i, -0.2}, {0.9, 0.0}, {0.9, 0.0}, {0.2, 0.1});
  data.CountFrequency = static_cast<std::int32_t>(lines);
  return EncodeDataFile(data);
}

// Truncates and overwrites the existing file instead of replacing it, so a watcher sees a change
// to the same file; false when it cannot be opened or fewer bytes than given were written.
bool WriteInPlace(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// True while the session bus reports an owner for the server's well-known name; StartServer polls
// it, and the SIGTERM test expects it to drop.
bool NameOwned() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(kServerService);
}

// The members of the interface org.koldran.Circuit in an introspection
// document, as "method Request (s) -> (s)" or "signal AdviseData (ss)".
// Argument names are left out: the server's own introspection does not name
// return values, and it lists them first.
QStringList Members(const QString& xml) {
  QStringList members;
  QXmlStreamReader reader(xml);
  bool inside = false;
  QString kind, member, in, out;
  // Records the member gathered so far and clears it; because kind is cleared, a second flush with
  // nothing new, such as the one at the interface end right after a member was flushed, adds
  // nothing.
  auto flush = [&] {
    if (kind == u"method") members << QString("method %1 (%2) -> (%3)").arg(member, in, out);
    if (kind == u"signal") members << QString("signal %1 (%2)").arg(member, in + out);
    kind.clear();
    in.clear();
    out.clear();
  };
  while (!reader.atEnd()) {
    reader.readNext();
    const auto name = reader.name();
    const auto attributes = reader.attributes();
    // Every interface start re-decides `inside`, so members of other interfaces, such as the
    // standard introspection ones, are skipped.
    if (reader.isStartElement() && name == u"interface")
      inside = attributes.value("name") == u"org.koldran.Circuit";
    if (!inside) continue;
    if (reader.isStartElement() && (name == u"method" || name == u"signal")) {
      flush();
      kind = name.toString();
      member = attributes.value("name").toString();
    } else if (reader.isStartElement() && name == u"arg") {
      (attributes.value("direction") == u"out" ? out : in) += attributes.value("type");
    } else if (reader.isEndElement() && name == u"interface") {
      // The last member has no later start element to trigger its flush, so it is flushed here.
      flush();
      inside = false;
    }
  }
  // Sorting makes the comparison independent of the order in which each document lists its
  // members.
  members.sort();
  return members;
}

class QtaServer : public ::testing::Test {
 protected:
  // Every test gets a fresh temporary directory holding a complete three-line file before any
  // server is started.
  void SetUp() override {
    ASSERT_TRUE(gBusStarted && !PrivateBus().Address.empty());
    ASSERT_TRUE(QFile::exists(kServer)) << kServer.toStdString();
    ASSERT_TRUE(Dir.isValid());
    File = Dir.filePath("results.dev");
    ASSERT_TRUE(WriteInPlace(File, Sample(50.0f, 3)));
  }
  void TearDown() override {
    // A server still running is killed and reaped here, so no test leaves its process behind.
    if (Server.state() != QProcess::NotRunning) {
      Server.kill();
      Server.waitForFinished();
    }
  }
  // Starts the server from the file's directory with a relative name.
  bool StartServer() {
    // The server gets only a relative name; the first test expects the absolute File path in the
    // data it announces.
    Server.setWorkingDirectory(Dir.path());
    Server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Server.start(kServer, {"results.dev"});
    // A started process is not enough: this waits up to 10 s until the server has also taken its
    // name on the bus.
    return Server.waitForStarted() && QTest::qWaitFor(NameOwned, 10000);
  }

  QTemporaryDir Dir;
  QString File;
  QProcess Server;
};

TEST_F(QtaServer, AnswersWithTheAbsolutePathAndAnnouncesEveryRewrite) {
  ASSERT_TRUE(StartServer());
  TServerClient client;
  QSignalSpy data(&client, &TServerClient::DataReceived);
  ASSERT_TRUE(client.Start());
  // This first DataReceived answers the client's own request at start, before any rewrite.
  ASSERT_TRUE(data.wait(5000));
  EXPECT_EQ(data.at(0).at(0).toString(), File);
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.IsLooping(); }, 5000));

  // A writer that replaces the file by a rename, then one that rewrites it in place.
  TData next(4, 75.0f);
  next.AddFrequency(1.0f, {}, {}, {}, {});
  next.AddFrequency(2.0f, {}, {}, {}, {});
  next.CountFrequency = 2;
  ASSERT_TRUE(WriteDataFile(next, File.toStdString()));
  ASSERT_TRUE(data.wait(5000));
  ASSERT_TRUE(WriteInPlace(File, Sample(60.0f, 4)));
  ASSERT_TRUE(data.wait(5000));
  // Three paths: the answer at start, then one for the renamed file and one for the in-place
  // rewrite.
  ASSERT_EQ(data.count(), 3);
  EXPECT_EQ(data.at(2).at(0).toString(), File);
}

TEST_F(QtaServer, AnnouncesAFileOnlyOnceItIsComplete) {
  ASSERT_TRUE(StartServer());
  TServerClient client;
  QSignalSpy data(&client, &TServerClient::DataReceived);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(data.wait(5000));

  const std::string bytes = Sample(50.0f, 40);
  // Half of a 40-line file, then bytes that are no data file at all: neither may be announced.
  ASSERT_TRUE(WriteInPlace(File, bytes.substr(0, bytes.size() / 2)));
  // Well past the server's quiet time: a half-written file stays unannounced.
  EXPECT_FALSE(data.wait(1000));
  ASSERT_TRUE(WriteInPlace(File, "not a data file"));
  EXPECT_FALSE(data.wait(1000));
  ASSERT_TRUE(WriteInPlace(File, bytes));
  ASSERT_TRUE(data.wait(5000));
  // Two: the answer at start and the complete file, none for the two broken writes.
  EXPECT_EQ(data.count(), 2);
}

TEST_F(QtaServer, ExportsExactlyTheDescribedInterface) {
  ASSERT_TRUE(StartServer());
  QFile described(KOLDRAN_SOURCE_DIR "/resources/org.koldran.Circuit.xml");
  ASSERT_TRUE(described.open(QIODevice::ReadOnly));
  const QStringList expected = Members(QString::fromUtf8(described.readAll()));
  // Checking the count keeps the test from passing when both sides parse to the same empty list.
  ASSERT_EQ(expected.size(), 4);
  QDBusMessage call = QDBusMessage::createMethodCall(
      kServerService, kServerObjectPath, "org.freedesktop.DBus.Introspectable", "Introspect");
  QDBusReply<QString> exported = QDBusConnection::sessionBus().call(call);
  ASSERT_TRUE(exported.isValid());
  EXPECT_EQ(Members(exported.value()), expected);
}

TEST_F(QtaServer, RefusesUnknownItemsAndASecondInstance) {
  ASSERT_TRUE(StartServer());
  QDBusMessage call =
      QDBusMessage::createMethodCall(kServerService, kServerObjectPath, kServerInterface, "Request");
  call << QString("Other");
  QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call);
  // An item the server does not know is answered with an InvalidArgs error, not an empty value.
  EXPECT_EQ(reply.error().type(), QDBusError::InvalidArgs);

  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Started while the first server holds the name, the second process must exit on its own with
  // code 1 within 10 s.
  second.start(kServer, {File});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 1);  // the name belongs to the first one
}

TEST_F(QtaServer, EndsCleanlyOnSigtermAndTheClientSeesTheDisconnect) {
  ASSERT_TRUE(StartServer());
  TServerClient client;
  QSignalSpy data(&client, &TServerClient::DataReceived);
  QSignalSpy disconnected(&client, &TServerClient::Disconnected);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(data.wait(5000));

  ::kill(static_cast<pid_t>(Server.processId()), SIGTERM);
  ASSERT_TRUE(Server.waitForFinished(10000));
  EXPECT_EQ(Server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Server.exitCode(), 0);
  ASSERT_TRUE(disconnected.wait(5000));
  EXPECT_FALSE(NameOwned());

  // Started again, it is found again without restarting the client.
  ASSERT_TRUE(StartServer());
  // The same client, never restarted, receives data from the new server: two paths in all, one
  // disconnect.
  ASSERT_TRUE(data.wait(5000));
  EXPECT_EQ(data.count(), 2);
  EXPECT_EQ(disconnected.count(), 1);
}

}  // namespace
