// libFuzzer target: every byte string through the Touchstone reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckTouchstone.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = CheckTouchstone({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "fuzz_touchstone: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
