// The properties every input of the ".dev" reader must keep: refused with a
// message that names the file, or accepted as a consistent data set that
// writes and reads back to the same data.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "files/DataFile.h"

// Returns an empty string when the properties hold, otherwise what failed.
inline std::string CheckDataFile(std::string_view bytes) {
  const std::string name = "fuzz.dev";
  const TLoadResult r = DecodeDataFile(bytes, name);
  if (!r) {
    if (r.Data) return "refused but handed out a data set";
    if (r.Error == TFileError::None) return "refused without an error kind";
    if (r.Message.find(name) == std::string::npos) return "message does not name the file";
    return {};
  }
  const TData& d = *r.Data;
  if (d.CountPlots < 1 || d.CountPlots > 4) return "element count outside 1..4";
  if (d.CountFrequency < 0 || d.Frequencies.size() != static_cast<std::size_t>(d.CountFrequency))
    return "line count and frequency list differ";
  if (!(d.Rg > 0.0f) || !std::isfinite(d.Rg)) return "Rg not a positive number";
  for (unsigned k = 0; k < 4; ++k) {
    const std::size_t expected = k < d.CountPlots ? d.Frequencies.size() : 0;
    if (d.Matrix[k].size() != expected) return "element list " + std::to_string(k) + " has a wrong length";
    for (const auto& s : d.Matrix[k])
      if (!std::isfinite(s.real()) || !std::isfinite(s.imag())) return "non-finite sample accepted";
  }
  // Writing and reading again gives the same data (element count 1 is written as 2).
  const std::string again = EncodeDataFile(d);
  if (again.size() != 8 + 8 + 36 * d.Frequencies.size() + 1) return "record size is not 8 + 36·N";
  const TLoadResult back = DecodeDataFile(again, name);
  if (!back) return "written data is refused: " + back.Message;
  if (back.Data->Rg != d.Rg || back.Data->Frequencies != d.Frequencies) return "round trip changed the data";
  for (unsigned k = 0; k < d.CountPlots; ++k)
    if (back.Data->Matrix[k] != d.Matrix[k]) return "round trip changed element list " + std::to_string(k);
  if (EncodeDataFile(*back.Data) != again) return "second save differs";
  return {};
}
