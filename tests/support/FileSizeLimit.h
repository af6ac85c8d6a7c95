// Makes the disk refuse bytes part way through a write: while a
// TFileSizeLimit lives, no file of this process may grow past `bytes`
// (writes beyond fail with EFBIG; the signal that would end the process is
// ignored). The old limit and signal handling come back when it ends.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    Valid = getrlimit(RLIMIT_FSIZE, &Old) == 0;
    OldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = Old;
    small.rlim_cur = bytes;
    Valid = Valid && setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, OldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  // The limit is in force.
  bool Active() const { return Valid; }

 private:
  struct rlimit Old {};
  void (*OldHandler)(int) = nullptr;
  bool Valid = false;
};
