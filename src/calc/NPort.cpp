#include "calc/NPort.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>

#include <Eigen/Core>

#include "calc/Parallel.h"
#include "text/Format.h"
#include "text/Translate.h"

namespace {

using Complex = std::complex<double>;

bool IsZero(Complex z) { return z.real() == 0.0 && z.imag() == 0.0; }
bool Finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// ------------------------------------------------------------------ texts

// A resistance in its shortest form that reads back the same.
std::string Ohms(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool GoodReference(double r) { return std::isfinite(r) && r > 0.0; }

// Whether `v` is a network this family works on; `reason` says why not.
bool Valid(const TPortView& v, std::string& reason) {
  if (v.Ports < 1 || v.Ports > kMostPorts) {
    reason = Sprintf(Tr("число портов %d: допустимо от 1 до 64."), v.Ports);
    return false;
  }
  const std::size_t lists = static_cast<std::size_t>(v.Ports) * static_cast<std::size_t>(v.Ports);
  bool whole = v.Elements.size() == lists && v.References != nullptr && (v.Lines == 0 || v.Hz != nullptr);
  for (std::size_t k = 0; whole && v.Lines > 0 && k < lists; ++k) whole = v.Elements[k] != nullptr;
  if (!whole) {
    reason = Sprintf(Tr("данные неполны: у цепи из %d портов должно быть %zu списков элементов."), v.Ports, lists);
    return false;
  }
  for (int i = 0; i < v.Ports; ++i)
    if (!GoodReference(v.References[i])) {
      reason = Sprintf(Tr("опорное сопротивление порта %d равно %s Ом, а должно быть конечным и больше нуля."), i + 1,
                       Ohms(v.References[i]).c_str());
      return false;
    }
  return true;
}

TPortResult Refused(std::string reason) {
  TPortResult r;
  r.Reason = std::move(reason);
  return r;
}

// A network of `ports` ports on the frequencies of `v`, its references
// `references`, every sample 0 (the lists are made on the cores side by side).
TPortNetwork ShapedLike(const TPortView& v, int ports, std::vector<double> references) {
  TPortNetwork n;
  n.Ports = ports;
  n.Hz.assign(v.Hz, v.Hz + v.Lines);
  n.References = std::move(references);
  n.Elements.resize(static_cast<std::size_t>(ports * ports));
  const std::size_t lists = n.Elements.size();
  ForEachStretch(lists, StretchesOf(lists * v.Lines, std::size_t(1) << 18), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) n.Elements[k].resize(v.Lines);
  });
  return n;
}

std::vector<double> ReferencesOf(const TPortView& v) { return {v.References, v.References + v.Ports}; }

// Lines per stretch of the parallel loops, for work growing as N³ per line.
std::size_t GrainFor(int ports) {
  const std::size_t cube = static_cast<std::size_t>(ports) * ports * ports;
  return (std::size_t(1) << 18) / cube + 1;
}

// The lines marked in `flags`, rising.
std::vector<std::size_t> MarkedLines(const std::vector<unsigned char>& flags) {
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) lines.push_back(i);
  return lines;
}

// Calls line(begin, end, singular) over stretches of the lines spread over
// the cores; line marks in singular[i] each line without a result, whose
// samples are then set to 0 and which is listed in the result.
template <class Line>
void EachLine(const TPortView& v, TPortResult& result, std::size_t grain, const Line& line) {
  std::vector<unsigned char> singular(v.Lines, 0);
  TPortNetwork& out = result.Network;
  const std::size_t lists = out.Elements.size();
  ForStretches(v.Lines, grain, [&](std::size_t begin, std::size_t end) {
    line(begin, end, singular.data());
    for (std::size_t i = begin; i < end; ++i)
      if (singular[i])
        for (std::size_t k = 0; k < lists; ++k) out.Elements[k][i] = Complex(0.0, 0.0);
  });
  result.Singular = MarkedLines(singular);
}

// ------------------------------------------------- one- and two-port forms
//
// These follow calc/Conversions.cpp operation for operation; with one
// reference r for both ports √(r·r) is r exactly, so they give its numbers.

enum class TKind { SToZ, SToY, ZToS, YToS, ZToY };

