/*
 * Turns a kit description into what each standard presents at a real reference Zr: a Γ list for
 * the short, open and load, and an S-parameter two-port for the thru, with one entry per given
 * frequency. OffsetAt turns an offset's delay, loss and Z0 into the line's Zc and γl at one
 * frequency, or reports that there is no line. Behind carries any termination's Γ through that
 * line and onto Zr, so each standard only supplies its termination formula. KitFault checks the
 * kit's numbers and reports the first problem as a translated message.
 */
#include "calc/CalKit.h"

#include <cmath>
#include <numbers>

#include "text/Format.h"
#include "text/Translate.h"

namespace {

using Complex = std::complex<double>;

// The offset at one frequency: its Zc and γl, or no line at all.
struct TOffsetLine {
  // Defaults to no line, so the value-initialised result of `return {}` means the termination is
  // seen directly at Zr.
  bool None = true;
  Complex Zc;
  Complex GammaL;
};

// Example: delay 10 ps, loss 1 GΩ/s and Z0 50 Ω at 4 GHz give root = 2, τ = 1e-11 s, skin =
// 1e9/(2·2π·4e9)·2 ≈ 0.0398 Ω and α = 1e9·1e-11/100·2 = 2e-4 Np.
TOffsetLine OffsetAt(const TKitOffset& offset, double hz) {
  // At 0 Hz ω is 0 and `skin` would divide by it, so that case is treated as no line, like an
  // offset with neither delay nor loss. A loss with zero delay still makes a line: α is 0, but Zc
  // gets the skin term.
  if ((offset.DelayPs == 0.0 && offset.LossGOhmPerS == 0.0) || hz == 0.0) return {};
  const double omega = 2.0 * std::numbers::pi * hz;
  const double root = std::sqrt(hz / 1e9);
  const double loss = offset.LossGOhmPerS * 1e9;  // Ω/s
  const double tau = offset.DelayPs * 1e-12;      // s
  const double skin = loss / (2.0 * omega) * root;
  const double alpha = loss * tau / (2.0 * offset.Z0) * root;
  return {false, Complex(offset.Z0 + skin, -skin), Complex(alpha, omega * tau + alpha)};
}

// Γ at `zr` of a termination behind `offset`; `termination(z)` is the
// termination's Γ at the (complex) reference z.
template <class Termination>
Complex Behind(const TKitOffset& offset, double hz, double zr, Termination termination) {
  const TOffsetLine line = OffsetAt(offset, hz);
  if (line.None) return termination(Complex(zr));
  // The termination is evaluated at Zc because that is the reference inside the line; e^(−2γl) is
  // the round trip through it.
  const Complex g = termination(line.Zc) * std::exp(-2.0 * line.GammaL);
  const Complex g1 = (line.Zc - zr) / (line.Zc + zr);
  return (g1 + g) / (1.0 + g1 * g);
}

// Example: C = {5, 0, 0, 0} with scale0 1e-15 gives 5e-15 F at any f; k1 = 1 at 1 GHz adds
// 1e-15·1e9·1e-12 = 1e-18 F.
double Polynomial(const std::array<double, 4>& k, double scale0, double hz) {
  // k0·s + k1·s·1e-12·f + …: the kit's units are 1e-15 (fF) or 1e-12 (pH)
  // and then 1e-12 smaller per power of f.
  return scale0 * (k[0] + hz * 1e-12 * (k[1] + hz * 1e-9 * (k[2] + hz * 1e-9 * k[3])));
}

std::string OffsetFault(const char* name, const TKitOffset& o) {
  // Finiteness is checked first because NaN fails every comparison below and would slip past them.
  if (!std::isfinite(o.DelayPs) || !std::isfinite(o.Z0) || !std::isfinite(o.LossGOhmPerS))
    return Sprintf(Tr("мера «%s»: параметры линии должны быть конечными числами."), name);
  if (o.Z0 <= 0.0) return Sprintf(Tr("мера «%s»: волновое сопротивление линии z0 должно быть больше 0."), name);
  if (o.DelayPs < 0.0) return Sprintf(Tr("мера «%s»: задержка линии не может быть отрицательной."), name);
  if (o.LossGOhmPerS < 0.0) return Sprintf(Tr("мера «%s»: потери линии не могут быть отрицательными."), name);
  return {};
}

}  // namespace

