/*
 * Solves calibration error terms from raw sweeps of standards and applies them to device sweeps.
 * Each solver first checks the shape, the shared frequency grid (taken from the short sweep of
 * port 1, or of the solved port) and the finiteness of every input. It returns the first problem
 * as a translated reason in a TCalResult. It then solves line by line through FirstFailing, which
 * runs stretches of lines side by side and reports the lowest line that failed. One-port terms
 * come from a 3×3 system per line; once they and the isolation are in place, the thru yields load
 * match and transmission tracking per direction. The Correct functions invert the model per line,
 * and MeasureTwoPort runs it forward.
 */
#include "calc/Calibration.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "calc/Parallel.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

using Complex = std::complex<double>;
// Marks that no line failed; no valid line index can equal it.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kGrain = 16384;

// ------------------------------------------------------------------ texts

std::string MHz(double hz) {
  // to_chars writes the shortest form that reads back as the same value, for example "1500" for
  // 1.5e9 Hz; 32 characters hold any such double.
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, hz / 1e6);
  return std::string(buffer, r.ptr);
}

enum class TStandard { Short, Open, Load };

// port is 0-based and shown 1-based: port 0 is named as port 1.
std::string StandardName(TStandard s, int port) {
  const char* name = s == TStandard::Short ? Tr("КЗ") : s == TStandard::Open ? Tr("ХХ") : Tr("нагрузка");
  return Sprintf(Tr("«%s» порта %d"), name, port + 1);
}

std::string ThruName() { return Tr("«перемычка»"); }
std::string IsolationName() { return Tr("«развязка»"); }
std::string DeviceName() { return Tr("измерение цепи"); }

template <class T>
TCalResult<T> Refused(std::string reason) {
  // Only Reason is set; the value stays default-constructed.
  TCalResult<T> r;
  r.Reason = std::move(reason);
  return r;
}

// ------------------------------------------------------------ arithmetic