// One line of a one-port; false when it has no result.
bool OnePort(TKind kind, Complex x, double r, Complex& out) {
  switch (kind) {
    case TKind::SToZ: {
      if (x.real() == 1.0 && x.imag() == 0.0) return false;
      const Complex n((1.0 + x.real()) * r, x.imag() * r);
      out = n / (1.0 - x);
      break;
    }
    case TKind::SToY: {
      const double g = 1.0 / r;
      if (x.real() == -1.0 && x.imag() == 0.0) return false;
      const Complex n((1.0 - x.real()) * g, -x.imag() * g);
      out = n / (1.0 + x);
      break;
    }
    case TKind::ZToS: {
      const Complex den = x + r;
      if (IsZero(den)) return false;
      out = (x - r) / den;
      break;
    }
    case TKind::YToS: {
      const double g0 = 1.0 / r;
      const Complex den = g0 + x;
      if (IsZero(den)) return false;
      out = (g0 - x) / den;
      break;
    }
    case TKind::ZToY:
      if (IsZero(x)) return false;
      out = 1.0 / x;
      break;
  }
  return Finite(out);
}

// One line of a two-port (0 = 11, 1 = 12, 2 = 21, 3 = 22); false when it has no result.
bool TwoPort(TKind kind, const Complex (&x)[4], double r1, double r2, Complex (&out)[4]) {
  const Complex &x11 = x[0], &x12 = x[1], &x21 = x[2], &x22 = x[3];
  const double r12 = std::sqrt(r1 * r2);
  switch (kind) {
    case TKind::SToZ: {
      const Complex delta = (1.0 - x11) * (1.0 - x22) - x12 * x21;
      if (IsZero(delta)) return false;
      const Complex d = 1.0 / delta;
      const double two = r12 * 2.0;
      out[0] = (d * r1) * ((1.0 + x11) * (1.0 - x22) + x12 * x21);
      out[1] = (x12 * two) * d;
      out[2] = (x21 * two) * d;
      out[3] = (d * r2) * ((1.0 + x22) * (1.0 - x11) + x12 * x21);
      break;
    }
    case TKind::SToY: {
      const Complex delta = (1.0 + x11) * (1.0 + x22) - x12 * x21;
      if (IsZero(delta)) return false;
      const Complex d = 1.0 / delta;
      const double gm2 = (1.0 / r12) * -2.0;
      out[0] = (d * (1.0 / r1)) * ((1.0 - x11) * (1.0 + x22) + x12 * x21);
      out[1] = (x12 * gm2) * d;
      out[2] = (x21 * gm2) * d;
      out[3] = (d * (1.0 / r2)) * ((1.0 + x11) * (1.0 - x22) + x12 * x21);
      break;
    }
    case TKind::ZToS: {
      const Complex d = (x22 + r2) * (x11 + r1) - x12 * x21;
      if (IsZero(d)) return false;
      const Complex c = 1.0 / d;
      out[0] = c * ((x22 + r2) * (x11 - r1) - x12 * x21);
      out[1] = c * (x12 * 2.0 * r12);
      out[2] = c * (x21 * 2.0 * r12);
      out[3] = c * ((x11 + r1) * (x22 - r2) - x12 * x21);
      break;
    }
    case TKind::YToS: {
      const double g1 = 1.0 / r1, g2 = 1.0 / r2;
      const Complex d = (g2 + x22) * (g1 + x11) - x12 * x21;
      if (IsZero(d)) return false;
      const Complex c = 1.0 / d;
      out[0] = c * ((g2 + x22) * (g1 - x11) + x12 * x21);
      out[1] = c * (x12 * -2.0 * 1.0 / r12);
      out[2] = c * (x21 * -2.0 * 1.0 / r12);
      out[3] = c * ((g2 - x22) * (g1 + x11) + x12 * x21);
      break;
    }
    case TKind::ZToY: {
      const Complex det = x11 * x22 - x12 * x21;
      if (IsZero(det)) return false;
      const Complex d = 1.0 / det;
      out[0] = x22 * d;
      out[1] = -x12 * d;
      out[2] = -x21 * d;
      out[3] = x11 * d;
      break;
    }
  }
  for (const Complex& e : out)
    if (!Finite(e)) return false;
  return true;
}

// ----------------------------------------------------- the general form
//
// Every conversion solves M·X = B on each line, M and B made from the line's
// matrix (scaled by the references), and scales X into the result. The
// lines go kLanes at a time, each matrix element holding the lanes side by
// side, so the arithmetic runs in vector registers: Gaussian elimination
// with partial pivoting (row of the largest |re| + |im|, chosen per lane) on
// [M | B], then back substitution.

