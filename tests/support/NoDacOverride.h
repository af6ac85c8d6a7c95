// Makes file permissions bind the calling thread even when it runs as root:
// while a TNoDacOverride lives, the thread's effective capabilities lack the
// ones that let root write into a read-only folder (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER). They come back when it ends. For any
// other user it changes nothing.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TNoDacOverride {
 public:
  TNoDacOverride() {
    Header.version = _LINUX_CAPABILITY_VERSION_3;
    Header.pid = 0;  // the calling thread
    if (syscall(SYS_capget, &Header, Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    Dropped = syscall(SYS_capset, &Header, reduced) == 0;
  }
  ~TNoDacOverride() {
    if (Dropped) syscall(SYS_capset, &Header, Saved);
  }
  TNoDacOverride(const TNoDacOverride&) = delete;
  TNoDacOverride& operator=(const TNoDacOverride&) = delete;

  // The capabilities are gone (or were never there).
  bool Active() const { return Dropped || geteuid() != 0; }

 private:
  __user_cap_header_struct Header{};
  __user_cap_data_struct Saved[2]{};
  bool Dropped = false;
};