// Delay and loss stay 0, so every offset is no line. C and L stay 0, giving Γ = 1 for the open and
// −1 for the short, and R = zr gives 0. Z0 = zr passes KitFault whenever zr is positive.
TCalKit IdealKit(double zr) {
  TCalKit kit;
  kit.Load.R = zr;
  kit.Open.Offset.Z0 = kit.Short.Offset.Z0 = kit.Load.Offset.Z0 = kit.Thru.Offset.Z0 = zr;
  return kit;
}

std::string KitFault(const TCalKit& kit) {
  // Offsets are checked in open, short, load, thru order; only the first fault is returned.
  for (const auto& [name, offset] : {std::pair{"open", &kit.Open.Offset}, std::pair{"short", &kit.Short.Offset},
                                     std::pair{"load", &kit.Load.Offset}, std::pair{"thru", &kit.Thru.Offset}})
    if (std::string why = OffsetFault(name, *offset); !why.empty()) return why;
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(kit.Open.C[k]))
      return Sprintf(Tr("мера «%s»: коэффициенты ёмкости должны быть конечными числами."), "open");
    if (!std::isfinite(kit.Short.L[k]))
      return Sprintf(Tr("мера «%s»: коэффициенты индуктивности должны быть конечными числами."), "short");
  }
  if (!std::isfinite(kit.Load.R) || kit.Load.R < 0.0)
    return Sprintf(Tr("мера «%s»: сопротивление r должно быть конечным и не меньше 0."), "load");
  return {};
}

std::vector<Complex> OpenGamma(const TKitOpen& open, std::span<const double> hz, double zr) {
  std::vector<Complex> out(hz.size());
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const double f = hz[i];
    // Zt = 1/(jωC): Γt = (1 − jωC·z)/(1 + jωC·z), 1 for C = 0.
    const Complex y(0.0, 2.0 * std::numbers::pi * f * Polynomial(open.C, 1e-15, f));
    out[i] = Behind(open.Offset, f, zr, [y](Complex z) { return (1.0 - y * z) / (1.0 + y * z); });
  }
  return out;
}

std::vector<Complex> ShortGamma(const TKitShort& standard, std::span<const double> hz, double zr) {
  std::vector<Complex> out(hz.size());
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const double f = hz[i];
    // zt is jωL; with L = 0 the termination gives (0 − z)/(0 + z) = −1.
    const Complex zt(0.0, 2.0 * std::numbers::pi * f * Polynomial(standard.L, 1e-12, f));
    out[i] = Behind(standard.Offset, f, zr, [zt](Complex z) { return (zt - z) / (zt + z); });
  }
  return out;
}

std::vector<Complex> LoadGamma(const TKitLoad& load, std::span<const double> hz, double zr) {
  std::vector<Complex> out(hz.size());
  const double r = load.R;
  for (std::size_t i = 0; i < hz.size(); ++i)
    out[i] = Behind(load.Offset, hz[i], zr, [r](Complex z) { return (r - z) / (r + z); });
  return out;
}

TStandardGammas KitGammas(const TCalKit& kit, std::span<const double> hz, double zr) {
  return {zr, ShortGamma(kit.Short, hz, zr), OpenGamma(kit.Open, hz, zr), LoadGamma(kit.Load, hz, zr)};
}

// The offset line's chain matrix is converted to S at zr on both ports. Since A = D and AD − BC =
// 1 for such a line, S11 = S22 = (B/Zr − C·Zr)/den and S21 = S12 = 2/den.
TPortNetwork ThruNetwork(const TKitThru& thru, std::span<const double> hz, double zr) {
  TPortNetwork out(2, hz.size(), zr);
  for (std::size_t i = 0; i < hz.size(); ++i) {
    out.Hz[i] = hz[i];
    const TOffsetLine line = OffsetAt(thru.Offset, hz[i]);
    if (line.None) {
      out.At(i, 0, 1) = out.At(i, 1, 0) = 1.0;
      continue;
    }
    const Complex a = std::cosh(line.GammaL);
    const Complex sh = std::sinh(line.GammaL);
    const Complex b = line.Zc * sh / zr;  // B/Zr
    const Complex c = sh / line.Zc * zr;  // C·Zr
    const Complex den = 2.0 * a + b + c;
    out.At(i, 0, 0) = out.At(i, 1, 1) = (b - c) / den;
    out.At(i, 0, 1) = out.At(i, 1, 0) = 2.0 / den;
  }
  return out;
}