constexpr int kLanes = 8;
using TLanes = Eigen::Array<double, kLanes, 1>;

class TBatchSolver {
 public:
  explicit TBatchSolver(int n)
      : N(n), Width(2 * n), Re(static_cast<std::size_t>(n * 2 * n)), Im(Re.size()),
        InvRe(static_cast<std::size_t>(n)), InvIm(static_cast<std::size_t>(n)) {}

  // The lanes of element (i, j) of M and B, and of X after Solve (in B's place).
  double* MRe(int i, int j) { return Re[At(i, j)].data(); }
  double* MIm(int i, int j) { return Im[At(i, j)].data(); }
  double* BRe(int i, int j) { return Re[At(i, N + j)].data(); }
  double* BIm(int i, int j) { return Im[At(i, N + j)].data(); }
  const double* XRe(int i, int j) const { return Re[At(i, N + j)].data(); }
  const double* XIm(int i, int j) const { return Im[At(i, N + j)].data(); }
  // Whether a pivot of `lane` was exactly 0 (its X is then not finite).
  bool Singular(int lane) const { return Zero[static_cast<std::size_t>(lane)]; }

  void Solve() {
    Zero.fill(false);
    for (int k = 0; k < N; ++k) {
      for (int lane = 0; lane < kLanes; ++lane) Pivot(k, lane);
      // 1 / pivot, scaled against overflow: (a − ib) / (s·(a² + b²)) with a, b the parts over s.
      const std::size_t kk = At(k, k);
      const TLanes scale = Re[kk].abs().max(Im[kk].abs());
      const TLanes a = Re[kk] / scale, b = Im[kk] / scale;
      const TLanes d = (a * a + b * b) * scale;
      InvRe[static_cast<std::size_t>(k)] = a / d;
      InvIm[static_cast<std::size_t>(k)] = -b / d;
      const TLanes &ir = InvRe[static_cast<std::size_t>(k)], &ii = InvIm[static_cast<std::size_t>(k)];
      for (int i = k + 1; i < N; ++i) {
        const std::size_t ik = At(i, k);
        const TLanes mr = Re[ik] * ir - Im[ik] * ii, mi = Re[ik] * ii + Im[ik] * ir;
        const std::size_t rowI = At(i, 0), rowK = At(k, 0);
        for (int c = k + 1; c < Width; ++c) {
          const TLanes& ur = Re[rowK + static_cast<std::size_t>(c)];
          const TLanes& ui = Im[rowK + static_cast<std::size_t>(c)];
          Re[rowI + static_cast<std::size_t>(c)] -= mr * ur - mi * ui;
          Im[rowI + static_cast<std::size_t>(c)] -= mr * ui + mi * ur;
        }
      }
    }
    for (int k = N - 1; k >= 0; --k) {
      const std::size_t rowK = At(k, 0);
      const TLanes &ir = InvRe[static_cast<std::size_t>(k)], &ii = InvIm[static_cast<std::size_t>(k)];
      for (int c = N; c < Width; ++c) {
        TLanes ar = Re[rowK + static_cast<std::size_t>(c)], ai = Im[rowK + static_cast<std::size_t>(c)];
        for (int j = k + 1; j < N; ++j) {
          const std::size_t u = rowK + static_cast<std::size_t>(j), x = At(j, c);
          ar -= Re[u] * Re[x] - Im[u] * Im[x];
          ai -= Re[u] * Im[x] + Im[u] * Re[x];
        }
        Re[rowK + static_cast<std::size_t>(c)] = ar * ir - ai * ii;
        Im[rowK + static_cast<std::size_t>(c)] = ar * ii + ai * ir;
      }
    }
  }

 private:
  std::size_t At(int i, int c) const { return static_cast<std::size_t>(i * Width + c); }
  // Brings the row (k or below) of the largest |re| + |im| in column k to row k in `lane`.
  void Pivot(int k, int lane) {
    int best = k;
    double most = std::abs(Re[At(k, k)][lane]) + std::abs(Im[At(k, k)][lane]);
    for (int i = k + 1; i < N; ++i) {
      const double score = std::abs(Re[At(i, k)][lane]) + std::abs(Im[At(i, k)][lane]);
      if (score > most) {
        most = score;
        best = i;
      }
    }
    if (most == 0.0) Zero[static_cast<std::size_t>(lane)] = true;
    if (best == k) return;
    for (int c = k; c < Width; ++c) {
      std::swap(Re[At(k, c)][lane], Re[At(best, c)][lane]);
      std::swap(Im[At(k, c)][lane], Im[At(best, c)][lane]);
    }
  }

