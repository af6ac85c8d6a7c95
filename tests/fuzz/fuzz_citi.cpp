// libFuzzer target: every byte string through the CITI reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckSetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = CheckCiti({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "fuzz_citi: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
