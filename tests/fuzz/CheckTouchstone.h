// The properties every input of the Touchstone reader must keep, read as a
// version 1 file of unknown, one or two ports (a version 2 file names its own
// port count): refused with a message that names the file and shows no
// invisible character, or accepted as a consistent data set with frequencies
// that do not fall, which writes as version 1 and as version 2 and reads back
// to the same bits.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "data/Data.h"
#include "files/Touchstone.h"

namespace touchstone_check {

inline bool SameBits(const void* a, const void* b, std::size_t bytes) {
  return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

inline std::string SameData(const TData& a, const TData& b) {
  if (a.CountPlots != b.CountPlots) return "port count changed";
  if (!SameBits(&a.Rg, &b.Rg, sizeof a.Rg)) return "Rg changed";
  if (a.CountFrequency != b.CountFrequency || a.Frequencies.size() != b.Frequencies.size())
    return "line count changed";
  if (!SameBits(a.Frequencies.data(), b.Frequencies.data(), a.Frequencies.size() * sizeof(double)))
    return "frequencies changed";
  for (unsigned k = 0; k < 4; ++k)
    if (a.Matrix[k].size() != b.Matrix[k].size() ||
        !SameBits(a.Matrix[k].data(), b.Matrix[k].data(), a.Matrix[k].size() * sizeof(TComplexPoint)))
      return "element list " + std::to_string(k) + " changed";
  return {};
}

}  // namespace touchstone_check

// Returns an empty string when the properties hold, otherwise what failed.
inline std::string CheckTouchstone(std::string_view bytes) {
  using touchstone_check::SameData;
  static const char* const kNames[3] = {"fuzz.ts", "fuzz.s1p", "fuzz.s2p"};
  for (int ports = 0; ports <= 2; ++ports) {
    const std::string name = kNames[ports];
    const std::string as = " (read as " + name + ")";
    const TLoadResult r = DecodeTouchstone(bytes, name, ports);
    if (!r) {
      if (r.Data) return "refused but handed out a data set" + as;
      if (r.Error == TFileError::None) return "refused without an error kind" + as;
      if (r.Message.find("\"" + name + "\"") == std::string::npos) return "message does not name the file" + as;
      for (unsigned char c : r.Message)
        if (c < 0x20 || c == 0x7F) return "message shows a control character" + as;
      continue;
    }
    const TData& d = *r.Data;
    if (d.CountPlots != 1 && d.CountPlots != 4) return "port count is neither 1 nor 2" + as;
    if (const std::string fault = DataSetFault(d); !fault.empty()) return "inconsistent data set: " + fault + as;
    for (std::size_t i = 0; i < d.Frequencies.size(); ++i)
      if (d.Mhz(i) < 0.0f || (i > 0 && d.Mhz(i) < d.Mhz(i - 1)))
        return "accepted a falling or negative frequency" + as;
    // Written and read again, as version 1 and as version 2, the bits stay.
    for (int version = 1; version <= 2; ++version) {
      if (version == 2 && d.Frequencies.empty()) continue;  // version 2 needs a frequency
      const std::string text = EncodeTouchstone(d, version);
      const int filePorts = version == 2 ? 0 : (d.CountPlots == 4 ? 2 : 1);
      const TLoadResult back = DecodeTouchstone(text, name, filePorts);
      if (!back) return "written version " + std::to_string(version) + " text is refused: " + back.Message + as;
      if (const std::string changed = SameData(d, *back.Data); !changed.empty())
        return "version " + std::to_string(version) + " round trip: " + changed + as;
      // Version 2 keeps the noise parameters exactly; version 1 writes them
      // where it can mark them (NoiseFits) and then reads them back.
      if (version == 2 && back.Data->Noise != d.Noise) return "version 2 round trip: noise parameters changed" + as;
      if (version == 1 && NoiseFits(d, 1) == back.Data->Noise.empty())
        return "version 1 round trip: noise parameters lost or made up" + as;
      if (EncodeTouchstone(*back.Data, version) != text) return "second save differs" + as;
    }
  }
  return {};
}