// a / b without the library's care for infinities (b ≠ 0 is checked by the
// callers where it can be 0).
inline Complex Div(Complex a, Complex b) {
  // Example: Div(1, j) has n = 1 and gives (0, −1) = −j. With b = 0 the result is NaN or infinite,
  // which the later Finite checks catch.
  const double n = b.real() * b.real() + b.imag() * b.imag();
  return Complex((a.real() * b.real() + a.imag() * b.imag()) / n, (a.imag() * b.real() - a.real() * b.imag()) / n);
}
inline Complex Mul(Complex a, Complex b) {
  return Complex(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}
inline bool Finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Calls ok(i) for every line in [0, count), in stretches side by side; the
// lowest line where it returned false, or kNone. A stretch stops at its
// first failure.
template <class Line>
std::size_t FirstFailing(std::size_t count, Line&& ok) {
  const std::size_t parts = StretchesOf(count, kGrain);
  std::vector<std::size_t> first(parts, kNone);
  ForParts(parts, [&](std::size_t k) {
    // Stretch k covers [count·k/parts, count·(k+1)/parts): for count 10 and parts 3 that is [0,3),
    // [3,6), [6,10). Each stretch writes only its own slot of `first`. Lines after a failure in
    // the same stretch are never visited, so their outputs stay unwritten.
    const std::size_t end = count * (k + 1) / parts;
    for (std::size_t i = count * k / parts; i < end; ++i)
      if (!ok(i)) {
        first[k] = i;
        return;
      }
  });
  // Stretches run in ascending order and each keeps its earliest failure, so the first slot that
  // is set is the lowest failing line overall.
  for (std::size_t f : first)
    if (f != kNone) return f;
  return kNone;
}

// ---------------------------------------------------------------- inputs

// The samples of the reflection at `port` of a view: element (port, port)
// of a two-port, the only element of a one-port.
const Complex* ReflectionAt(const TPortView& v, int port) {
  // Elements are row-major S11, S12, S21, S22, so port 0 takes index 0 and port 1 takes index 3
  // (S22).
  return v.Ports == 1 ? v.Elements[0] : v.Elements[static_cast<std::size_t>(port * v.Ports + port)];
}

// The grid every sweep of a calibration shares.
struct TGrid {
  const double* Hz = nullptr;
  std::size_t Lines = 0;
};

bool SameFrequencies(const TGrid& grid, const double* hz, std::size_t lines) {
  // Frequencies must compare exactly equal; no tolerance is allowed.
  if (lines != grid.Lines) return false;
  for (std::size_t i = 0; i < lines; ++i)
    if (hz[i] != grid.Hz[i]) return false;
  return true;
}

// "" when `v` (named `name`) is a sweep of `ports` ports (1 or 2 for a
// reflection: `ports` 0) on the grid; the reason otherwise.
std::string ViewFault(const TPortView& v, const std::string& name, int ports, const TGrid& grid) {
  // ports 0 accepts a one-port or a two-port. The element count must be Ports², and the message
  // asks for a two-port only when `ports` is 2.
  const bool shapeOk = ports == 0 ? (v.Ports == 1 || v.Ports == 2) : v.Ports == ports;
  if (!shapeOk || v.Elements.size() != static_cast<std::size_t>(v.Ports * v.Ports) || v.Hz == nullptr) {
    if (ports == 2) return Sprintf(Tr("%s: нужен четырехполюсник."), name.c_str());
    return Sprintf(Tr("%s: нужен двухполюсник или четырехполюсник."), name.c_str());
  }
  if (v.Lines == 0) return Sprintf(Tr("%s: в измерении нет ни одной частоты."), name.c_str());
  if (v.Lines != grid.Lines)
    return Sprintf(Tr("%s: число частот %zu, а у остальных измерений %zu: все измерения калибровки должны быть на "
                      "одной сетке частот."),
                   name.c_str(), v.Lines, grid.Lines);
  // Reports the first mismatched frequency, with a 1-based row and both values in MHz.
  for (std::size_t i = 0; i < v.Lines; ++i)
    if (v.Hz[i] != grid.Hz[i])
      return Sprintf(Tr("%s: в строке %zu частота %s МГц, а у остальных измерений %s МГц: все измерения калибровки "
                        "должны быть на одной сетке частот."),
                     name.c_str(), i + 1, MHz(v.Hz[i]).c_str(), MHz(grid.Hz[i]).c_str());
  return {};
}

// "" when every sample of `samples` (named `name`) is finite.
std::string FiniteFault(const Complex* samples, const TGrid& grid, const std::string& name) {
  // Reads grid.Lines samples, so the view must already have passed ViewFault against the same
  // grid.
  for (std::size_t i = 0; i < grid.Lines; ++i)
    if (!Finite(samples[i]))
      return Sprintf(Tr("%s: на частоте %s МГц значение не является конечным числом."), name.c_str(),
                     MHz(grid.Hz[i]).c_str());
  return {};
}

std::string GammasFault(const TStandardGammas& g, const TGrid& grid, int port) {
  if (g.Short.size() != grid.Lines || g.Open.size() != grid.Lines || g.Load.size() != grid.Lines)
    return Sprintf(Tr("фактические отражения стандартов порта %d даны не для %zu частот измерений."), port + 1,
                   grid.Lines);
  // Written as !(> 0) so that a NaN reference is refused too.
  if (!(g.Reference > 0.0) || !std::isfinite(g.Reference))
    return Sprintf(Tr("опорное сопротивление стандартов порта %d должно быть больше 0."), port + 1);
  // Short, open and load are scanned in that order; the first non-finite Γ is reported with its
  // frequency.
  for (const auto& [list, standard] :
       {std::pair{&g.Short, TStandard::Short}, std::pair{&g.Open, TStandard::Open}, std::pair{&g.Load, TStandard::Load}})
    for (std::size_t i = 0; i < grid.Lines; ++i)
      if (!Finite((*list)[i]))
        return Sprintf(Tr("фактическое отражение %s на частоте %s МГц не является конечным числом."),
                       StandardName(standard, port).c_str(), MHz(grid.Hz[i]).c_str());
  return {};
}

std::string ThruFault(const TPortNetwork& thru, const TGrid& grid, double reference) {
  if (thru.Ports != 2 || thru.Elements.size() != 4 || !SameFrequencies(grid, thru.Hz.data(), thru.Lines()))
    return Tr("фактическая «перемычка» должна быть четырехполюсником на частотах измерений.");
  // Both port references must equal the standards' reference exactly.
  if (thru.References.size() != 2 || thru.References[0] != reference || thru.References[1] != reference)
    return Tr("фактическая «перемычка» дана при другом опорном сопротивлении, чем стандарты.");
  for (std::size_t i = 0; i < grid.Lines; ++i) {
    for (int e = 0; e < 4; ++e)
      if (!Finite(thru.Elements[static_cast<std::size_t>(e)][i]))
        return Sprintf(Tr("фактическая «перемычка» на частоте %s МГц не является конечным числом."),
                       MHz(grid.Hz[i]).c_str());
    // A zero transmission is refused because ThruTerms divides by T21, which is S21 forward and
    // S12 reverse.
    if (thru.At(i, 1, 0) == 0.0 || thru.At(i, 0, 1) == 0.0)
      return Sprintf(Tr("фактическая «перемычка» на частоте %s МГц ничего не пропускает (S21 или S12 равны 0)."),
                     MHz(grid.Hz[i]).c_str());
  }
  return {};
}

// ------------------------------------------------------------ one port

// Why the three standards do not determine the terms at line i.
std::string SingularReason(const Complex* const m[3], const TStandardGammas& g, std::size_t i, double hz, int port) {
  const Complex a[3] = {g.Short[i], g.Open[i], g.Load[i]};
  const TStandard names[3] = {TStandard::Short, TStandard::Open, TStandard::Load};
  int pi = -1, pj = -1;
  // Pass 0 looks for two raw measurements within 1e-6 of each other. Pass 1 runs only if pass 0
  // found none and looks at the actual reflections. `closest` shrinks as pairs are found, so the
  // nearest pair in the pass is named. Example: a raw short and open 1e-8 apart give the "measured
  // the same" message. If no pair is that close in either pass, the general singular message is
  // returned.
  double closest = 1e-6;
  bool raw = true;
  for (int pass = 0; pass < 2 && pi < 0; ++pass)
    for (int x = 0; x < 3; ++x)
      for (int y = x + 1; y < 3; ++y) {
        const double d = pass == 0 ? std::abs(m[x][i] - m[y][i]) : std::abs(a[x] - a[y]);
        if (d <= closest) {
          closest = d;
          pi = x;
          pj = y;
          raw = pass == 0;
        }
      }
  if (pi < 0)
    return Sprintf(Tr("на частоте %s МГц стандарты порта %d не определяют поправки: система уравнений вырождена."),
                   MHz(hz).c_str(), port + 1);
  const std::string a1 = StandardName(names[pi], port), a2 = StandardName(names[pj], port);
  if (raw)
    return Sprintf(Tr("на частоте %s МГц %s и %s измерены одинаково: порт не видит разницы между стандартами, "
                      "поправки не определены."),
                   MHz(hz).c_str(), a1.c_str(), a2.c_str());
  return Sprintf(Tr("на частоте %s МГц у %s и %s одинаковые фактические отражения: поправки не определены."),
                 MHz(hz).c_str(), a1.c_str(), a2.c_str());
}

// The terms at one line: false when the system is singular.
bool SolveLine(const Complex m[3], const Complex a[3], Complex& e00, Complex& e11, Complex& tracking) {
  // Rows [1, Γ·Γm, −Γ] · [e00, e11, Δe] = Γm, Δe = e00·e11 − e10e01.
  Complex r[3][3];
  // The rows come from rearranging Γm = e00 + e10e01·Γ/(1 − e11·Γ); multiplying out gives Γm = e00
  // + e11·Γ·Γm − Γ·Δe. `scale` is the product of the row lengths, which bounds |det| by Hadamard's
  // inequality, so the determinant test is relative to the largest possible value.
  double scale = 1.0;
  for (int k = 0; k < 3; ++k) {
    r[k][0] = 1.0;
    r[k][1] = a[k] * m[k];
    r[k][2] = -a[k];
    scale *= std::sqrt(1.0 + std::norm(r[k][1]) + std::norm(r[k][2]));
  }
  auto det3 = [](const Complex c0[3], const Complex c1[3], const Complex c2[3]) {
    return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
           c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
  };
  // Columns of the matrix and the right-hand side.
  const Complex col0[3] = {r[0][0], r[1][0], r[2][0]};
  const Complex col1[3] = {r[0][1], r[1][1], r[2][1]};
  const Complex col2[3] = {r[0][2], r[1][2], r[2][2]};
  const Complex rhs[3] = {m[0], m[1], m[2]};
  const Complex det = det3(col0, col1, col2);
  if (!(std::abs(det) > 1e-12 * scale)) return false;
  // Cramer's rule: each unknown replaces its own column with the right-hand side. Example: an
  // ideal port (m = a = −1, 1, 0) has det = −2 and gives e00 = 0, e11 = 0, Δe = −1 and so tracking
  // 1.
  e00 = det3(rhs, col1, col2) / det;
  e11 = det3(col0, rhs, col2) / det;
  const Complex delta = det3(col0, col1, rhs) / det;
  const Complex product = e00 * e11;
  // tracking is e10e01 = e00·e11 − Δe.
  tracking = product - delta;
  // A tracking lost in the rounding of its two parts is none: the
  // standards then leave the adapter without a way through.
  return Finite(e00) && Finite(e11) && Finite(tracking) &&
         std::abs(tracking) > 1e-12 * (std::abs(product) + std::abs(delta));
}

// The grid of a calibration: the port's short sweep.
TGrid GridOf(const TPortView& v) { return {v.Hz, v.Lines}; }

std::string CheckReflectStandards(const TRawReflectStandards& raw, const TGrid& grid, int port) {
  // For each standard, shape and grid are checked first, then the finiteness of the port's
  // reflection only; the other elements of a two-port sweep are not looked at.
  for (const auto& [view, standard] : {std::pair{&raw.Short, TStandard::Short}, std::pair{&raw.Open, TStandard::Open},
                                       std::pair{&raw.Load, TStandard::Load}}) {
    const std::string name = StandardName(standard, port);
    if (std::string why = ViewFault(*view, name, 0, grid); !why.empty()) return why;
    if (std::string why = FiniteFault(ReflectionAt(*view, port), grid, name); !why.empty()) return why;
  }
  return {};
}

// Solves the terms of `port` into `out` on a grid already checked.
std::string SolvePort(const TRawReflectStandards& raw, const TStandardGammas& g, int port, const TGrid& grid,
                      TOnePortTerms& out) {
  const Complex* const m[3] = {ReflectionAt(raw.Short, port), ReflectionAt(raw.Open, port),
                               ReflectionAt(raw.Load, port)};
  out.Reference = g.Reference;
  // Every output list is sized before the parallel solve, so each line writes only its own slots.
  out.Hz.assign(grid.Hz, grid.Hz + grid.Lines);
  out.Directivity.resize(grid.Lines);
  out.SourceMatch.resize(grid.Lines);
  out.ReflectionTracking.resize(grid.Lines);
  const std::size_t bad = FirstFailing(grid.Lines, [&](std::size_t i) {
    const Complex mi[3] = {m[0][i], m[1][i], m[2][i]};
    const Complex ai[3] = {g.Short[i], g.Open[i], g.Load[i]};
    return SolveLine(mi, ai, out.Directivity[i], out.SourceMatch[i], out.ReflectionTracking[i]);
  });
  // Only the lowest singular line is explained. `out` is then partly filled, and the callers
  // return a refusal instead of it.
  if (bad != kNone) return SingularReason(m, g, bad, grid.Hz[bad], port);
  return {};
}

// Γ corrected by one-port terms at line i; false when the denominator is 0.
inline bool CorrectReflection(Complex m, Complex e00, Complex e11, Complex tracking, Complex& out) {
  // Inverts Γm = e00 + tracking·Γ/(1 − e11·Γ). Example: e00 = 0, e11 = 0 and tracking = 1 return m
  // unchanged.
  const Complex d = m - e00;
  const Complex den = tracking + Mul(e11, d);
  if (den == 0.0) return false;
  out = Div(d, den);
  return Finite(out);
}

// ------------------------------------------------------------ two ports

// Load match and transmission tracking of one direction from the thru.
// `m11`, `m21` are the thru's raw reflection and transmission as the driving
// port sees them, `t` the actual thru in the same orientation.
struct TThruLine {
  Complex T11, T12, T21, T22;
};

bool ThruTerms(Complex m11, Complex m21, const TThruLine& t, Complex e00, Complex e11, Complex tracking,
               Complex isolation, Complex& loadMatch, Complex& transmission) {
  // Γin is the corrected raw thru reflection, which equals T11 + T12·T21·EL/(1 − T22·EL) with EL
  // the load match. Solving for EL gives x/(T12·T21 + T22·x), with x = Γin − T11.
  Complex gin;
  if (!CorrectReflection(m11, e00, e11, tracking, gin)) return false;
  const Complex x = gin - t.T11;
  const Complex den = t.T12 * t.T21 + t.T22 * x;
  if (den == 0.0) return false;
  loadMatch = x / den;
  const Complex delta = t.T11 * t.T22 - t.T12 * t.T21;
  // m21 − isolation = Et·T21/d, where d is the loop denominator formed by e11, the thru and EL; so
  // Et = (m21 − isolation)·d/T21. Example: a flush thru (T11 = T22 = 0, T12 = T21 = 1) gives d = 1
  // − e11·EL.
  const Complex d = 1.0 - e11 * t.T11 - loadMatch * t.T22 + e11 * loadMatch * delta;
  transmission = (m21 - isolation) * d / t.T21;
  // A zero transmission tracking is refused because the corrections divide by it.
  return Finite(loadMatch) && Finite(transmission) && transmission != 0.0;
}

void TakeOnePort(TPathTerms& p, TOnePortTerms&& one) {
  // Only the three one-port lists are moved in; Isolation, LoadMatch and TransmissionTracking of
  // `p` are untouched.
  p.Directivity = std::move(one.Directivity);
  p.SourceMatch = std::move(one.SourceMatch);
  p.ReflectionTracking = std::move(one.ReflectionTracking);
}

bool PathShaped(const TPathTerms& p, std::size_t lines) {
  // All six lists must hold exactly `lines` entries, because the per-line corrections index every
  // one of them.
  for (const auto* v : {&p.Directivity, &p.SourceMatch, &p.ReflectionTracking, &p.Isolation, &p.LoadMatch,
                        &p.TransmissionTracking})
    if (v->size() != lines) return false;
  return true;
}

std::string ThruSingular(double hz) {
  return Sprintf(Tr("на частоте %s МГц %s не определяет согласование нагрузки и передачу: она измерена так, будто "
                    "ничего не пропускает, или противоречит поправкам портов."),
                 MHz(hz).c_str(), ThruName().c_str());
}

// The twelve-term correction of one line; false when it has no value.
struct TLineTerms {
  // Each field is directivity, source match, reflection tracking, isolation, load match and
  // transmission tracking in turn, as LineTerms fills them.
  Complex Edf, Esf, Erf, Eif, Elf, Etf;  // forward
  Complex Edr, Esr, Err, Eir, Elr, Etr;  // reverse
};

inline bool CorrectLine(const TLineTerms& t, Complex m11, Complex m12, Complex m21, Complex m22, Complex out[4]) {
  // Each raw element loses its directivity or isolation and is divided by its tracking; the rest
  // is the closed-form inverse of the twelve-term model. Example: zero directivity, isolation and
  // matches with trackings of 1 give n = m and a = b = d = 1, so out = m.
  const Complex n11 = Div(m11 - t.Edf, t.Erf);
  const Complex n21 = Div(m21 - t.Eif, t.Etf);
  const Complex n12 = Div(m12 - t.Eir, t.Etr);
  const Complex n22 = Div(m22 - t.Edr, t.Err);
  const Complex a = 1.0 + Mul(n11, t.Esf);
  const Complex b = 1.0 + Mul(n22, t.Esr);
  const Complex cross = Mul(n21, n12);
  const Complex d = Mul(a, b) - Mul(cross, Mul(t.Elf, t.Elr));
  // d = 0 is the only case refused before dividing; any other bad result is caught by the Finite
  // check.
  if (d == 0.0) return false;
  const Complex inv = Div(1.0, d);
  out[0] = Mul(Mul(n11, b) - Mul(t.Elf, cross), inv);
  out[1] = Mul(Mul(n12, 1.0 + Mul(n11, t.Esf - t.Elr)), inv);
  out[2] = Mul(Mul(n21, 1.0 + Mul(n22, t.Esr - t.Elf)), inv);
  out[3] = Mul(Mul(n22, a) - Mul(t.Elr, cross), inv);
  return Finite(out[0]) && Finite(out[1]) && Finite(out[2]) && Finite(out[3]);
}

inline TLineTerms LineTerms(const TPathTerms& f, const TPathTerms& r, std::size_t i) {
  // The brace order must follow TLineTerms' field order, forward then reverse.
  return {f.Directivity[i], f.SourceMatch[i], f.ReflectionTracking[i], f.Isolation[i], f.LoadMatch[i],
          f.TransmissionTracking[i], r.Directivity[i], r.SourceMatch[i], r.ReflectionTracking[i], r.Isolation[i],
          r.LoadMatch[i], r.TransmissionTracking[i]};
}

std::string NoValue(double hz, const std::string& name) {
  return Sprintf(Tr("на частоте %s МГц %s не исправляется: знаменатель поправки равен нулю или результат не "
                    "является конечным числом."),
                 MHz(hz).c_str(), name.c_str());
}

std::string TermsFault(std::size_t hzLines, bool shaped, double reference) {
  // !(reference > 0) also refuses a NaN reference, and an empty frequency list counts as
  // incomplete terms.
  if (hzLines == 0 || !shaped || !(reference > 0.0)) return Tr("поправки калибровки неполны.");
  return {};
}

// The twelve-term correction of m (element lists S11, S12, S21, S22 of the
// raw sweep on the grid of `out`) into `out`: the first line without a
// value, or kNone.
std::size_t CorrectFull(const TPathTerms& f, const TPathTerms& r, const Complex* const m[4], TPortNetwork& out) {
  Complex* const o[4] = {out.Elements[0].data(), out.Elements[1].data(), out.Elements[2].data(),
                         out.Elements[3].data()};
  // Each line writes only its own slot in every output list; lines after a failure in the same
  // stretch stay unwritten.
  return FirstFailing(out.Lines(), [&](std::size_t i) {
    Complex s[4];
    if (!CorrectLine(LineTerms(f, r, i), m[0][i], m[1][i], m[2][i], m[3][i], s)) return false;
    for (int k = 0; k < 4; ++k) o[k][i] = s[k];
    return true;
  });
}

// The shape and grid of a raw sweep (ports 0: a reflection of a one-port or
// two-port); whether its samples are finite is asked only where a line fails.
std::string MeasurementFault(const TPortView& raw, int ports, const std::vector<double>& hz, const std::string& name) {
  // The grid is the terms' frequency list, so the raw sweep must match it exactly.
  return ViewFault(raw, name, ports, TGrid{hz.data(), hz.size()});
}

// Why line i has no corrected value: a raw sample there that is not finite
// (of the sweeps `views`, each with its name), or else the correction itself.
std::string LineFault(std::size_t i, const std::vector<double>& hz,
                      std::initializer_list<std::pair<const TPortView*, std::string>> views) {
  // Every element of every named view is checked at line i before the correction is blamed, and
  // then NoValue names the first view.
  for (const auto& [view, name] : views)
    for (const Complex* e : view->Elements)
      if (!Finite(e[i]))
        return Sprintf(Tr("%s: на частоте %s МГц значение не является конечным числом."), name.c_str(),
                       MHz(hz[i]).c_str());
  return NoValue(hz[i], views.begin()->second);
}

}  // namespace

