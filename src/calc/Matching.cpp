/*
 * Builds and solves impedance-matching networks at given frequencies. Each element of a chain is
 * checked by ElementFault, turned into an ABCD matrix by ElementAbcd, multiplied in chain order
 * and converted to S at the reference resistance. That gives a two-port response (ChainS) or the
 * reflection seen at port 1 with a load on port 2 (MatchedResponse, MatchedGamma). LSections and
 * SingleStubs solve for lumped two-element or stub matches of a single load, and LSectionChain and
 * StubChain turn a solution back into a chain for those functions. A failure comes back as
 * translated text in Reason, which is empty on success.
 */
#include "calc/Matching.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "calc/Cascade.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Complex kJ{0.0, 1.0};

// Rejects zero, negatives, infinities and NaN alike.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

std::string Mhz(double hz) { return Gcvt(hz / 1e6, 9); }

// Np/m of a loss in dB/m.
double Nepers(double dbPerMetre) { return dbPerMetre * std::log(10.0) / 20.0; }

// Why a load, a reference or a frequency gives no match; empty when they do.
std::string LoadFault(Complex z, double r0, double hz) {
  if (!Positive(r0)) return Tr("опорное сопротивление должно быть положительным конечным числом.");
  if (!Positive(hz)) return Tr("частота должна быть положительным конечным числом.");
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
    return Tr("сопротивление нагрузки бесконечно или не является числом: согласовать нельзя.");
  // Finiteness is checked first, so this rejects only zero and negative resistance.
  if (!(z.real() > 0.0))
    return Sprintf(Tr("активная часть сопротивления нагрузки (%s Ом) не положительна: реактивными элементами "
                      "согласовать нельзя."),
                   Gcvt(z.real(), 9).c_str());
  return {};
}

std::string Joined(const std::string& a, const std::string& b) { return a.empty() ? b : a + " " + b; }

// The element of reactance X (series) or susceptance B (shunt) at ω.
TReactiveElement Reactive(TPlacement placement, double reactance, double omega) {
  TReactiveElement e;
  e.Placement = placement;
  e.Reactance = reactance;
  // A shunt element is inductive for negative susceptance, since an inductor's susceptance is
  // −1/(ωL).
  const bool inductive = placement == TPlacement::Series ? reactance > 0.0 : reactance < 0.0;
  e.Kind = inductive ? TElementKind::Inductor : TElementKind::Capacitor;
  // Values come out in nH and pF. A series reactance of +50 Ω at 100 MHz (ω ≈ 6.283·10⁸) gives
  // 50/ω ≈ 79.6 nH.
  if (placement == TPlacement::Series)
    e.Value = inductive ? reactance / omega * 1e9 : -1.0 / (omega * reactance) * 1e12;
  else
    e.Value = inductive ? -1.0 / (omega * reactance) * 1e9 : reactance / omega * 1e12;
  return e;
}

// A section of the two elements (source side first), leaving out one of
// reactance 0, unless an equal one is there already.
void AddSection(TLSectionResult& result, TLTopology topology, TPlacement first, double firstReactance,
                TPlacement second, double secondReactance, double omega) {
  TLSection s;
  s.Topology = topology;
  // A zero reactance needs no element, so a section can hold fewer than two.
  if (firstReactance != 0.0) s.Elements.push_back(Reactive(first, firstReactance, omega));
  if (secondReactance != 0.0) s.Elements.push_back(Reactive(second, secondReactance, omega));
  // Sections are compared by exact placement and reactance. When the square root in LSections is
  // 0, the ± pair gives one section, not two.
  for (const TLSection& other : result.Solutions) {
    if (other.Elements.size() != s.Elements.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < s.Elements.size(); ++k)
      same = same && other.Elements[k].Placement == s.Elements[k].Placement &&
             other.Elements[k].Reactance == s.Elements[k].Reactance;
    if (same) return;
  }
  result.Solutions.push_back(std::move(s));
}

// Wavelengths in [0, ½) of an angle βl with tan βl = t.
double HalfWave(double t) {
  // atan gives (−π/2, π/2), so w lies in (−¼, ¼) and a negative w is moved up by ½. For t = −1, w
  // is −0.125 and becomes 0.375.
  double w = std::atan(t) / (2.0 * kPi);
  if (w < 0.0) w += 0.5;
  return w;
}

}  // namespace

// ------------------------------------------------------------- elements

