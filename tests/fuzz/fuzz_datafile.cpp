// libFuzzer target: every byte string through the ".dev" reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CheckDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = CheckDataFile({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "fuzz_datafile: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
