// The properties every input of the CITI and MDIF readers must keep, read
// with no data set chosen, the first and the second: refused with a message
// that names the file and shows no invisible character; a file of several
// sets listed (at most kMaxDataSets, each named without control characters),
// and reading set N of such a list gives a data set; accepted as a consistent
// one- or two-port with frequencies that do not fall, which writes as
// Touchstone and reads back to the same bits.
#pragma once

#include <string>
#include <string_view>

#include "files/Citi.h"
#include "files/DataSets.h"
#include "files/Mdif.h"
#include "CheckTouchstone.h"

namespace setfile_check {

inline bool Visible(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

template <class Decode>
std::string Check(std::string_view bytes, const std::string& name, Decode decode) {
  using touchstone_check::SameData;
  for (int dataset = 0; dataset <= 2; ++dataset) {
    const std::string as = " (set " + std::to_string(dataset) + ")";
    const TLoadResult r = decode(bytes, name, dataset);
    if (!r) {
      if (r.Data) return "refused but handed out a data set" + as;
      if (r.Error == TFileError::None) return "refused without an error kind" + as;
      if (r.Message.find("\"" + name + "\"") == std::string::npos) return "message does not name the file" + as;
      if (!Visible(r.Message)) return "message shows a control character" + as;
      if (r.Error == TFileError::SeveralSets) {
        if (dataset != 0) return "a chosen set is refused as several sets" + as;
        if (r.Sets.size() < 2 || r.Sets.size() > kMaxDataSets) return "several sets but a list of " +
                                                                      std::to_string(r.Sets.size()) + as;
        for (const std::string& set : r.Sets)
          if (!Visible(set)) return "a set's name shows a control character" + as;
        // Each listed set can be read (checked for the first and the last).
        for (const std::size_t n : {std::size_t{1}, r.Sets.size()})
          if (!decode(bytes, name, static_cast<int>(n))) return "listed set " + std::to_string(n) + " is refused";
      } else if (!r.Sets.empty()) {
        return "a list of sets without TFileError::SeveralSets" + as;
      }
      continue;
    }
    const TData& d = *r.Data;
    if (!Visible(r.Note)) return "note shows a control character" + as;
    if (d.CountPlots != 1 && d.CountPlots != 4) return "port count is neither 1 nor 2" + as;
    if (const std::string fault = DataSetFault(d); !fault.empty()) return "inconsistent data set: " + fault + as;
    if (!(d.Rg > 0.0f)) return "Rg not positive" + as;
    for (std::size_t i = 0; i < d.Frequencies.size(); ++i)
      if (d.Mhz(i) < 0.0f || (i > 0 && d.Mhz(i) < d.Mhz(i - 1)))
        return "accepted a falling or negative frequency" + as;
    const std::string text = EncodeTouchstone(d, 1);
    const TLoadResult back = DecodeTouchstone(text, "back.s2p", d.CountPlots == 4 ? 2 : 1);
    if (!back) return "written Touchstone text is refused: " + back.Message + as;
    if (const std::string changed = SameData(d, *back.Data); !changed.empty()) return "Touchstone round trip: " + changed + as;
  }
  return {};
}

}  // namespace setfile_check

// Returns an empty string when the properties hold, otherwise what failed.
inline std::string CheckCiti(std::string_view bytes) {
  return setfile_check::Check(bytes, "fuzz.cti", [](std::string_view b, const std::string& n, int set) {
    return DecodeCiti(b, n, set);
  });
}

inline std::string CheckMdif(std::string_view bytes) {
  return setfile_check::Check(bytes, "fuzz.mdf", [](std::string_view b, const std::string& n, int set) {
    return DecodeMdif(b, n, set);
  });
}