std::string ElementKindName(TElementKind kind) {
  switch (kind) {
    case TElementKind::Resistor: return Tr("резистор");
    case TElementKind::Inductor: return Tr("катушка индуктивности");
    case TElementKind::Capacitor: return Tr("конденсатор");
    case TElementKind::Line: return Tr("линия передачи");
    case TElementKind::OpenStub: return Tr("разомкнутый шлейф");
    case TElementKind::ShortStub: return Tr("короткозамкнутый шлейф");
  }
  // Reached only for a value outside the enumeration.
  return {};
}

std::string PlacementName(TPlacement placement) {
  return placement == TPlacement::Series ? Tr("последовательно") : Tr("параллельно");
}

TChainElement TChainElement::Lumped(TElementKind kind, TPlacement placement, double value) {
  TChainElement e;
  e.Kind = kind;
  e.Placement = placement;
  e.Value = value;
  return e;
}

TChainElement TChainElement::LineDegrees(TElementKind kind, double z0, double degrees, double atHz,
                                         double velocityFactor, double lossDbPerMetre) {
  TChainElement e;
  e.Kind = kind;
  // A line sits in series; a stub always hangs in shunt.
  e.Placement = kind == TElementKind::Line ? TPlacement::Series : TPlacement::Shunt;
  e.Z0 = z0;
  e.Degrees = degrees;
  e.LengthHz = atHz;
  e.VelocityFactor = velocityFactor;
  e.LossDbPerMetre = lossDbPerMetre;
  return e;
}

TChainElement TChainElement::LineMetres(TElementKind kind, double z0, double metres, double velocityFactor,
                                        double lossDbPerMetre) {
  // LengthHz 0 marks a length in metres; PhysicalLength and ElementAbcd choose the form by
  // LengthHz > 0.
  TChainElement e = LineDegrees(kind, z0, 0.0, 0.0, velocityFactor, lossDbPerMetre);
  e.Metres = metres;
  return e;
}

double TChainElement::PhysicalLength() const {
  // For 90° at 1 GHz with velocity factor 0.66, the length is 0.25 · 0.66 · c / 10⁹, about 49.5
  // mm.
  return LengthHz > 0.0 ? Degrees / 360.0 * VelocityFactor * kSpeedOfLight / LengthHz : Metres;
}

std::string ElementFault(const TChainElement& e) {
  const std::string name = ElementKindName(e.Kind);
  switch (e.Kind) {
    case TElementKind::Resistor:
    case TElementKind::Inductor:
    case TElementKind::Capacitor:
      if (!Positive(e.Value))
        return Sprintf(Tr("%s: значение должно быть положительным конечным числом."), name.c_str());
      return {};
    case TElementKind::Line:
    case TElementKind::OpenStub:
    case TElementKind::ShortStub:
      break;
  }
  if (!Positive(e.Z0))
    return Sprintf(Tr("%s: волновое сопротивление должно быть положительным конечным числом."), name.c_str());
  if (!(e.VelocityFactor > 0.0 && e.VelocityFactor <= 1.0))
    return Sprintf(Tr("%s: коэффициент скорости должен быть больше 0 и не больше 1."), name.c_str());
  // A nonzero LengthHz means the length is in degrees, and then LengthHz must also be positive and
  // finite.
  const bool byDegrees = e.LengthHz != 0.0;
  if ((byDegrees && !Positive(e.LengthHz)) || !std::isfinite(byDegrees ? e.Degrees : e.Metres) ||
      (byDegrees ? e.Degrees : e.Metres) < 0.0)
    return Sprintf(Tr("%s: длина должна быть неотрицательным конечным числом."), name.c_str());
  if (!std::isfinite(e.LossDbPerMetre) || e.LossDbPerMetre < 0.0)
    return Sprintf(Tr("%s: потери должны быть неотрицательным конечным числом дБ/м."), name.c_str());
  return {};
}

