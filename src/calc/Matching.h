// Matching a load to a reference resistance: every L-section of two
// reactive elements, every single shunt stub, and the response of any chain
// of elements (lumped, lines, stubs) as a two-port and in front of a load.
// Pure functions in double.
//
// Conventions, once for the whole family:
// - The reference R0 (ohms) is real and positive; Γ of a load is at R0:
//   ZL = R0·(1 + Γ)/(1 − Γ). Frequencies are in hertz, ω = 2πf.
// - A chain is listed from the source (port 1) towards the load (port 2).
//   Its two-port S is at R0 on both ports, made from the product of the
//   elements' chain (ABCD) matrices (Cascade.h's conventions) and turned
//   into S by AbcdToS. The matched response is Γ looking into port 1 with
//   the load on port 2: Γin = S11 + S12·S21·ΓL / (1 − S22·ΓL).
// - Lumped values are in nH (L), pF (C) and ohms (R). A series element of
//   reactance X is an inductor for X > 0 (L = X/ω) and a capacitor for X < 0
//   (C = −1/(ωX)); a shunt element of susceptance B is a capacitor for B > 0
//   (C = B/ω) and an inductor for B < 0 (L = −1/(ωB)).
// - L-sections, named from the source: "series–shunt" is a series element at
//   the source and a shunt element across the load; "shunt–series" is a shunt
//   element at the source and a series element next to the load. With
//   ZL = RL + jXL, YL = GL + jBL, G0 = 1/R0, closed forms:
//     series–shunt: b = ±√(GL·(G0 − GL)), shunt B = b − BL, series X = b·R0/GL;
//                   exists for GL ≤ G0 (outside or on the g = 1 circle);
//     shunt–series: x = ±√(RL·(R0 − RL)), series X = x − XL, shunt B = x·G0/RL;
//                   exists for RL ≤ R0 (outside or on the r = 1 circle).
//   Four solutions where both exist; inside the r = 1 circle (RL > R0) only
//   the two series–shunt ones, inside the g = 1 circle (GL > G0) only the two
//   shunt–series ones. An element whose reactance comes out exactly 0 is left
//   out: on RL = R0 one series element (X = −XL) does it, on GL = G0 one shunt
//   element (B = −BL); equal solutions are given once. A load of exactly R0
//   needs nothing. A load with RL ≤ 0, an open (Γ = 1) or a value that is not
//   finite has no match: the reason says why.
// - Single stub: a line of impedance R0 from the load, then an open or short
//   stub of impedance R0 in shunt, at a distance d where Re Y = G0 (the two
//   positions, tan βd = (XL ± √(RL·((R0 − RL)² + XL²)/R0)) / (RL − R0), and for
//   RL = R0 tan βd = −XL/(2R0) and d = λ/4). Distances and stub lengths are in
//   wavelengths on the line, each in [0, ½), and in millimetres for a velocity
//   factor vf: λ = vf·c/f. A stub that must add B = 0 is an open stub of no
//   length or a short stub a quarter wave long.
// - Lines are TEM and lossless unless a loss is given: phase βl grows with
//   frequency (electrical length θ at f₀ is θ·f/f₀ at f), the loss α in dB/m
//   is the same at every frequency and applies to the physical length
//   (electrical length θ at f₀ is θ/360·vf·c/f₀ metres long).
// - Failures are values: a result with no solutions or no data carries the
//   reason in Russian (Tr), naming the element or the frequency.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/Conversions.h"
#include "calc/PortData.h"

constexpr double kSpeedOfLight = 299'792'458.0;  // m/s

// ------------------------------------------------------------- elements

enum class TElementKind { Resistor, Inductor, Capacitor, Line, OpenStub, ShortStub };
enum class TPlacement { Series, Shunt };

// "катушка индуктивности", "конденсатор", … in the current language.
std::string ElementKindName(TElementKind kind);
// "последовательно" / "параллельно" in the current language.
std::string PlacementName(TPlacement placement);

// One element of a chain. Lumped: Kind, Placement, Value (ohms, nH, pF).
// Line or stub (a stub is always in shunt): Z0, the length either as
// electrical degrees at LengthHz (LengthHz > 0) or as Metres (LengthHz = 0),
// VelocityFactor (0 < vf ≤ 1) and LossDbPerMetre (≥ 0, 0 = lossless).
struct TChainElement {
  TElementKind Kind = TElementKind::Resistor;
  TPlacement Placement = TPlacement::Series;
  double Value = 0.0;
  double Z0 = 50.0;
  double Degrees = 0.0;
  double LengthHz = 0.0;
  double Metres = 0.0;
  double VelocityFactor = 1.0;
  double LossDbPerMetre = 0.0;