  int N, Width;
  std::vector<TLanes> Re, Im;  // [M | B], row by row
  std::vector<TLanes> InvRe, InvIm;
  std::array<bool, kLanes> Zero{};
};

// Asks for the samples of a list two batches on: the lines go batch by batch
// through N² lists each, more streams than the processor follows alone. (A
// hint only, harmless past the end of a list.)
inline void Ahead(const Complex* at) {
  const std::uintptr_t next = reinterpret_cast<std::uintptr_t>(at) + 2 * kLanes * sizeof(Complex);
  __builtin_prefetch(reinterpret_cast<const void*>(next));
  __builtin_prefetch(reinterpret_cast<const void*>(next + kLanes / 2 * sizeof(Complex)));
}

// Runs `fill(solver, first, lanes)` for the lines [first, first + lanes),
// lanes ≤ kLanes and the lines before `end` (the other lanes get M = I,
// B = 0), solves, and lets `take(solver, first, lanes, bad)` store the
// results, marking in bad[lane] a result that is not finite. Lines so marked
// or whose pivot was 0 are marked in `singular`.
template <class Fill, class Take>
void Batches(int n, std::size_t begin, std::size_t end, unsigned char* singular, Fill fill, Take take) {
  TBatchSolver solver(n);
  for (std::size_t first = begin; first < end; first += kLanes) {
    const int lanes = static_cast<int>(std::min<std::size_t>(kLanes, end - first));
    fill(solver, first, lanes);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int lane = lanes; lane < kLanes; ++lane) {
          solver.MRe(i, j)[lane] = i == j ? 1.0 : 0.0;
          solver.MIm(i, j)[lane] = 0.0;
          solver.BRe(i, j)[lane] = 0.0;
          solver.BIm(i, j)[lane] = 0.0;
        }
    solver.Solve();
    bool bad[kLanes] = {};
    take(solver, first, lanes, bad);
    for (int lane = 0; lane < lanes; ++lane)
      if (bad[lane] || solver.Singular(lane)) singular[first + static_cast<std::size_t>(lane)] = 1;
  }
}

// S, Z or Y of N ≥ 3 ports: M and B from the scaled input x̃_ij = x_ij·In_ij,
// then out_ij = X_ij·Scale_ij.
struct TGeneralLine {
  const TPortView& V;
  TPortNetwork& Out;
  TKind Kind;
  std::vector<double> In, Scale;  // N² factors each

  void operator()(std::size_t begin, std::size_t end, unsigned char* singular) const {
    const int n = V.Ports;
    // M = m1·I + mx·x̃ and B = b1·I + bx·x̃:
    // S → Z (I − S)⁻¹(I + S), S → Y (I + S)⁻¹(I − S), Z → S (Z̃ + I)⁻¹(Z̃ − I),
    // Y → S (I + Ỹ)⁻¹(I − Ỹ), Z → Y Z⁻¹.
    double m1 = 1.0, mx = 1.0, b1 = 1.0, bx = 1.0;
    switch (Kind) {
      case TKind::SToZ: mx = -1.0; break;
      case TKind::SToY: bx = -1.0; break;
      case TKind::ZToS: b1 = -1.0; break;
      case TKind::YToS: bx = -1.0; break;
      case TKind::ZToY: m1 = 0.0; bx = 0.0; break;
    }
    auto fill = [&](TBatchSolver& w, std::size_t first, int lanes) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const std::size_t k = static_cast<std::size_t>(i * n + j);
          const Complex* from = V.Elements[k] + first;
          Ahead(from);
          const double in = In[k], one = i == j ? 1.0 : 0.0;
          double *mr = w.MRe(i, j), *mi = w.MIm(i, j), *br = w.BRe(i, j), *bi = w.BIm(i, j);
          for (int lane = 0; lane < lanes; ++lane) {
            const double xr = from[lane].real() * in, xi = from[lane].imag() * in;
            mr[lane] = m1 * one + mx * xr;
            mi[lane] = mx * xi;
            br[lane] = b1 * one + bx * xr;
            bi[lane] = bx * xi;
          }
        }
    };
    auto take = [&](const TBatchSolver& w, std::size_t first, int lanes, bool* bad) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const std::size_t k = static_cast<std::size_t>(i * n + j);
          const double scale = Scale[k];
          const double *xr = w.XRe(i, j), *xi = w.XIm(i, j);
          Complex* to = Out.Elements[k].data() + first;
          Ahead(to);
          for (int lane = 0; lane < lanes; ++lane) {
            const Complex e(xr[lane] * scale, xi[lane] * scale);
            bad[lane] = bad[lane] || !Finite(e);
            to[lane] = e;
          }
        }
    };
    Batches(n, begin, end, singular, fill, take);
  }
};

