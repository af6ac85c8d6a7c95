// Vector error correction of an analyser's raw sweeps: the one-port
// short-open-load calibration, the full two-port short-open-load-thru
// calibration (twelve error terms) and the enhanced-response calibration
// (short, open and load on port 1 and a thru), and the correction of a raw
// measurement with each.
//
// Conventions, once for the whole family:
// - Raw sweeps are TPortView samples in double, frequencies in hertz. A
//   reflection "at port p" is element (p, p) of a two-port view, or the only
//   element of a one-port view. Every raw sweep of one calibration and every
//   measurement it corrects must lie on the very same frequency grid (same
//   count, equal frequencies); there is no interpolation here.
// - The actual reflections of the standards (TStandardGammas, calc/CalKit.h)
//   and the actual thru are given at one real reference Zr; the corrected
//   results are S at Zr on every port, whatever references the raw views
//   name.
// - One port, three error terms (an error adapter between the analyser and
//   the device): e00 directivity, e11 source match, e10e01 reflection
//   tracking. A device of actual reflection Γ reads
//     Γm = e00 + e10e01·Γ / (1 − e11·Γ)
//   and the correction is Γ = (Γm − e00) / (e10e01 + e11·(Γm − e00)).
// - Two ports, twelve error terms, six per direction. Forward (port 1
//   drives): e00 directivity, e11 source match, e10e01 reflection tracking,
//   e30 isolation, e22 load match, e10e32 transmission tracking. Reverse
//   (port 2 drives), kept in the same six places: e33' directivity, e22'
//   source match, e23e32' reflection tracking, e03' isolation, e11' load
//   match, e23e01' transmission tracking. With ΔS = S11·S22 − S12·S21,
//     D  = 1 − e11·S11 − e22·S22 + e11·e22·ΔS
//     D' = 1 − e11'·S11 − e22'·S22 + e11'·e22'·ΔS
//     S11m = e00 + e10e01·(S11 − e22·ΔS)/D      S21m = e30 + e10e32·S21/D
//     S22m = e33' + e23e32'·(S22 − e11'·ΔS)/D'  S12m = e03' + e23e01'·S12/D'
// - SOLT: the one-port terms of each port come from its short, open and
//   load; the isolation terms are S21 and S12 of a raw sweep with both ports
//   terminated (without one, 0); the thru T (any known two-port) gives the
//   load match from its raw reflection, corrected by the one-port terms, as
//     e22 = x / (T12·T21 + T22·x),  x = Γin − T11,
//   and the transmission tracking as e10e32 = (S21m − e30)·D(T)/T21 (the
//   reverse terms mirrored). A flush thru is T = [0 1; 1 0].
// - Enhanced response: the forward six terms alone, from port 1's short,
//   open and load and the thru (its forward sweep: S11 and S21). A raw
//   two-port is corrected from its forward sweep only: S11 as by the one-port
//   terms and S21 = (S21m − e30)/e10e32 · (1 − e11·S11), which leaves the
//   load match of port 2 uncorrected (exact where e22 is 0, or where the
//   device sends nothing back: S12 = 0 and S22 = 0); the reverse path is
//   not measured, so the result's S12 and S22 are 0. Measured both ways round (the device turned around for a second
//   forward sweep), the correction is the full twelve-term one, the reverse
//   terms being the forward ones.
// - Singularity: the three standards determine the one-port terms through a
//   3×3 linear system; where its determinant is 0, or below 1e-12 of the
//   product of its rows' lengths, the standards do not determine the terms
//   there (two standards alike, or a port that sees nothing). A correction
//   whose denominator is exactly 0, a tracking term that is 0 and a sample or
//   a result that is not finite are failures too.
// - Failures are values: a result without a value carries the reason in
//   Russian, naming the standard or measurement and the line's frequency
//   (MHz). Nothing is returned in part.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "calc/CalKit.h"
#include "calc/PortData.h"