std::optional<Matrix2> ElementAbcd(const TChainElement& e, double hz) {
  const double omega = 2.0 * kPi * hz;
  switch (e.Kind) {
    case TElementKind::Resistor:
    case TElementKind::Inductor:
    case TElementKind::Capacitor: {
      // Value is in ohms for a resistor, nH for an inductor and pF for a capacitor, hence the
      // factors 1e-9 and 1e-12.
      const Complex z = e.Kind == TElementKind::Resistor   ? Complex(e.Value)
                        : e.Kind == TElementKind::Inductor ? kJ * (omega * e.Value * 1e-9)
                                                           : 1.0 / (kJ * (omega * e.Value * 1e-12));
      if (e.Placement == TPlacement::Series) return Matrix2{1.0, z, 0.0, 1.0};
      // A shunt impedance of zero is a short across the line with infinite admittance, so the
      // chain has no ABCD matrix.
      if (IsZero(z)) return std::nullopt;
      return Matrix2{1.0, 0.0, 1.0 / z, 1.0};
    }
    case TElementKind::Line:
    case TElementKind::OpenStub:
    case TElementKind::ShortStub:
      break;
  }
  const double length = e.PhysicalLength();
  // An electrical length given in degrees grows in proportion to frequency: 90° at 1 GHz is 180°
  // (βl = π) at 2 GHz.
  const double beta = e.LengthHz > 0.0 ? e.Degrees * kPi / 180.0 * hz / e.LengthHz
                                       : 2.0 * kPi * hz * length / (e.VelocityFactor * kSpeedOfLight);
  // γl = αl + jβl, with the loss turned from dB/m into Np/m by ln 10 / 20 (1 dB/m ≈ 0.1151 Np/m).
  const Complex gl(Nepers(e.LossDbPerMetre) * length, beta);
  const Complex ch = std::cosh(gl), sh = std::sinh(gl);
  if (e.Kind == TElementKind::Line) return Matrix2{ch, e.Z0 * sh, sh / e.Z0, ch};
  // Y of the stub: tanh(γl)/Z0 open, coth(γl)/Z0 short.
  const Complex num = e.Kind == TElementKind::OpenStub ? sh : ch;
  const Complex den = e.Kind == TElementKind::OpenStub ? ch : sh;
  // A lossless open quarter-wave stub (cosh = 0) or a short stub of zero length (sinh = 0) has
  // infinite admittance, so there is no matrix.
  if (IsZero(den)) return std::nullopt;
  return Matrix2{1.0, 0.0, num / (den * e.Z0), 1.0};
}

// ------------------------------------------------------------- chains

namespace {

std::string ChainFault(const std::vector<TChainElement>& chain, double r0, const std::vector<double>& hz) {
  if (!Positive(r0)) return Tr("опорное сопротивление должно быть положительным конечным числом.");
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::string fault = ElementFault(chain[i]);
    if (!fault.empty()) return Sprintf(Tr("элемент %zu — %s"), i + 1, fault.c_str());
  }
  for (std::size_t i = 0; i < hz.size(); ++i)
    if (!Positive(hz[i]))
      return Sprintf(Tr("частота в строке %zu должна быть положительным конечным числом."), i + 1);
  return {};
}

std::optional<Matrix2> ChainSAt(const std::vector<TChainElement>& chain, double r0, double hz) {
  // The product starts from the identity. Element 0 sits at port 1 and the last element at port 2,
  // so an empty chain is a through connection.
  Matrix2 abcd{1.0, 0.0, 0.0, 1.0};
  for (const TChainElement& e : chain) {
    const std::optional<Matrix2> m = ElementAbcd(e, hz);
    if (!m) return std::nullopt;
    abcd = AbcdProduct(abcd, *m);
  }
  return AbcdToS(abcd, r0);
}

// s holds S11, S12, S21, S22 in that order. This is Γin = S11 + S12·S21·ΓL / (1 − S22·ΓL) for a
// load of reflection ΓL on port 2.
Complex GammaIn(const Matrix2& s, Complex gl) { return s[0] + s[1] * s[2] * gl / (1.0 - s[3] * gl); }

std::string NoSAt(double hz) {
  return Sprintf(Tr("на частоте %s МГц у цепочки нет S-параметров (разрыв или короткое замыкание)."),
                 Mhz(hz).c_str());
}

// The chain's S at every frequency handed to put(line, S), the frequencies
// written into `result`; at the first line without S, `result` is emptied
// and names it.
template <class Put>
void EachLineOf(const std::vector<TChainElement>& chain, double r0, const std::vector<double>& hz,
                TChainResult& result, Put&& put) {
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const std::optional<Matrix2> s = ChainSAt(chain, r0, hz[i]);
    if (!s) {
      // The lines already filled are thrown away, so a result is either complete or empty.
      result.Network = {};
      result.Reason = NoSAt(hz[i]);
      return;
    }
    result.Network.Hz[i] = hz[i];
    put(i, *s);
  }
}

}  // namespace

