// Calibration standards: what a short, an open, a load and a thru of a kit
// present at the system's reference, line by line.
//
// Conventions:
// - Frequencies are in hertz; the system reference Zr is real and positive
//   (ohms). Every Γ here is the reflection at Zr, every S at Zr on both ports.
// - Each standard sits behind an offset: a line of one-way delay τ, real
//   characteristic impedance Z0 and a loss L (Ω/s) at 1 GHz that grows as
//   √(f / 1 GHz), as the usual offset-line model describes it, with ω = 2πf:
//     Zc = Z0 + (1 − j)·L/(2ω)·√(f / 1 GHz)
//     αl = L·τ/(2·Z0)·√(f / 1 GHz)          (nepers)
//     βl = ω·τ + αl                          (radians)
//     γl = αl + j·βl
//   The termination's Γt = (Zt − Zc)/(Zt + Zc) is seen through the line as
//   Γt·e^(−2γl) at Zc and then at Zr: with Γ1 = (Zc − Zr)/(Zc + Zr),
//   Γ = (Γ1 + Γt·e^(−2γl))/(1 + Γ1·Γt·e^(−2γl)).
//   An offset without delay and loss is no line at all: Γ = (Zt − Zr)/(Zt + Zr)
//   whatever its Z0. At 0 Hz the loss term has no limit; there the offset is
//   taken as no line and the standard is its termination alone.
// - Terminations: the open is a capacitance C(f) = C0 + C1·f + C2·f² + C3·f³
//   to ground, Zt = 1/(jωC) (C = 0 or f = 0: Γt = 1); the short an inductance
//   L(f) = L0 + L1·f + L2·f² + L3·f³, Zt = jωL (L = 0: Γt = −1); the load a
//   resistance R, Zt = R.
// - The thru is the offset line alone as a two-port: chain matrix
//   [cosh γl, Zc·sinh γl; sinh γl / Zc, cosh γl] turned into S at Zr. A thru
//   without delay and loss is the flush thru, S = [0 1; 1 0] exactly.
// - The kit's units are those of its file: delay in ps, loss in GΩ/s, C0 fF,
//   C1 1e-27 F/Hz, C2 1e-36 F/Hz², C3 1e-45 F/Hz³, L0 pH, L1 1e-24 H/Hz,
//   L2 1e-33 H/Hz², L3 1e-42 H/Hz³, R and Z0 ohms.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <string>
#include <vector>

#include "calc/PortData.h"

// The line in front of a standard.
struct TKitOffset {
  double DelayPs = 0.0;      // one-way delay, ps
  double Z0 = 50.0;          // characteristic impedance, ohms (real, > 0)
  double LossGOhmPerS = 0.0; // loss at 1 GHz, GΩ/s (≥ 0)
  bool operator==(const TKitOffset&) const = default;
};

struct TKitOpen {
  TKitOffset Offset;
  std::array<double, 4> C{};  // C0 fF, C1 1e-27 F/Hz, C2 1e-36 F/Hz², C3 1e-45 F/Hz³
  bool operator==(const TKitOpen&) const = default;
};

struct TKitShort {
  TKitOffset Offset;
  std::array<double, 4> L{};  // L0 pH, L1 1e-24 H/Hz, L2 1e-33 H/Hz², L3 1e-42 H/Hz³
  bool operator==(const TKitShort&) const = default;
};

struct TKitLoad {
  TKitOffset Offset;
  double R = 50.0;  // ohms (≥ 0)
  bool operator==(const TKitLoad&) const = default;
};

struct TKitThru {
  TKitOffset Offset;  // delay 0 and loss 0: the flush thru
  bool operator==(const TKitThru&) const = default;
};

// A kit: one description of each standard. The default is flush standards
// with a 50 Ω load and a flush thru.
struct TCalKit {
  TKitOpen Open;
  TKitShort Short;
  TKitLoad Load;
  TKitThru Thru;
  bool operator==(const TCalKit&) const = default;
};

// The ideal kit at the reference `zr`: Γ = +1, −1 and 0 and the flush thru,
// exactly, at every frequency.
TCalKit IdealKit(double zr);

// What is wrong with a kit (a Z0 that is not positive, a negative loss, delay
// or resistance, a number that is not finite), in Russian, or "" when nothing.
std::string KitFault(const TCalKit& kit);

// The actual reflections of the three one-port standards at one reference,
// index-aligned with the frequencies they were made for.
struct TStandardGammas {
  double Reference = 50.0;  // Zr, ohms
  std::vector<std::complex<double>> Short, Open, Load;
};

// Γ of each standard of `kit` at `hz` and the reference `zr`.
std::vector<std::complex<double>> OpenGamma(const TKitOpen& open, std::span<const double> hz, double zr);
std::vector<std::complex<double>> ShortGamma(const TKitShort& standard, std::span<const double> hz, double zr);
std::vector<std::complex<double>> LoadGamma(const TKitLoad& load, std::span<const double> hz, double zr);
// All three at once.
TStandardGammas KitGammas(const TCalKit& kit, std::span<const double> hz, double zr);
// The thru as a two-port at `hz`, references `zr` on both ports.
TPortNetwork ThruNetwork(const TKitThru& thru, std::span<const double> hz, double zr);