// Sets S21 = S12 = 1 exactly on every line at reference zr and copies the frequencies.
TPortNetwork FlushThru(std::span<const double> hz, double zr) {
  TPortNetwork out(2, hz.size(), zr);
  out.Hz.assign(hz.begin(), hz.end());
  for (std::size_t i = 0; i < hz.size(); ++i) out.At(i, 0, 1) = out.At(i, 1, 0) = 1.0;
  return out;
}

TCalResult<TOnePortTerms> SolveOnePort(const TRawReflectStandards& raw, const TStandardGammas& actual, int port) {
  if (port != 0 && port != 1) return Refused<TOnePortTerms>(Tr("номер порта должен быть 1 или 2."));
  // The short sweep defines the grid, so it is checked for data before the grid is taken from it.
  if (raw.Short.Lines == 0 || raw.Short.Hz == nullptr)
    return Refused<TOnePortTerms>(
        Sprintf(Tr("%s: в измерении нет ни одной частоты."), StandardName(TStandard::Short, port).c_str()));
  const TGrid grid = GridOf(raw.Short);
  if (std::string why = CheckReflectStandards(raw, grid, port); !why.empty()) return Refused<TOnePortTerms>(why);
  if (std::string why = GammasFault(actual, grid, port); !why.empty()) return Refused<TOnePortTerms>(why);
  TOnePortTerms terms;
  if (std::string why = SolvePort(raw, actual, port, grid, terms); !why.empty()) return Refused<TOnePortTerms>(why);
  return {std::move(terms), {}};
}

