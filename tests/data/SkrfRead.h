// Runs tests/data/skrf_read.py, scikit-rf's reading of a Touchstone file, and
// builds what it prints for a data set of ours, so that tests compare the two.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/Data.h"

inline constexpr const char* kSkrfPython = "/usr/bin/python3";

// True when scikit-rf cannot be imported (tools/install-deps.sh installs it).
inline bool SkrfMissing() {
  return std::system((std::string(kSkrfPython) + " -c 'import skrf' 2>/dev/null").c_str()) != 0;
}

// What skrf_read.py printed for `path`: Started is false when it could not be
// run, Status its exit status, Out all it printed (standard error too).
struct TSkrfRun {
  bool Started = false;
  int Status = -1;
  std::string Out;
  // The part from its "values" line on.
  std::string Values() const { return Out.substr(std::min(Out.find("values\n"), Out.size())); }
};

inline TSkrfRun RunSkrfRead(const std::string& path) {
  TSkrfRun run;
  const std::string command =
      std::string(kSkrfPython) + " " + KOLDRAN_SOURCE_DIR + "/tests/data/skrf_read.py '" + path + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  run.Started = true;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.Out.append(buffer, n);
  run.Status = ::pclose(pipe);
  return run;
}

// What skrf_read.py prints for `d`: "values", the float bits of Rg, then per
// line the frequency (MHz divided by `frequencyDivisor`: the file's unit) and
// the samples of the first `lists` element lists, all in hex. scikit-rf
// builds its complex values by an addition, which turns -0 into +0; so does
// this side.
inline std::string SkrfExpected(const TData& d, unsigned lists, float frequencyDivisor) {
  std::string expected = "values\n";
  auto hex = [&](float f) {
    f += 0.0f;
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    char t[16];
    std::snprintf(t, sizeof t, "%08x", b);
    expected += t;
  };
  hex(d.Rg);
  expected += '\n';
  for (int i = 0; i < d.CountFrequency; ++i) {
    hex(d.Mhz(i) / frequencyDivisor);
    for (unsigned k = 0; k < lists; ++k) {
      expected += ' ';
      hex(d.Matrix[k][i].real());
      expected += ' ';
      hex(d.Matrix[k][i].imag());
    }
    expected += '\n';
  }
  return expected;
}