// A value, or the reason there is none.
template <class T>
struct TCalResult {
  std::optional<T> Value;
  std::string Reason;
  explicit operator bool() const { return Value.has_value(); }
};

// The three terms of one port, per line.
struct TOnePortTerms {
  double Reference = 50.0;  // Zr of the corrected results, ohms
  std::vector<double> Hz;
  std::vector<std::complex<double>> Directivity;         // e00
  std::vector<std::complex<double>> SourceMatch;         // e11
  std::vector<std::complex<double>> ReflectionTracking;  // e10e01
};

// The six terms of one direction of the twelve-term model, per line (the
// names of the forward direction; the reverse keeps its terms in the same
// places, see above).
struct TPathTerms {
  std::vector<std::complex<double>> Directivity;           // e00   (e33')
  std::vector<std::complex<double>> SourceMatch;           // e11   (e22')
  std::vector<std::complex<double>> ReflectionTracking;    // e10e01 (e23e32')
  std::vector<std::complex<double>> Isolation;             // e30   (e03')
  std::vector<std::complex<double>> LoadMatch;             // e22   (e11')
  std::vector<std::complex<double>> TransmissionTracking;  // e10e32 (e23e01')
};

struct TTwelveTerms {
  double Reference = 50.0;
  std::vector<double> Hz;
  TPathTerms Forward, Reverse;
};

struct TEnhancedResponseTerms {
  double Reference = 50.0;
  std::vector<double> Hz;
  TPathTerms Forward;
};

// Raw sweeps of the standards on one port.
struct TRawReflectStandards {
  TPortView Short, Open, Load;
};

struct TSoltRaw {
  TRawReflectStandards Port1;        // reflections at port 1
  TRawReflectStandards Port2;        // reflections at port 2
  TPortView Thru;                    // two-port
  std::optional<TPortView> Isolation;  // two-port, both ports terminated
};

struct TEnhancedResponseRaw {
  TRawReflectStandards Port1;
  TPortView Thru;                      // two-port: its S11 and S21 are used
  std::optional<TPortView> Isolation;  // two-port: its S21 is used
};

// The flush thru on `hz` at `zr`.
TPortNetwork FlushThru(std::span<const double> hz, double zr);

// The one-port terms of the port `port` (0 or 1) from its raw standards and
// their actual reflections.
TCalResult<TOnePortTerms> SolveOnePort(const TRawReflectStandards& raw, const TStandardGammas& actual, int port = 0);
// The twelve terms; `thru` is the actual thru (FlushThru or ThruNetwork).
TCalResult<TTwelveTerms> SolveSolt(const TSoltRaw& raw, const TStandardGammas& port1, const TStandardGammas& port2,
                                   const TPortNetwork& thru);
TCalResult<TEnhancedResponseTerms> SolveEnhancedResponse(const TEnhancedResponseRaw& raw,
                                                         const TStandardGammas& port1, const TPortNetwork& thru);

// The corrected reflection of a raw one-port (or of port 1 of a raw two-port).
TCalResult<TPortNetwork> CorrectOnePort(const TOnePortTerms& terms, const TPortView& raw);
// The corrected two-port of a raw two-port.
TCalResult<TPortNetwork> CorrectTwoPort(const TTwelveTerms& terms, const TPortView& raw);
// The corrected two-port from the forward sweep of a raw two-port.
TCalResult<TPortNetwork> CorrectEnhancedResponse(const TEnhancedResponseTerms& terms, const TPortView& raw);
// The corrected two-port from two forward sweeps: `forward` of the device,
// `turned` of the device turned around.
TCalResult<TPortNetwork> CorrectOnePath(const TEnhancedResponseTerms& terms, const TPortView& forward,
                                        const TPortView& turned);

// What an analyser with the twelve terms reads of the device `actual` (the
// model above): for simulations and checks.
TPortNetwork MeasureTwoPort(const TTwelveTerms& terms, const TPortView& actual);