struct TSmallLine {
  const TPortView& V;
  TPortNetwork& Out;
  TKind Kind;

  bool Line(std::size_t line) const {
    const double* r = V.References;
    if (V.Ports == 1) {
      Complex e;
      if (!OnePort(Kind, V.Elements[0][line], r[0], e)) return false;
      Out.Elements[0][line] = e;
      return true;
    }
    const Complex x[4] = {V.Elements[0][line], V.Elements[1][line], V.Elements[2][line], V.Elements[3][line]};
    Complex e[4];
    if (!TwoPort(Kind, x, r[0], r[1], e)) return false;
    for (std::size_t k = 0; k < 4; ++k) Out.Elements[k][line] = e[k];
    return true;
  }

  void operator()(std::size_t begin, std::size_t end, unsigned char* singular) const {
    for (std::size_t i = begin; i < end; ++i)
      if (!Line(i)) singular[i] = 1;
  }
};

TPortResult Convert(const TPortView& v, TKind kind) {
  std::string reason;
  if (!Valid(v, reason)) return Refused(reason);
  TPortResult result;
  result.Network = ShapedLike(v, v.Ports, ReferencesOf(v));
  if (v.Ports <= 2) {
    EachLine(v, result, std::size_t(1) << 16, TSmallLine{v, result.Network, kind});
    return result;
  }
  const int n = v.Ports;
  TGeneralLine line{v, result.Network, kind, std::vector<double>(static_cast<std::size_t>(n * n), 1.0),
                    std::vector<double>(static_cast<std::size_t>(n * n), 1.0)};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const std::size_t k = static_cast<std::size_t>(i * n + j);
      const double root = std::sqrt(v.References[i] * v.References[j]);
      switch (kind) {
        case TKind::SToZ: line.Scale[k] = root; break;
        case TKind::SToY: line.Scale[k] = 1.0 / root; break;
        case TKind::ZToS: line.In[k] = 1.0 / root; break;
        case TKind::YToS: line.In[k] = root; break;
        case TKind::ZToY: break;
      }
    }
  EachLine(v, result, GrainFor(n), line);
  return result;
}

// ------------------------------------------------------ renormalisation

// S′ = K (S − Γ)(I − ΓS)⁻¹ K⁻¹, solved transposed: (I − SᵀΓ)·Y = Sᵀ − Γ, S′ = K Yᵀ K⁻¹.
struct TRenormLine {
  const TPortView& V;
  TPortNetwork& Out;
  std::vector<double> Gamma;  // per port
  std::vector<double> Ratio;  // k_i / k_j, N² factors

  void operator()(std::size_t begin, std::size_t end, unsigned char* singular) const {
    const int n = V.Ports;
    if (n == 1) {
      const double g = Gamma[0];
      for (std::size_t line = begin; line < end; ++line) {
        const Complex s = V.Elements[0][line];
        const Complex e = (s - g) / (1.0 - g * s);
        Out.Elements[0][line] = e;
        if (!Finite(e)) singular[line] = 1;
      }
      return;
    }
    auto fill = [&](TBatchSolver& w, std::size_t first, int lanes) {
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const Complex* from = V.Elements[static_cast<std::size_t>(j * n + i)] + first;
          Ahead(from);
          const double one = i == j ? 1.0 : 0.0;
          const double gi = Gamma[static_cast<std::size_t>(i)], gj = Gamma[static_cast<std::size_t>(j)];
          double *mr = w.MRe(i, j), *mi = w.MIm(i, j), *br = w.BRe(i, j), *bi = w.BIm(i, j);
          for (int lane = 0; lane < lanes; ++lane) {
            const double sr = from[lane].real(), si = from[lane].imag();
            mr[lane] = one - sr * gj;  // I − SᵀΓ
            mi[lane] = -(si * gj);
            br[lane] = sr - one * gi;  // Sᵀ − Γ
            bi[lane] = si;
          }
        }
    };
    auto take = [&](const TBatchSolver& w, std::size_t first, int lanes, bool* bad) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const std::size_t k = static_cast<std::size_t>(i * n + j);
          const double ratio = Ratio[k];
          const double *xr = w.XRe(j, i), *xi = w.XIm(j, i);
          Complex* to = Out.Elements[k].data() + first;
          Ahead(to);
          for (int lane = 0; lane < lanes; ++lane) {
            const Complex e(xr[lane] * ratio, xi[lane] * ratio);
            bad[lane] = bad[lane] || !Finite(e);
            to[lane] = e;
          }
        }
    };
    Batches(n, begin, end, singular, fill, take);
  }
};