namespace {

// The isolation list of a direction: S21 (forward) or S12 (reverse) of the
// isolation sweep, or zeros.
std::vector<Complex> IsolationList(const std::optional<TPortView>& iso, std::size_t lines, bool forward) {
  // Without an isolation sweep the list is zeros, which subtract nothing in the corrections.
  // Element 2 is S21 and element 1 is S12. `lines` samples are read, so the sweep must already fit
  // the grid.
  if (!iso) return std::vector<Complex>(lines);
  const Complex* s = iso->Elements[forward ? 2 : 1];
  return std::vector<Complex>(s, s + lines);
}

std::string CheckTransmissionSweeps(const TPortView& thru, const std::optional<TPortView>& iso, const TGrid& grid) {
  if (std::string why = ViewFault(thru, ThruName(), 2, grid); !why.empty()) return why;
  for (int e = 0; e < 4; ++e)
    if (std::string why = FiniteFault(thru.Elements[static_cast<std::size_t>(e)], grid, ThruName()); !why.empty())
      return why;
  if (iso) {
    if (std::string why = ViewFault(*iso, IsolationName(), 2, grid); !why.empty()) return why;
    // Only S12 and S21 of the isolation sweep are checked, since they are the only elements
    // IsolationList takes.
    for (int e = 1; e < 3; ++e)
      if (std::string why = FiniteFault(iso->Elements[static_cast<std::size_t>(e)], grid, IsolationName());
          !why.empty())
        return why;
  }
  return {};
}

// Load match and transmission tracking of one direction into `p` (its
// one-port terms and isolation in place).
std::string SolveThruPath(TPathTerms& p, const TPortView& thru, const TPortNetwork& actual, const TGrid& grid,
                          bool forward) {
  // The one-port terms and Isolation of `p` must already hold grid.Lines entries, because the
  // per-line solve reads them all.
  p.LoadMatch.resize(grid.Lines);
  p.TransmissionTracking.resize(grid.Lines);
  // Forward: the thru's S11 and S21 as port 1 sees them. Reverse: its S22
  // and S12, the actual thru turned around so that the driving port is 1.
  const Complex* m11 = thru.Elements[forward ? 0 : 3];
  const Complex* m21 = thru.Elements[forward ? 2 : 1];
  const std::size_t bad = FirstFailing(grid.Lines, [&](std::size_t i) {
    // In reverse the actual thru is mirrored (T11 = S22, T12 = S21, T21 = S12, T22 = S11), so the
    // port-1 formulas in ThruTerms serve port 2.
    const TThruLine t = forward ? TThruLine{actual.At(i, 0, 0), actual.At(i, 0, 1), actual.At(i, 1, 0), actual.At(i, 1, 1)}
                                : TThruLine{actual.At(i, 1, 1), actual.At(i, 1, 0), actual.At(i, 0, 1), actual.At(i, 0, 0)};
    return ThruTerms(m11[i], m21[i], t, p.Directivity[i], p.SourceMatch[i], p.ReflectionTracking[i], p.Isolation[i],
                     p.LoadMatch[i], p.TransmissionTracking[i]);
  });
  if (bad != kNone) return ThruSingular(grid.Hz[bad]);
  return {};
}

}  // namespace

