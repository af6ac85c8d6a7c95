// libFuzzer target: every byte string through the workspace (".kws") reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckWorkspace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = CheckWorkspace({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "fuzz_workspace: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
