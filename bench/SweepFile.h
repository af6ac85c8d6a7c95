// The generated bandpass two-port of a given number of lines (500 to 1500 MHz,
// as `samplegen --lines N` writes it), shared by the benchmarks of long
// sweeps. The file lives in the temporary folder ($TMPDIR or /tmp) as
// "koldran-sweep-N.s2p" and is kept there, so that later runs, and other
// tools such as bench/skrf_read.py, read the same bytes; it is written by
// the sample generator when it is not there yet.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string SweepFile(long lines) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("koldran-sweep-" + std::to_string(lines) + ".s2p")).string();
  if (std::filesystem::exists(path)) return path;
  // The generator writes the format its file's extension names.
  const std::string temp = path.substr(0, path.size() - 4) + ".part.s2p";
  const std::string command =
      std::string("'") + KOLDRAN_SAMPLEGEN + "' --lines " + std::to_string(lines) + " '" + temp + "' >/dev/null";
  if (std::system(command.c_str()) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) return {};
  return path;
}
