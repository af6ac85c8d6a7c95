// Device nodes of a test's own: the null device (takes every byte) and the
// full device (refuses every byte with "no space"), made in `folder` with
// mknod (root only). A writer that wrongly replaces its target then destroys
// these copies, never the system's /dev/null and /dev/full.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

struct TPrivateDevices {
  std::string Null, Full;
  explicit TPrivateDevices(const std::string& folder)
      : Null(folder + "/null"), Full(folder + "/full") {
    made = ::mknod(Null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
           ::mknod(Full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  }
  // False where device nodes cannot be made (not root): tests skip their device cases.
  bool Made() const { return made; }

 private:
  bool made = false;
};