TCalResult<TTwelveTerms> SolveSolt(const TSoltRaw& raw, const TStandardGammas& port1, const TStandardGammas& port2,
                                   const TPortNetwork& thru) {
  // Port 1's short sweep sets the grid that every other sweep must match.
  if (raw.Port1.Short.Lines == 0 || raw.Port1.Short.Hz == nullptr)
    return Refused<TTwelveTerms>(
        Sprintf(Tr("%s: в измерении нет ни одной частоты."), StandardName(TStandard::Short, 0).c_str()));
  const TGrid grid = GridOf(raw.Port1.Short);
  for (int port = 0; port < 2; ++port) {
    const TRawReflectStandards& standards = port == 0 ? raw.Port1 : raw.Port2;
    const TStandardGammas& gammas = port == 0 ? port1 : port2;
    if (std::string why = CheckReflectStandards(standards, grid, port); !why.empty())
      return Refused<TTwelveTerms>(why);
    if (std::string why = GammasFault(gammas, grid, port); !why.empty()) return Refused<TTwelveTerms>(why);
  }
  // The two ports' references must be exactly equal; the actual thru is then checked against that
  // same reference.
  if (port1.Reference != port2.Reference)
    return Refused<TTwelveTerms>(Tr("стандарты портов 1 и 2 даны при разных опорных сопротивлениях."));
  if (std::string why = CheckTransmissionSweeps(raw.Thru, raw.Isolation, grid); !why.empty())
    return Refused<TTwelveTerms>(why);
  if (std::string why = ThruFault(thru, grid, port1.Reference); !why.empty()) return Refused<TTwelveTerms>(why);

  TTwelveTerms terms;
  terms.Reference = port1.Reference;
  terms.Hz.assign(grid.Hz, grid.Hz + grid.Lines);
  // Port 1's one-port terms become the forward path, and port 2's the reverse path.
  for (int port = 0; port < 2; ++port) {
    TOnePortTerms one;
    if (std::string why = SolvePort(port == 0 ? raw.Port1 : raw.Port2, port == 0 ? port1 : port2, port, grid, one);
        !why.empty())
      return Refused<TTwelveTerms>(why);
    TakeOnePort(port == 0 ? terms.Forward : terms.Reverse, std::move(one));
  }
  // Isolation is set before SolveThruPath, which subtracts it from the thru's transmission.
  terms.Forward.Isolation = IsolationList(raw.Isolation, grid.Lines, true);
  terms.Reverse.Isolation = IsolationList(raw.Isolation, grid.Lines, false);
  for (bool forward : {true, false})
    if (std::string why = SolveThruPath(forward ? terms.Forward : terms.Reverse, raw.Thru, thru, grid, forward);
        !why.empty())
      return Refused<TTwelveTerms>(why);
  return {std::move(terms), {}};
}