// ----------------------------------------------------------- mixed mode

// Where each port of a pairing lies: pair number, and whether it is N.
bool PairingValid(const TPortView& v, const std::vector<TPortPair>& pairs, std::string& reason) {
  if (v.Ports % 2 != 0) {
    reason = Sprintf(Tr("смешанные параметры определены для четного числа портов, а их %d."), v.Ports);
    return false;
  }
  if (static_cast<int>(pairs.size()) * 2 != v.Ports) {
    reason = Sprintf(Tr("пар портов %zu, а для %d портов нужно %d."), pairs.size(), v.Ports, v.Ports / 2);
    return false;
  }
  std::vector<bool> seen(static_cast<std::size_t>(v.Ports), false);
  for (std::size_t p = 0; p < pairs.size(); ++p)
    for (const int port : {pairs[p].P, pairs[p].N}) {
      if (port < 0 || port >= v.Ports) {
        reason = Sprintf(Tr("в паре %zu нет порта %d: у цепи %d портов."), p + 1, port + 1, v.Ports);
        return false;
      }
      if (seen[static_cast<std::size_t>(port)]) {
        reason = Sprintf(Tr("порт %d входит в пары дважды."), port + 1);
        return false;
      }
      seen[static_cast<std::size_t>(port)] = true;
    }
  return true;
}

// One pair block over `lines` lines, appended to `to`. The two-point step is
// (x0, x1) → (x0 − x1, x0 + x1) to mixed mode and (x0 + x1, x1 − x0) back;
// it goes over the columns of the block, then over its rows, then ½.
template <bool ToMixed>
void PairBlock(const Complex* const (&in)[2][2], std::vector<Complex>* const (&to)[2][2], std::size_t lines) {
  auto step = [](Complex x0, Complex x1, Complex& y0, Complex& y1) {
    if constexpr (ToMixed) {
      y0 = x0 - x1;
      y1 = x0 + x1;
    } else {
      y0 = x0 + x1;
      y1 = x1 - x0;
    }
  };
  for (std::size_t i = 0; i < lines; ++i) {
    Complex r0c0, r1c0, r0c1, r1c1, o00, o01, o10, o11;
    step(in[0][0][i], in[1][0][i], r0c0, r1c0);
    step(in[0][1][i], in[1][1][i], r0c1, r1c1);
    step(r0c0, r0c1, o00, o01);
    step(r1c0, r1c1, o10, o11);
    to[0][0]->push_back(0.5 * o00);
    to[0][1]->push_back(0.5 * o01);
    to[1][0]->push_back(0.5 * o10);
    to[1][1]->push_back(0.5 * o11);
  }
}

