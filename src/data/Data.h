// The current circuit data set: frequency lines, each holding the scattering
// matrix S normalised to the reference resistance Rg.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// One complex S sample (real part, imaginary part), held in double from the
// readers through every computation. Build one as TComplexPoint{re, im}
// (TComplexPoint{} is 0 + j0).
using TComplexPoint = std::complex<double>;

// The noise parameters of a two-port at one frequency, as a Touchstone file
// gives them (a version 1 file's block after the S lines, a version 2 file's
// [Noise Data]). Kept in double as written: the frequency in hertz (the
// file's number with its decimal point moved by its unit, so "1.1" GHz is
// what "1100000000" Hz reads as), NFmin in dB, Γopt as magnitude and angle in
// degrees (the angle as written, any range), referred to the data set's Rg
// like S, and Rn in ohms (a version 1 file writes Rn/Rg). Renormalisation
// turns Γopt to the new Rg; Rn and NFmin do not change.
struct TNoisePoint {
  double Frequency;       // Hz
  double NFminDb;         // minimum noise figure, dB
  double GammaMagnitude;  // |Γopt|
  double GammaDegrees;    // arg Γopt, degrees
  double Rn;              // equivalent noise resistance, ohms
  bool operator==(const TNoisePoint&) const = default;
};

// Most lines a data set holds in memory. The ".dev" file counts its lines in
// 16 bits and so keeps at most kMaxDevLines of them.
constexpr std::int32_t kMaxLines = 10'000'000;
constexpr std::int32_t kMaxDevLines = 32767;

// Element order everywhere: 0 = S11, 1 = S12, 2 = S21, 3 = S22.
class TData {
 public:
  float Rg = 75.0f;             // reference resistance, ohms
  std::uint16_t CountPlots = 1; // 4 = two-port; any other value = one-port
  std::int32_t CountFrequency = 0;
  // Line frequencies in hertz, as the file wrote them (a reader moves the
  // decimal point by the unit in the text, so "1.1" GHz is 1100000000 Hz).
  std::vector<double> Frequencies;

  std::vector<TComplexPoint> Matrix[4];    // element lists, index-aligned with Frequencies
  // Noise parameters of a two-port, on frequencies of their own (strictly
  // rising); empty for a one-port and wherever the data carry none. Any
  // operation that makes other S from S (cascade, de-embedding, gating, a
  // line edited, the ports swapped) leaves none.
  std::vector<TNoisePoint> Noise;

  TData() = default;
  TData(std::uint16_t countPlots, float rg) : Rg(rg), CountPlots(countPlots) {}

  // Results of computations are rounded to float when stored while this is
  // set: the data set came from a ".dev" file (float MHz, float S), whose
  // data show, compute and save what they always have. Copied with the set.
  bool SinglePrecision = false;

  bool IsTwoPort() const { return CountPlots == 4; }
  // Number of element lists that carry samples (1, 2 or 4; at most 4).
  unsigned ElementLists() const { return CountPlots > 4 ? 4u : CountPlots; }
  std::complex<double> S(unsigned k, unsigned i) const { return Matrix[k][i]; }
  // Frequency of line i in MHz. Division, not a product with 1e-6: a ".dev"
  // file's float MHz comes back exactly as it was read.
  double Mhz(std::size_t i) const { return Frequencies[i] / 1e6; }
  // A stored result: rounded to float while SinglePrecision is set.
  TComplexPoint Stored(std::complex<double> v) const {
    return SinglePrecision ? TComplexPoint{static_cast<float>(v.real()), static_cast<float>(v.imag())} : v;
  }

  // Appends one line of ".dev" precision, as data made in code have always
  // been: a float frequency in MHz (stored as its exact hertz) and four
  // complex values rounded to float; sets SinglePrecision. All four element
  // lists receive a sample and CountFrequency is left to the caller. (The
  // readers store the hertz of the text and double samples themselves.)
  void AddFrequency(float mhz, std::complex<double> cS11, std::complex<double> cS12,
                    std::complex<double> cS21, std::complex<double> cS22);
  // Diagnostic dump of line i: the frequency, then the real part of each of
  // the four elements (0 for an element list without samples).
  void PrintData(unsigned i, std::ostream& out) const;

  // Line operations used by the table window.
  // Appends frequency 0 and a zero sample to element lists 0 .. CountPlots-1;
  // CountFrequency is not changed (the table raises it once the line is placed).
  void AppendEmptyLine();
  // Removes line i from Frequencies and the element lists and lowers CountFrequency.
  void RemoveLine(unsigned i);
  // Moves line n to position p <= n by copying values: lines p .. n-1 shift up by one.
  void MoveLine(unsigned n, unsigned p);
  // Position before the first of the lines 0 .. count-1 whose frequency is
  // strictly higher than f; count when there is none.
  unsigned InsertPosition(double hz, unsigned count) const;

 private:
  // True when element lists 0 .. CountPlots-1 hold as many entries as Frequencies.
  bool ListsAligned() const;
};

// A frequency given in hertz as a text in MHz: the shortest digits that read
// back to the hertz, the decimal point moved (so 1100000 Hz is "1.1"); for a
// data set of ".dev" precision the shortest text of its float MHz, as those
// data have always been shown.
std::string MegahertzText(double hz, bool singlePrecision);

// Empty when `data` keeps the invariants every part relies on: CountPlots
// 1..4; Frequencies and element lists 0 .. CountPlots-1 each hold exactly
// CountFrequency entries (>= 0) and the other lists none; every number is
// finite; Rg > 0; noise parameters only for a two-port, at strictly rising
// frequencies >= 0, every value finite, 0 <= |Γopt| <= 1 (1: a lossless
// source, the edge a passive one reaches) and Rn >= 0. NFmin may be any
// finite value: measured files show small negative ones at low frequencies.
// Otherwise the first breach, in Russian.
std::string DataSetFault(const TData& data);
// The note of an operation whose result has none of the noise parameters its
// data had (in Russian, one sentence).
std::string NoiseDroppedNote();
// The noise line of `data` whose frequency is `hz` (the frequency of a data
// line); null where there is none.
const TNoisePoint* NoiseAt(const TData& data, double hz);
// The part of DataSetFault that judges the noise parameters alone.
std::string NoiseFault(const TData& data);