// Works like SolveSolt with port 1 only: one-port terms from port 1's standards and the forward
// thru path; no reverse terms are solved.
TCalResult<TEnhancedResponseTerms> SolveEnhancedResponse(const TEnhancedResponseRaw& raw,
                                                         const TStandardGammas& port1, const TPortNetwork& thru) {
  if (raw.Port1.Short.Lines == 0 || raw.Port1.Short.Hz == nullptr)
    return Refused<TEnhancedResponseTerms>(
        Sprintf(Tr("%s: в измерении нет ни одной частоты."), StandardName(TStandard::Short, 0).c_str()));
  const TGrid grid = GridOf(raw.Port1.Short);
  if (std::string why = CheckReflectStandards(raw.Port1, grid, 0); !why.empty())
    return Refused<TEnhancedResponseTerms>(why);
  if (std::string why = GammasFault(port1, grid, 0); !why.empty()) return Refused<TEnhancedResponseTerms>(why);
  if (std::string why = CheckTransmissionSweeps(raw.Thru, raw.Isolation, grid); !why.empty())
    return Refused<TEnhancedResponseTerms>(why);
  if (std::string why = ThruFault(thru, grid, port1.Reference); !why.empty())
    return Refused<TEnhancedResponseTerms>(why);

  TEnhancedResponseTerms terms;
  terms.Reference = port1.Reference;
  terms.Hz.assign(grid.Hz, grid.Hz + grid.Lines);
  TOnePortTerms one;
  if (std::string why = SolvePort(raw.Port1, port1, 0, grid, one); !why.empty())
    return Refused<TEnhancedResponseTerms>(why);
  TakeOnePort(terms.Forward, std::move(one));
  terms.Forward.Isolation = IsolationList(raw.Isolation, grid.Lines, true);
  if (std::string why = SolveThruPath(terms.Forward, raw.Thru, thru, grid, true); !why.empty())
    return Refused<TEnhancedResponseTerms>(why);
  return {std::move(terms), {}};
}

