// qta-server FILE.dev — serves FILE.dev on the session bus as the item
// "Refresh" of org.koldran.QTA_Server and announces it whenever it is
// rewritten. Ends on SIGTERM or SIGINT.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "QtaServer.h"

namespace {
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(SignalPipe[1], &byte, 1);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qta-server FILE.dev\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  if (!QFileInfo(path).isFile()) {
    std::fprintf(stderr, "qta-server: %s: no such file\n", argv[1]);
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
