// qta-server FILE.dev — serves FILE.dev on the session bus as the item
// "Refresh" of org.koldran.QTA_Server and announces it whenever it is
// rewritten. Ends on SIGTERM or SIGINT.
// qta-server --write-sample FILE.dev [VARIANT] — writes a demonstration
// two-port (notch at 1000 MHz + 100 MHz per variant step) and ends.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "DemoSample.h"
#include "QtaServer.h"
#include "files/DataFile.h"

namespace {
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(SignalPipe[1], &byte, 1);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (!args.isEmpty() && args[0] == "--write-sample" && (args.size() == 2 || args.size() == 3)) {
    const int variant = args.size() == 3 ? args[2].toInt() : 0;
    TSaveResult saved = WriteDataFile(DemoTwoPort(variant), args[1].toStdString());
    if (!saved) std::fprintf(stderr, "qta-server: %s\n", saved.Message.c_str());
    return saved ? 0 : 1;
  }
  if (args.size() != 1 || args[0].startsWith("--")) {
    std::fprintf(stderr,
                 "usage: qta-server FILE.dev\n"
                 "       qta-server --write-sample FILE.dev [VARIANT]\n");
    return 2;
  }
  const QString path = args[0];
  if (!QFileInfo(path).isFile()) {
    std::fprintf(stderr, "qta-server: %s: no such file\n", qPrintable(path));
    return 2;
  }

  // Signals reach the event loop through a socket pair, so that the server
  // leaves the bus in order.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return 1;
  QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  TQtaServer server(path, 200);
  QString message;
  if (!server.Publish(QDBusConnection::sessionBus(), &message)) {
    std::fprintf(stderr, "qta-server: %s\n", qPrintable(message));
    return 1;
  }
  std::fprintf(stderr, "qta-server: serving %s\n", qPrintable(server.Request("Refresh")));
  const int status = app.exec();
  QDBusConnection::sessionBus().unregisterService("org.koldran.QTA_Server");
  return status;
}