// Mixed mode pair by pair: for pairs p (rows) and q (columns) the 2×2 block
// of four lists of one kind, rows and columns by role (P, N or d, c), gives
// the block of the other kind, Out = ½·T·In·Tᵀ with T = [1 −1; 1 1] (rows d,
// c; columns P, N) to mixed mode and Out = ½·Tᵀ·In·T back.
TPortResult Transform(const TPortView& v, const std::vector<TPortPair>& pairs, bool toMixed,
                      std::vector<double> references) {
  const int k = static_cast<int>(pairs.size());
  const int n = v.Ports;
  // The port of pair p in role r: single-ended P (0) or N (1), mixed d (0) or c (1).
  auto se = [&](int p, int r) { return r == 0 ? pairs[static_cast<std::size_t>(p)].P : pairs[static_cast<std::size_t>(p)].N; };
  auto mm = [&](int p, int r) { return r * k + p; };
  auto list = [&](int row, int col) { return static_cast<std::size_t>(row * n + col); };
  TPortResult result;
  TPortNetwork& out = result.Network;
  out.Ports = n;
  out.Hz.assign(v.Hz, v.Hz + v.Lines);
  out.References = std::move(references);
  out.Elements.resize(static_cast<std::size_t>(n * n));
  // One pair block, its results appended line by line (no list is filled twice).
  auto block = [&](int p, int q) {
    const Complex* in[2][2];
    std::vector<Complex>* to[2][2];
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        in[r][c] = toMixed ? v.Elements[list(se(p, r), se(q, c))] : v.Elements[list(mm(p, r), mm(q, c))];
        to[r][c] = &out.Elements[toMixed ? list(mm(p, r), mm(q, c)) : list(se(p, r), se(q, c))];
        to[r][c]->reserve(v.Lines);
      }
    if (toMixed)
      PairBlock<true>(in, to, v.Lines);
    else
      PairBlock<false>(in, to, v.Lines);
  };
  const std::size_t blocks = static_cast<std::size_t>(k * k);
  const std::size_t parts = std::min(blocks, StretchesOf(v.Lines * blocks, std::size_t(1) << 16));
  ForParts(parts, [&](std::size_t part) {
    for (std::size_t b = part; b < blocks; b += parts) block(static_cast<int>(b) / k, static_cast<int>(b) % k);
  });
  return result;
}

std::string Index(int i, int j) {
  if (i < 10 && j < 10) return std::to_string(i) + std::to_string(j);
  return std::to_string(i) + "," + std::to_string(j);
}

}  // namespace

TPortResult SToZ(const TPortView& s) { return Convert(s, TKind::SToZ); }
TPortResult SToY(const TPortView& s) { return Convert(s, TKind::SToY); }
TPortResult ZToS(const TPortView& z) { return Convert(z, TKind::ZToS); }
TPortResult YToS(const TPortView& y) { return Convert(y, TKind::YToS); }
TPortResult ZToY(const TPortView& z) { return Convert(z, TKind::ZToY); }
TPortResult YToZ(const TPortView& y) { return Convert(y, TKind::ZToY); }

TPortResult Renormalize(const TPortView& s, double reference) {
  return Renormalize(s, std::vector<double>(static_cast<std::size_t>(std::clamp(s.Ports, 0, kMostPorts)), reference));
}

TPortResult Renormalize(const TPortView& s, const std::vector<double>& references) {
  std::string reason;
  if (!Valid(s, reason)) return Refused(reason);
  if (references.size() != static_cast<std::size_t>(s.Ports))
    return Refused(Sprintf(Tr("опорных сопротивлений %zu, а портов %d."), references.size(), s.Ports));
  for (std::size_t i = 0; i < references.size(); ++i)
    if (!GoodReference(references[i]))
      return Refused(Sprintf(Tr("новое опорное сопротивление порта %zu равно %s Ом, а должно быть конечным и больше нуля."),
                             i + 1, Ohms(references[i]).c_str()));
  const int n = s.Ports;
  TPortResult result;
  result.Network = ShapedLike(s, n, references);
  if (std::equal(references.begin(), references.end(), s.References)) {
    for (std::size_t k = 0; k < result.Network.Elements.size(); ++k)
      std::copy(s.Elements[k], s.Elements[k] + s.Lines, result.Network.Elements[k].begin());
    return result;
  }
  TRenormLine line{s, result.Network, {}, {}};
  std::vector<double> k(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double r = s.References[i], r2 = references[static_cast<std::size_t>(i)];
    line.Gamma.push_back((r2 - r) / (r2 + r));
    k[static_cast<std::size_t>(i)] = (r + r2) / (2.0 * std::sqrt(r * r2));
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double ki = k[static_cast<std::size_t>(i)], kj = k[static_cast<std::size_t>(j)];
      line.Ratio.push_back(ki == kj ? 1.0 : ki / kj);  // 1 exactly where k_i = k_j
    }
  EachLine(s, result, n == 1 ? std::size_t(1) << 16 : GrainFor(n), line);
  return result;
}