TCalResult<TPortNetwork> CorrectOnePort(const TOnePortTerms& terms, const TPortView& raw) {
  // The raw sweep may be a one-port or a two-port; only its port-1 reflection is corrected.
  const std::size_t lines = terms.Hz.size();
  if (std::string why = TermsFault(lines,
                                   terms.Directivity.size() == lines && terms.SourceMatch.size() == lines &&
                                       terms.ReflectionTracking.size() == lines,
                                   terms.Reference);
      !why.empty())
    return Refused<TPortNetwork>(why);
  if (std::string why = MeasurementFault(raw, 0, terms.Hz, DeviceName()); !why.empty())
    return Refused<TPortNetwork>(why);
  TPortNetwork out(1, lines, terms.Reference);
  out.Hz = terms.Hz;
  const Complex* m = ReflectionAt(raw, 0);
  Complex* o = out.Elements[0].data();
  const std::size_t bad = FirstFailing(lines, [&](std::size_t i) {
    return CorrectReflection(m[i], terms.Directivity[i], terms.SourceMatch[i], terms.ReflectionTracking[i], o[i]);
  });
  // A non-finite raw sample is named first; otherwise the correction itself has no value at that
  // line.
  if (bad != kNone)
    return Refused<TPortNetwork>(Finite(m[bad]) ? NoValue(terms.Hz[bad], DeviceName())
                                                : Sprintf(Tr("%s: на частоте %s МГц значение не является конечным "
                                                             "числом."),
                                                          DeviceName().c_str(), MHz(terms.Hz[bad]).c_str()));
  return {std::move(out), {}};
}

TCalResult<TPortNetwork> CorrectTwoPort(const TTwelveTerms& terms, const TPortView& raw) {
  const std::size_t lines = terms.Hz.size();
  if (std::string why = TermsFault(lines, PathShaped(terms.Forward, lines) && PathShaped(terms.Reverse, lines),
                                   terms.Reference);
      !why.empty())
    return Refused<TPortNetwork>(why);
  if (std::string why = MeasurementFault(raw, 2, terms.Hz, DeviceName()); !why.empty())
    return Refused<TPortNetwork>(why);
  // Raw elements are in S11, S12, S21, S22 order, as CorrectFull expects.
  const Complex* const m[4] = {raw.Elements[0], raw.Elements[1], raw.Elements[2], raw.Elements[3]};
  TPortNetwork out(2, lines, terms.Reference);
  out.Hz = terms.Hz;
  if (const std::size_t bad = CorrectFull(terms.Forward, terms.Reverse, m, out); bad != kNone)
    return Refused<TPortNetwork>(LineFault(bad, terms.Hz, {{&raw, DeviceName()}}));
  return {std::move(out), {}};
}

