// Runs the program with arguments given as bytes (names that are not UTF-8
// stay as they are), without a display, and collects its exit status and
// standard error.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

struct TRawRun {
  int Status = -1;  // the exit status; -2 when killed or out of time
  std::string Err;
};

inline TRawRun RunRaw(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                      int seconds = 60) {
  int pipe[2];
  TRawRun run;
  if (::pipe2(pipe, O_CLOEXEC) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe[1], 2);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe[1]);
  pollfd p{pipe[0], POLLIN, 0};
  char buffer[4096];
  bool ended = false;  // standard error closed: the program has ended
  while (::poll(&p, 1, seconds * 1000) > 0) {
    const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
    if (n <= 0) {
      ended = true;
      break;
    }
    run.Err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe[0]);
  int status = 0;
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    run.Status = -2;
    return run;
  }
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  return run;
}