TPortResult SubNetwork(const TPortView& s, const std::vector<int>& ports) {
  std::string reason;
  if (!Valid(s, reason)) return Refused(reason);
  if (ports.empty()) return Refused(Tr("не выбран ни один порт."));
  std::vector<bool> seen(static_cast<std::size_t>(s.Ports), false);
  for (const int p : ports) {
    if (p < 0 || p >= s.Ports) return Refused(Sprintf(Tr("порта %d нет: у цепи %d портов."), p + 1, s.Ports));
    if (seen[static_cast<std::size_t>(p)]) return Refused(Sprintf(Tr("порт %d выбран дважды."), p + 1));
    seen[static_cast<std::size_t>(p)] = true;
  }
  const int m = static_cast<int>(ports.size());
  std::vector<double> references;
  for (const int p : ports) references.push_back(s.References[p]);
  TPortResult result;
  result.Network = ShapedLike(s, m, std::move(references));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      const Complex* from = s.Elements[static_cast<std::size_t>(ports[static_cast<std::size_t>(i)] * s.Ports +
                                                               ports[static_cast<std::size_t>(j)])];
      std::copy(from, from + s.Lines, result.Network.Elements[static_cast<std::size_t>(i * m + j)].begin());
    }
  return result;
}

TPortResult Reorder(const TPortView& s, const std::vector<int>& order) {
  if (s.Ports >= 1 && s.Ports <= kMostPorts && order.size() != static_cast<std::size_t>(s.Ports))
    return Refused(Sprintf(Tr("новый порядок называет %zu портов, а у цепи их %d."), order.size(), s.Ports));
  return SubNetwork(s, order);
}

std::vector<TPortPair> NeighbourPairs(int ports) {
  std::vector<TPortPair> pairs;
  for (int p = 0; p + 1 < ports; p += 2) pairs.push_back({p, p + 1});
  return pairs;
}

std::vector<TPortPair> HalvesPairs(int ports) {
  std::vector<TPortPair> pairs;
  for (int p = 0; p < ports / 2; ++p) pairs.push_back({p, p + ports / 2});
  return pairs;
}

TPortResult SingleToMixed(const TPortView& s, const std::vector<TPortPair>& pairs) {
  std::string reason;
  if (!Valid(s, reason) || !PairingValid(s, pairs, reason)) return Refused(reason);
  const std::size_t k = pairs.size();
  std::vector<double> references(2 * k);
  for (std::size_t p = 0; p < k; ++p) {
    const double rp = s.References[pairs[p].P], rn = s.References[pairs[p].N];
    if (rp != rn)
      return Refused(Sprintf(Tr("у пары %zu опорные сопротивления портов P (%d) и N (%d) разные: %s и %s Ом; "
                                "сначала приведите их к одному."),
                             p + 1, pairs[p].P + 1, pairs[p].N + 1, Ohms(rp).c_str(), Ohms(rn).c_str()));
    references[p] = 2.0 * rp;
    references[k + p] = 0.5 * rp;
  }
  return Transform(s, pairs, true, std::move(references));
}

TPortResult MixedToSingle(const TPortView& mixed, const std::vector<TPortPair>& pairs) {
  std::string reason;
  if (!Valid(mixed, reason) || !PairingValid(mixed, pairs, reason)) return Refused(reason);
  const std::size_t k = pairs.size();
  std::vector<double> references(2 * k);
  for (std::size_t p = 0; p < k; ++p) {
    const double rd = mixed.References[p], rc = mixed.References[k + p];
    if (rd != 4.0 * rc)
      return Refused(Sprintf(Tr("у пары %zu дифференциальное опорное сопротивление %s Ом, а синфазное %s Ом; "
                                "нужно синфазное в 4 раза меньше."),
                             p + 1, Ohms(rd).c_str(), Ohms(rc).c_str()));
    references[static_cast<std::size_t>(pairs[p].P)] = 0.5 * rd;
    references[static_cast<std::size_t>(pairs[p].N)] = 0.5 * rd;
  }
  return Transform(mixed, pairs, false, std::move(references));
}

std::string SingleEndedName(int i, int j) { return "S" + Index(i + 1, j + 1); }

std::string MixedModeName(int pairs, int i, int j) {
  if (pairs < 1) return SingleEndedName(i, j);
  const char row = i < pairs ? 'd' : 'c', col = j < pairs ? 'd' : 'c';
  return std::string("S") + row + col + Index(i % pairs + 1, j % pairs + 1);
}