  static TChainElement Lumped(TElementKind kind, TPlacement placement, double value);
  // A line (or stub) θ degrees long at f₀ = `atHz`.
  static TChainElement LineDegrees(TElementKind kind, double z0, double degrees, double atHz,
                                   double velocityFactor = 1.0, double lossDbPerMetre = 0.0);
  // A line (or stub) `metres` long.
  static TChainElement LineMetres(TElementKind kind, double z0, double metres, double velocityFactor,
                                  double lossDbPerMetre = 0.0);
  // Physical length in metres.
  double PhysicalLength() const;
};

// Why an element cannot be used (Russian, Tr); empty when it can.
std::string ElementFault(const TChainElement& element);
// Chain matrix of one element at `hz` (> 0); none where it does not exist:
// an element in shunt whose admittance is infinite (a short stub of no
// length, a stub whose Y has a zero denominator).
std::optional<Matrix2> ElementAbcd(const TChainElement& element, double hz);

// ------------------------------------------------------------- chains

struct TChainResult {
  TPortNetwork Network;  // two-port (or one-port for the matched response) at R0
  std::string Reason;    // empty on success
  explicit operator bool() const { return Reason.empty(); }
};

// The chain's S at R0 on `hz` (each > 0 and finite).
TChainResult ChainS(const std::vector<TChainElement>& chain, double r0, const std::vector<double>& hz);
// Γin of the chain followed by the load `loadGamma` (at R0, one per frequency
// of `hz`), as a one-port at R0.
TChainResult MatchedResponse(const std::vector<TChainElement>& chain, double r0, const std::vector<double>& hz,
                             const std::vector<Complex>& loadGamma);
// The same at one frequency, for a load impedance; none where the chain has
// no S there.
std::optional<Complex> MatchedGamma(const std::vector<TChainElement>& chain, double r0, double hz, Complex zLoad);

// ------------------------------------------------------------- L-sections

enum class TLTopology { SeriesShunt, ShuntSeries };

struct TReactiveElement {
  TPlacement Placement = TPlacement::Series;
  TElementKind Kind = TElementKind::Inductor;  // Inductor or Capacitor
  double Reactance = 0.0;  // X in ohms (series) or B in siemens (shunt)
  double Value = 0.0;      // nH or pF
};

struct TLSection {
  TLTopology Topology = TLTopology::SeriesShunt;
  std::vector<TReactiveElement> Elements;  // from the source, one or two
};

struct TLSectionResult {
  std::vector<TLSection> Solutions;
  bool Matched = false;      // the load is R0 already
  bool SeriesOnly = false;   // RL = R0: a single series element does it
  bool ShuntOnly = false;    // GL = G0: a single shunt element does it
  bool OnlyTwo = false;      // inside the r = 1 or the g = 1 circle
  std::string Note;          // the above in words (Russian, Tr)
  std::string Reason;        // why there is no solution; empty otherwise
};

TLSectionResult LSections(Complex zLoad, double r0, double hz);
TLSectionResult LSectionsForGamma(Complex gammaLoad, double r0, double hz);
// The chain of an L-section (to cascade it onto its load).
std::vector<TChainElement> LSectionChain(const TLSection& section);

// ------------------------------------------------------------- single stub

struct TStubSolution {
  TElementKind Stub = TElementKind::ShortStub;  // OpenStub or ShortStub
  double Distance = 0.0;        // from the load to the stub, wavelengths
  double Length = 0.0;          // of the stub, wavelengths
  double DistanceMm = 0.0;      // the same in millimetres at the velocity factor
  double LengthMm = 0.0;
  double Susceptance = 0.0;     // what the stub adds, siemens
};

struct TStubResult {
  std::vector<TStubSolution> Solutions;  // open then short, each at both positions
  bool Matched = false;
  std::string Note;
  std::string Reason;
};

TStubResult SingleStubs(Complex zLoad, double r0, double hz, double velocityFactor = 1.0);
// The chain of a stub solution: the stub at the source, then the line to the load.
std::vector<TChainElement> StubChain(const TStubSolution& stub, double r0, double hz, double velocityFactor = 1.0);