TChainResult ChainS(const std::vector<TChainElement>& chain, double r0, const std::vector<double>& hz) {
  TChainResult result;
  result.Reason = ChainFault(chain, r0, hz);
  if (!result.Reason.empty()) return result;
  result.Network = TPortNetwork(2, hz.size(), r0);
  EachLineOf(chain, r0, hz, result, [&](std::size_t i, const Matrix2& s) {
    // k = 0 … 3 fills (0,0), (0,1), (1,0), (1,1), the row order of s.
    for (int k = 0; k < 4; ++k) result.Network.At(i, k / 2, k % 2) = s[k];
  });
  return result;
}

TChainResult MatchedResponse(const std::vector<TChainElement>& chain, double r0, const std::vector<double>& hz,
                             const std::vector<Complex>& loadGamma) {
  TChainResult result;
  // Checked before anything else, because GammaIn reads loadGamma[i] for every frequency line.
  if (loadGamma.size() != hz.size()) {
    result.Reason = Sprintf(Tr("число значений нагрузки (%zu) не равно числу частот (%zu)."), loadGamma.size(), hz.size());
    return result;
  }
  result.Reason = ChainFault(chain, r0, hz);
  if (!result.Reason.empty()) return result;
  result.Network = TPortNetwork(1, hz.size(), r0);
  EachLineOf(chain, r0, hz, result,
             [&](std::size_t i, const Matrix2& s) { result.Network.At(i, 0, 0) = GammaIn(s, loadGamma[i]); });
  return result;
}

std::optional<Complex> MatchedGamma(const std::vector<TChainElement>& chain, double r0, double hz, Complex zLoad) {
  if (!ChainFault(chain, r0, {hz}).empty()) return std::nullopt;
  const std::optional<Matrix2> s = ChainSAt(chain, r0, hz);
  if (!s) return std::nullopt;
  // The load impedance becomes a reflection at r0 before it is seen through the chain.
  return GammaIn(*s, (zLoad - r0) / (zLoad + r0));
}

// ------------------------------------------------------------- L-sections

TLSectionResult LSections(Complex z, double r0, double hz) {
  TLSectionResult result;
  result.Reason = LoadFault(z, r0, hz);
  if (!result.Reason.empty()) return result;
  const double rl = z.real(), xl = z.imag();
  // Equality is exact; a load only close to r0 still gets solutions.
  if (rl == r0 && xl == 0.0) {
    result.Matched = true;
    result.Note = Tr("Нагрузка уже согласована: элементы не нужны.");
    return result;
  }
  const double omega = 2.0 * kPi * hz;
  const double mag2 = rl * rl + xl * xl;
  // Gl and Bl are the load admittance: 1/(R + jX) = (R − jX)/|Z|².
  const double gl = rl / mag2, bl = -xl / mag2, g0 = 1.0 / r0;
  // Series element at the source, shunt at the load. The shunt must leave an admittance G + jB′
  // with B′² = G(G0 − G), which exists only for G ≤ G0; the series element then cancels the
  // remaining reactance −B′·r0/G. For Z = 100 Ω and r0 = 50: Gl = 0.01, B′ = ±0.01 S, and the
  // series element is ±50 Ω.
  if (gl <= g0) {
    const double root = std::sqrt(gl * (g0 - gl));
    for (const double b : {root, -root})
      AddSection(result, TLTopology::SeriesShunt, TPlacement::Series, b * r0 / gl, TPlacement::Shunt, b - bl, omega);
  }
  // Shunt element at the source, series at the load. The series element must give the reactance X′
  // with X′² = R(R0 − R), which exists only for R ≤ R0; the shunt then cancels the susceptance
  // X′·G0/R.
  if (rl <= r0) {
    const double root = std::sqrt(rl * (r0 - rl));
    for (const double x : {root, -root})
      AddSection(result, TLTopology::ShuntSeries, TPlacement::Shunt, x * g0 / rl, TPlacement::Series, x - xl, omega);
  }
  if (rl > r0) {
    result.OnlyTwo = true;
    result.Note = Tr("Нагрузка внутри окружности r = 1 (R > R0): есть только два решения, оба с последовательным "
                     "элементом со стороны источника.");
  } else if (gl > g0) {
    result.OnlyTwo = true;
    result.Note = Tr("Нагрузка внутри окружности g = 1 (G > G0): есть только два решения, оба с параллельным "
                     "элементом со стороны источника.");
  }
  // Here the root is 0: AddSection drops the zero shunt element and the duplicate sign, leaving
  // the single series element −X.
  if (rl == r0) {
    result.SeriesOnly = true;
    result.Note = Joined(result.Note, Tr("R = R0: достаточно одного последовательного элемента."));
  }
  if (gl == g0) {
    result.ShuntOnly = true;
    result.Note = Joined(result.Note, Tr("G = G0: достаточно одного параллельного элемента."));
  }
  return result;
}

