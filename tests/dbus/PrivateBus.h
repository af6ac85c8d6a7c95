// A private D-Bus session bus for the tests of this folder: a dbus-daemon
// started before main() (so before any QDBusConnection exists), announced
// through DBUS_SESSION_BUS_ADDRESS and stopped at exit. The daemon also ends
// when the test process dies, so no test leaves one behind.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class TPrivateBus {
 public:
  TPrivateBus() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t parent = getpid();
    Pid = fork();
    if (Pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      close(fds[0]);
      const std::string printAddress = "--print-address=" + std::to_string(fds[1]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nosyslog",
             printAddress.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') Address += c;
    close(fds[0]);
    if (!Address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
    else std::fprintf(stderr, "private bus: dbus-daemon did not start\n");
  }
  ~TPrivateBus() {
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      waitpid(Pid, nullptr, 0);
    }
  }
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;

  std::string Address;
  pid_t Pid = -1;
};

// The one bus of the test program.
inline TPrivateBus& PrivateBus() {
  static TPrivateBus bus;
  return bus;
}