TCalResult<TPortNetwork> CorrectEnhancedResponse(const TEnhancedResponseTerms& terms, const TPortView& raw) {
  const std::size_t lines = terms.Hz.size();
  if (std::string why = TermsFault(lines, PathShaped(terms.Forward, lines), terms.Reference); !why.empty())
    return Refused<TPortNetwork>(why);
  if (std::string why = MeasurementFault(raw, 2, terms.Hz, DeviceName()); !why.empty())
    return Refused<TPortNetwork>(why);
  const TPathTerms& f = terms.Forward;
  TPortNetwork out(2, lines, terms.Reference);
  out.Hz = terms.Hz;
  const Complex* m11 = raw.Elements[0];
  const Complex* m21 = raw.Elements[2];
  Complex* s11 = out.Elements[0].data();
  Complex* s21 = out.Elements[2].data();
  // S11 = n11/(1 + Esf·n11) and S21 = n21/(1 + Esf·n11). Only S11 and S21 of `out` are written;
  // S12 and S22 stay as the constructor left them.
  const std::size_t bad = FirstFailing(lines, [&](std::size_t i) {
    const Complex n11 = Div(m11[i] - f.Directivity[i], f.ReflectionTracking[i]);
    const Complex n21 = Div(m21[i] - f.Isolation[i], f.TransmissionTracking[i]);
    const Complex d = 1.0 + Mul(f.SourceMatch[i], n11);
    if (d == 0.0) return false;
    s11[i] = Div(n11, d);
    s21[i] = Div(n21, d);
    return Finite(s11[i]) && Finite(s21[i]);
  });
  if (bad != kNone) return Refused<TPortNetwork>(LineFault(bad, terms.Hz, {{&raw, DeviceName()}}));
  return {std::move(out), {}};
}

TCalResult<TPortNetwork> CorrectOnePath(const TEnhancedResponseTerms& terms, const TPortView& forward,
                                        const TPortView& turned) {
  const std::size_t lines = terms.Hz.size();
  if (std::string why = TermsFault(lines, PathShaped(terms.Forward, lines), terms.Reference); !why.empty())
    return Refused<TPortNetwork>(why);
  const std::string turnedName = Tr("измерение цепи в обратном включении");
  if (std::string why = MeasurementFault(forward, 2, terms.Hz, DeviceName()); !why.empty())
    return Refused<TPortNetwork>(why);
  if (std::string why = MeasurementFault(turned, 2, terms.Hz, turnedName); !why.empty())
    return Refused<TPortNetwork>(why);
  // The turned device's forward sweep is the device's reverse one.
  const Complex* const m[4] = {forward.Elements[0], turned.Elements[2], forward.Elements[2], turned.Elements[0]};
  TPortNetwork out(2, lines, terms.Reference);
  out.Hz = terms.Hz;
  // The forward terms serve both directions, because the turned device is also driven from port 1.
  if (const std::size_t bad = CorrectFull(terms.Forward, terms.Forward, m, out); bad != kNone)
    return Refused<TPortNetwork>(LineFault(bad, terms.Hz, {{&forward, DeviceName()}, {&turned, turnedName}}));
  return {std::move(out), {}};
}

// Runs the twelve-term model forward and gives the raw sweep these terms would produce for a
// device whose actual S is `actual`. Nothing is checked: list sizes and denominators are used as
// they are. Example: zero directivity, isolation and matches with trackings of 1 return `actual`
// unchanged.
TPortNetwork MeasureTwoPort(const TTwelveTerms& terms, const TPortView& actual) {
  const std::size_t lines = terms.Hz.size();
  TPortNetwork out(2, lines, terms.Reference);
  out.Hz = terms.Hz;
  const TPathTerms& f = terms.Forward;
  const TPathTerms& r = terms.Reverse;
  for (std::size_t i = 0; i < lines; ++i) {
    const Complex s11 = actual.At(i, 0, 0), s12 = actual.At(i, 0, 1), s21 = actual.At(i, 1, 0),
                  s22 = actual.At(i, 1, 1);
    const Complex ds = s11 * s22 - s12 * s21;
    // d and dr are the forward and reverse loop denominators, with Δs = s11·s22 − s12·s21.
    const Complex d = 1.0 - f.SourceMatch[i] * s11 - f.LoadMatch[i] * s22 + f.SourceMatch[i] * f.LoadMatch[i] * ds;
    const Complex dr = 1.0 - r.LoadMatch[i] * s11 - r.SourceMatch[i] * s22 + r.SourceMatch[i] * r.LoadMatch[i] * ds;
    out.At(i, 0, 0) = f.Directivity[i] + f.ReflectionTracking[i] * (s11 - f.LoadMatch[i] * ds) / d;
    out.At(i, 1, 0) = f.Isolation[i] + f.TransmissionTracking[i] * s21 / d;
    out.At(i, 1, 1) = r.Directivity[i] + r.ReflectionTracking[i] * (s22 - r.LoadMatch[i] * ds) / dr;
    out.At(i, 0, 1) = r.Isolation[i] + r.TransmissionTracking[i] * s12 / dr;
  }
  return out;
}
