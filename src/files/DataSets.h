// What the readers of CITI and MDIF files share. Both formats may hold several
// data sets (a circuit simulator's parameter sweep: an outer variable such as
// a capacitance, frequency inside); a reader lists them all and keeps the
// lines of the one chosen only.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Data.h"
#include "files/DataFile.h"

// Most data sets one file may list, and most bytes of such a file's text
// (both formats are read whole).
constexpr std::size_t kMaxDataSets = 100'000;
constexpr std::size_t kMaxSetFileBytes = std::size_t{1} << 30;

// The whole text of the regular file `path` in `text`; false with the error
// and the message (naming the file) in `failure` for a folder, a pipe, a
// device, a missing or unreadable file, one larger than kMaxSetFileBytes and
// one that another program shortens meanwhile.
bool ReadSetFileText(const std::string& path, std::string& text, TLoadResult& failure);

// The lines of one data set as a reader finds them: frequencies in hertz and S
// as complex doubles, kept as they are.
class TSetLines {
 public:
  explicit TSetLines(int ports) : Ports(ports) {}
  // Adds a line: `s` holds S11 (one-port) or S11 S12 S21 S22. Returns the
  // fault ("" when taken): a negative, falling or out-of-range frequency,
  // more than kMaxLines lines, a sample outside the float range. `shown` is
  // the frequency as the file writes it, for the message.
  std::string Add(double hertz, const std::complex<double>* s, std::string_view shown);
  // The data set with these lines at the reference `rg`.
  std::unique_ptr<TData> Take(float rg);
  std::size_t Count() const { return Frequencies.size(); }

 private:
  int Ports;
  double Last = 0.0;
  std::vector<double> Frequencies;  // Hz
  std::vector<TComplexPoint> Matrix[4];
};

// A failure of file `name`: "Файл … не прочитан: строка N: reason" (no line
// number when `line` is 0).
TLoadResult SetFileFailure(const std::string& name, int line, const std::string& reason);

// What a reader returns when the file holds several data sets and `chosen` is
// 0 (none chosen): TFileError::SeveralSets with the list; when `chosen` is
// past the last set, the failure naming the count. Null-data results only.
TLoadResult SeveralSetsResult(const std::string& name, std::vector<std::string> sets, int chosen);

// The sets as a short text for a message: "1) C=1e-12; 2) C=2e-12; …", at
// most the first 20 named.
std::string DataSetList(const std::vector<std::string>& sets);

// Adds `item` to a note's list of things passed over, each named once; the
// list stops growing after 12 names ("…").
void AddPassedOver(std::vector<std::string>& list, const std::string& item);
// The note for the things passed over in file `name`: empty for none.
std::string PassedOverNote(const std::string& name, const std::vector<std::string>& list);