TLSectionResult LSectionsForGamma(Complex gamma, double r0, double hz) {
  const double inf = std::numeric_limits<double>::infinity();
  // Γ = 1 is an open circuit; the infinite impedance makes LoadFault report it.
  const Complex z = IsZero(1.0 - gamma) ? Complex(inf, inf) : r0 * (1.0 + gamma) / (1.0 - gamma);
  return LSections(z, r0, hz);
}

std::vector<TChainElement> LSectionChain(const TLSection& section) {
  std::vector<TChainElement> chain;
  // Reactive gives Value in nH and pF, the units ElementAbcd expects, so a solution can be passed
  // straight to ChainS or MatchedGamma.
  for (const TReactiveElement& e : section.Elements)
    chain.push_back(TChainElement::Lumped(e.Kind, e.Placement, e.Value));
  return chain;
}

// ------------------------------------------------------------- single stub

TStubResult SingleStubs(Complex z, double r0, double hz, double velocityFactor) {
  TStubResult result;
  result.Reason = LoadFault(z, r0, hz);
  // The velocity factor is checked only when the load is accepted, so the load's fault is the one
  // reported.
  if (result.Reason.empty() && !(velocityFactor > 0.0 && velocityFactor <= 1.0))
    result.Reason = Tr("коэффициент скорости должен быть больше 0 и не больше 1.");
  if (!result.Reason.empty()) return result;
  const double rl = z.real(), xl = z.imag();
  if (rl == r0 && xl == 0.0) {
    result.Matched = true;
    result.Note = Tr("Нагрузка уже согласована: элементы не нужны.");
    return result;
  }
  const double inf = std::numeric_limits<double>::infinity();
  double t[2];
  // With R = R0 the general formula would divide by zero. One solution is tan βd = −X/(2R0); the
  // other is a quarter wave (tan infinite), held as inf.
  if (rl == r0) {
    t[0] = -xl / (2.0 * r0);
    t[1] = inf;
  } else {
    const double root = std::sqrt(rl * ((r0 - rl) * (r0 - rl) + xl * xl) / r0);
    t[0] = (xl + root) / (rl - r0);
    t[1] = (xl - root) / (rl - r0);
  }
  // Millimetres in one wavelength on the line: at 1 GHz with velocity factor 1, about 300 mm.
  const double mmPerWave = velocityFactor * kSpeedOfLight / hz * 1000.0;
  // Gives four solutions: an open stub at both distances, then a short stub at both.
  for (const TElementKind kind : {TElementKind::OpenStub, TElementKind::ShortStub}) {
    for (const double tan : t) {
      // Z looking towards the load at the stub, and what the stub must cancel.
      const Complex zin = std::isinf(tan) ? r0 * r0 / z : r0 * (z + kJ * (r0 * tan)) / (r0 + kJ * (z * tan));
      // At these distances the real part of 1/Zin is 1/r0, so the stub has only to cancel the
      // susceptance b.
      const double b = (1.0 / zin).imag();
      TStubSolution s;
      s.Stub = kind;
      s.Distance = std::isinf(tan) ? 0.25 : HalfWave(tan);
      s.Susceptance = -b;
      // Open: Y = j·tan(βl)/R0; short: Y = −j·cot(βl)/R0.
      if (kind == TElementKind::OpenStub)
        s.Length = HalfWave(s.Susceptance * r0);
      else
        s.Length = s.Susceptance == 0.0 ? 0.25 : HalfWave(-1.0 / (s.Susceptance * r0));
      s.DistanceMm = s.Distance * mmPerWave;
      s.LengthMm = s.Length * mmPerWave;
      result.Solutions.push_back(s);
    }
  }
  return result;
}

std::vector<TChainElement> StubChain(const TStubSolution& stub, double r0, double hz, double velocityFactor) {
  // Wavelengths become degrees at hz. The stub comes first, at port 1, and the line of length
  // Distance follows it towards the load on port 2.
  return {TChainElement::LineDegrees(stub.Stub, r0, 360.0 * stub.Length, hz, velocityFactor),
          TChainElement::LineDegrees(TElementKind::Line, r0, 360.0 * stub.Distance, hz, velocityFactor)};
}
