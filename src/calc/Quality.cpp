/*
 * Scores how far sampled N-port data are from passive, reciprocal and causal, and rewrites data
 * towards each of these. Passivity uses the largest singular value of S at each line, reciprocity
 * the mean |Sij − Sji| over port pairs, and causality the share of clockwise turning of each
 * element's curve in the complex plane. For passivity and reciprocity, lines over their limit
 * become weights that lower a 0 … 100 % metric. Work is split into stretches run in parallel, each
 * with its own scratch state, and per-stretch results are combined in line order. Grades map
 * metrics to four levels, and the Make functions return a copy with only the changed lines
 * replaced, plus a report.
 */
#include "calc/Quality.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "calc/Parallel.h"
#include "calc/TimeDomain.h"
#include "text/Translate.h"

namespace {

using Complex = std::complex<double>;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lines per block of a sum: the blocks are fixed, so sums do not depend on
// how many cores share them.
constexpr std::size_t kBlock = 16384;

bool Finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// A line lying kWeightSpan above the limit weighs 1, a whole line lost; one at or below the limit
// weighs 0.
double Weight(double value, double limit) {
  const double w = (value - limit) / kWeightSpan;
  return w > 0.0 ? w : 0.0;
}

// max(L − Σw, 0)/L · 100 %, 100 % without lines.
double MetricOf(std::size_t lines, double weights) {
  // Example: 200 lines whose weights sum to 3 give 197/200 = 98.5 %; weights beyond the line count
  // clamp to 0 %.
  if (lines == 0) return 100.0;
  const double l = static_cast<double>(lines);
  return std::max(l - weights, 0.0) / l * 100.0;
}

// The comparisons are strict, so a metric equal to a threshold falls to the lower grade: passivity
// at exactly 99.9 is Acceptable.
TQualityGrade Grade(double metric, double good, double acceptable, double inconclusive) {
  if (metric > good) return TQualityGrade::Good;
  if (metric > acceptable) return TQualityGrade::Acceptable;
  if (metric > inconclusive) return TQualityGrade::Inconclusive;
  return TQualityGrade::Poor;
}

// ---------------------------------------------------------------- σmax

// The largest eigenvalue of the real symmetric tridiagonal matrix with
// diagonal d and off-diagonal e, by bisection on Sturm counts: the number
// of negative pivots of T − xI is the number of eigenvalues below x. The
// largest diagonal value bounds it from below (a Rayleigh quotient), the
// largest Gershgorin row from above; the interval shrinks to neighbouring
// doubles, and the upper end is returned.
double LargestEigenvalue(const Eigen::VectorXd& d, const Eigen::VectorXd& e) {
  const Eigen::Index n = d.size();
  double lo = d.maxCoeff(), hi = lo;
  // The floor for a pivot is the largest squared off-diagonal times the least normal double, so a
  // zero pivot never divides the next step.
  double pivot = std::numeric_limits<double>::min();
  for (Eigen::Index i = 0; i < n; ++i) {
    const double left = i > 0 ? std::abs(e(i - 1)) : 0.0, right = i + 1 < n ? std::abs(e(i)) : 0.0;
    hi = std::max(hi, d(i) + left + right);
    pivot = std::max(pivot, right * right * std::numeric_limits<double>::min());
  }
  for (;;) {
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) break;
    // below counts the eigenvalues under mid. When all n are below it, the largest lies below mid
    // and hi moves down; otherwise lo moves up.
    Eigen::Index below = 0;
    double q = 1.0;
    for (Eigen::Index i = 0; i < n; ++i) {
      q = d(i) - mid - (i > 0 ? e(i - 1) * e(i - 1) / q : 0.0);
      // A pivot too small to divide by is counted as negative.
      if (std::abs(q) < pivot) q = -pivot;
      below += q < 0.0;
    }
    (below == n ? hi : lo) = mid;
  }
  // SᴴS has no negative eigenvalues, so a bound rounded below 0 is raised to 0 before its square
  // root is taken.
  return std::max(hi, 0.0);
}

// The largest singular value of the n × n matrix at one line, with the
// matrices of the general case kept between calls.
class TSigma {
 public:
  // The scratch matrices and the reduction are only needed, and only sized, for more than two
  // ports.
  explicit TSigma(int ports) : n_(ports) {
    if (n_ > 2) {
      s_.resize(n_, n_);
      gram_.resize(n_, n_);
      tridiagonal_ = Eigen::Tridiagonalization<Eigen::MatrixXcd>(n_);
    }
  }

  double operator()(const TPortView& v, std::size_t line) {
    double sigma = 0.0;
    if (n_ == 1) {
      sigma = std::abs(v.Elements[0][line]);
    } else if (n_ == 2) {
      const Complex s11 = v.Elements[0][line], s12 = v.Elements[1][line];
      const Complex s21 = v.Elements[2][line], s22 = v.Elements[3][line];
      // SᴴS = [p q; q* r]: p and r the squared lengths of the columns.
      const double p = std::norm(s11) + std::norm(s21);
      const double r = std::norm(s12) + std::norm(s22);
      const Complex q = std::conj(s11) * s12 + std::conj(s21) * s22;
      const double h = 0.5 * (p - r);
      // The larger eigenvalue of the 2 × 2 Hermitian matrix is (p + r)/2 + √(h² + |q|²). For S11 =
      // S22 = 1 and no transmission, p = r = 1 and q = 0, so σ = 1.
      sigma = std::sqrt(0.5 * (p + r) + std::sqrt(h * h + std::norm(q)));
    } else if (n_ > 2) {
      for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
          const Complex z = v.At(line, i, j);
          // A non-finite sample gives ∞ at once rather than passing NaN into the reduction.
          if (!Finite(z)) return kInf;
          s_(i, j) = z;
        }
      // SᴴS (its lower triangle is all the reduction reads), brought to a
      // real symmetric tridiagonal matrix with the same eigenvalues.
      gram_.setZero();
      // rankUpdate(A) adds A·Aᴴ; with A = Sᴴ that is SᴴS.
      gram_.selfadjointView<Eigen::Lower>().rankUpdate(s_.adjoint());
      tridiagonal_.compute(gram_);
      sigma = std::sqrt(LargestEigenvalue(tridiagonal_.diagonal(), tridiagonal_.subDiagonal()));
    }
    // Any non-finite result, also from the one- and two-port cases, becomes ∞, so the line fails
    // and ranks as worst.
    return std::isfinite(sigma) ? sigma : kInf;
  }

 private:
  int n_;
  Eigen::MatrixXcd s_, gram_;
  Eigen::Tridiagonalization<Eigen::MatrixXcd> tridiagonal_;
};

// Lines per stretch worth a thread of its own.
std::size_t GrainOf(int ports) { return ports > 2 ? 256 : 65536; }

// The worst value of a series (first line of the largest), the lines above
// `limit` and the sum of their weights, in line order.
struct TSeriesSummary {
  double Worst = 0.0;
  std::size_t WorstLine = 0;
  double Weights = 0.0;
  std::vector<std::size_t> Failing;
};

TSeriesSummary Summarise(const std::vector<double>& series, double limit) {
  TSeriesSummary out;
  for (std::size_t k = 0; k < series.size(); ++k) {
    const double x = series[k];
    if (x > out.Worst) {
      out.Worst = x;
      out.WorstLine = k;
    }
    if (x > limit) {
      out.Weights += Weight(x, limit);
      out.Failing.push_back(k);
    }
  }
  return out;
}

// ------------------------------------------------------------ mending

TPortNetwork CopyOf(const TPortView& v) {
  TPortNetwork out;
  out.Ports = v.Ports;
  out.Hz.assign(v.Hz, v.Hz + v.Lines);
  out.References.assign(v.References, v.References + v.Ports);
  out.Elements.reserve(v.Elements.size());
  for (const Complex* e : v.Elements) out.Elements.emplace_back(e, e + v.Lines);
  return out;
}

// Reports of consecutive stretches merged in line order.
void Merge(TMendReport& into, const TMendReport& part) {
  into.ChangedLines += part.ChangedLines;
  // Strict > keeps the earlier stretch on a tie, matching Note's rule of keeping the first line.
  if (part.LargestChange > into.LargestChange) {
    into.LargestChange = part.LargestChange;
    into.LargestLine = part.LargestLine;
  }
}

void Note(TMendReport& report, std::size_t line, double change) {
  if (change > report.LargestChange) {
    report.LargestChange = change;
    report.LargestLine = line;
  }
}

}  // namespace

// ------------------------------------------------------------- metrics

double SigmaMaxAt(const TPortView& network, std::size_t line) { return TSigma(network.Ports)(network, line); }

TPassivity PassivityOf(const TPortView& v) {
  TPassivity out;
  const std::size_t lines = v.Lines;
  out.SigmaMax.resize(lines);
  // Each stretch builds its own TSigma, because it holds scratch matrices that each call
  // overwrites.
  ForStretches(lines, GrainOf(v.Ports), [&](std::size_t begin, std::size_t end) {
    TSigma sigma(v.Ports);
    for (std::size_t k = begin; k < end; ++k) out.SigmaMax[k] = sigma(v, k);
  });
  TSeriesSummary s = Summarise(out.SigmaMax, kPassivityLimit);
  out.Metric = MetricOf(lines, s.Weights);
  out.WorstSigma = s.Worst;
  out.WorstLine = s.WorstLine;
  out.WorstHz = lines ? v.Hz[s.WorstLine] : 0.0;
  out.Failing = std::move(s.Failing);
  return out;
}

TReciprocity ReciprocityOf(const TPortView& v) {
  TReciprocity out;
  const int n = v.Ports;
  // Fewer than two ports have no pair to compare, so the result stays not Defined.
  if (n < 2) return out;
  out.Defined = true;
  const std::size_t lines = v.Lines;
  out.Error.resize(lines);
  // Σ over i ≠ j is twice the sum over the pairs i < j.
  const double scale = 2.0 / (static_cast<double>(n) * (n - 1));
  ForStretches(lines, GrainOf(n), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      double sum = 0.0;
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) sum += std::abs(v.At(k, i, j) - v.At(k, j, i));
      // The scale makes this the mean over the n(n−1) ordered pairs. For two ports it is |S12 −
      // S21|; for three ports it is the pair sum divided by 3.
      const double e = sum * scale;
      out.Error[k] = std::isfinite(e) ? e : kInf;
    }
  });
  TSeriesSummary s = Summarise(out.Error, kReciprocityLimit);
  out.Metric = MetricOf(lines, s.Weights);
  out.WorstError = s.Worst;
  out.WorstLine = s.WorstLine;
  out.Failing = std::move(s.Failing);
  return out;
}

TCausality CausalityOf(const TPortView& v) {
  TCausality out;
  const std::size_t elements = v.Elements.size();
  out.PerElement.assign(elements, 100.0);
  // Each three consecutive samples give one turn, so L lines give L − 2 turns, and the blocks
  // cover turns, not lines.
  const std::size_t turns = v.Lines >= 3 ? v.Lines - 2 : 0;
  const std::size_t blocks = (turns + kBlock - 1) / kBlock;
  // Per element and block: the sum of the positive turns and of |R_k|.
  std::vector<double> positive(elements * blocks), total(elements * blocks);
  // The stretch count follows the total number of turns. ForEachStretch then hands out ranges of
  // element-block items, where item b is element b / blocks and block b % blocks.
  const std::size_t parts = StretchesOf(turns * elements, 65536);
  ForEachStretch(elements * blocks, parts, [&](std::size_t begin, std::size_t end) {
    for (std::size_t b = begin; b < end; ++b) {
      const Complex* s = v.Elements[b / blocks];
      const std::size_t first = (b % blocks) * kBlock, last = std::min(first + kBlock, turns);
      double pos = 0.0, all = 0.0;
      // Turn k uses samples k, k + 1 and k + 2. Seeding the step from the block's own first
      // samples lets each block run alone, and puts each turn in exactly one block.
      Complex step = s[first + 1] - s[first];
      for (std::size_t k = first; k < last; ++k) {
        const Complex next = s[k + 2] - s[k + 1];
        // r is the cross product of the two steps, positive when the curve turns clockwise: a step
        // of 1 followed by a step of −j gives r = 1.
        const double r = next.real() * step.imag() - next.imag() * step.real();
        pos += r > 0.0 ? r : 0.0;
        all += std::abs(r);
        step = next;
      }
      positive[b] = pos;
      total[b] = all;
    }
  });
  // The blocks are added in a fixed order per element, so the sum is the same for any number of
  // threads.
  for (std::size_t e = 0; e < elements; ++e) {
    double pos = 0.0, all = 0.0;
    for (std::size_t b = 0; b < blocks; ++b) {
      pos += positive[e * blocks + b];
      all += total[e * blocks + b];
    }
    // Non-finite sums give 0 %; an element whose steps never turn (every r = 0) keeps 100 %.
    double metric = 100.0;
    if (!std::isfinite(pos) || !std::isfinite(all))
      metric = 0.0;
    else if (all > 0.0)
      metric = pos / all * 100.0;
    out.PerElement[e] = metric;
  }
  // An element too short to turn still holds its samples to account.
  if (turns == 0)
    for (std::size_t e = 0; e < elements; ++e)
      for (std::size_t k = 0; k < v.Lines; ++k)
        if (!Finite(v.Elements[e][k])) out.PerElement[e] = 0.0;
  if (elements > 0) {
    // min_element takes the first of equal lowest values, and its index i·N + j gives the row and
    // column.
    const auto worst = std::min_element(out.PerElement.begin(), out.PerElement.end());
    const int e = static_cast<int>(worst - out.PerElement.begin());
    out.Metric = *worst;
    out.WorstRow = e / v.Ports;
    out.WorstColumn = e % v.Ports;
  }
  return out;
}

TQuality QualityOf(const TPortView& network) {
  return {PassivityOf(network), ReciprocityOf(network), CausalityOf(network)};
}

// --------------------------------------------------------------- grades

TQualityGrade PassivityGrade(double metric) { return Grade(metric, 99.9, 99.0, 80.0); }
TQualityGrade ReciprocityGrade(double metric) { return Grade(metric, 99.9, 99.0, 80.0); }
TQualityGrade CausalityGrade(double metric) { return Grade(metric, 80.0, 50.0, 20.0); }

const char* GradeText(TQualityGrade grade) {
  switch (grade) {
    case TQualityGrade::Good:
      return Tr("хорошо");
    case TQualityGrade::Acceptable:
      return Tr("приемлемо");
    case TQualityGrade::Inconclusive:
      return Tr("неопределённо");
    case TQualityGrade::Poor:
      break;
  }
  return Tr("плохо");
}

// -------------------------------------------------------------- mending

TMended MakePassive(const TPortView& v) {
  TMended out{CopyOf(v), {}};
  const int n = v.Ports;
  const std::size_t lines = v.Lines;
  const std::size_t parts = StretchesOf(lines, GrainOf(n));
  std::vector<TMendReport> reports(parts);
  ForEachStretch(parts, parts, [&](std::size_t p0, std::size_t p1) {
    for (std::size_t p = p0; p < p1; ++p) {
      TSigma sigma(n);
      Eigen::MatrixXcd s(n, n);
      Eigen::JacobiSVD<Eigen::MatrixXcd> svd(n, n, Eigen::ComputeFullU | Eigen::ComputeFullV);
      TMendReport& report = reports[p];
      for (std::size_t k = lines * p / parts; k < lines * (p + 1) / parts; ++k) {
        const double top = sigma(v, k);
        // Skips lines at or below 1, lines where σmax is NaN, and ∞ from non-finite samples, whose
        // decomposition would not be finite.
        if (!(top > 1.0) || top == kInf) continue;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) s(i, j) = v.At(k, i, j);
        svd.compute(s);
        // Singular values above 1 are cut to 1 while the singular vectors are kept, so σmax
        // becomes 1. The report holds the largest element change.
        const Eigen::VectorXd clipped = svd.singularValues().cwiseMin(1.0);
        const Eigen::MatrixXcd mended = svd.matrixU() * clipped.asDiagonal() * svd.matrixV().adjoint();
        double change = 0.0;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            change = std::max(change, std::abs(mended(i, j) - s(i, j)));
            out.Network.At(k, i, j) = mended(i, j);
          }
        ++report.ChangedLines;
        Note(report, k, change);
      }
    }
  });
  for (const TMendReport& r : reports) Merge(out.Report, r);
  return out;
}

TMended MakeReciprocal(const TPortView& v) {
  TMended out{CopyOf(v), {}};
  const int n = v.Ports;
  for (std::size_t k = 0; k < v.Lines; ++k) {
    bool changed = false;
    double change = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const Complex a = v.At(k, i, j), b = v.At(k, j, i);
        if (a == b) continue;
        const Complex mean = 0.5 * (a + b);
        out.Network.At(k, i, j) = mean;
        out.Network.At(k, j, i) = mean;
        // Each member moves by half the difference: S12 = 0.2 and S21 = 0.4 both become 0.3, a
        // change of 0.1.
        change = std::max({change, std::abs(mean - a), std::abs(mean - b)});
        changed = true;
      }
    if (changed) {
      ++out.Report.ChangedLines;
      Note(out.Report, k, change);
    }
  }
  return out;
}

TMended MakeCausal(const TPortView& v) {
  TMended out{CopyOf(v), {}};
  const std::vector<double>& hz = out.Network.Hz;
  TTimeOptions options;
  options.Mode = TTimeMode::BandPassImpulse;
  options.Window = {TWindowKind::Rectangular, 0.0};
  options.Pad = 1;
  const std::size_t samples = TransformSamples(hz, options);
  // With fewer than two lines or no transform size, the copy is returned unchanged with a fault
  // text; a generic text stands in when the bound fault is empty.
  if (v.Lines < 2 || samples == 0) {
    out.Report.Fault = v.Lines < 2 ? Tr("для преобразования во временную область нужны хотя бы две частоты")
                                   : TransformBoundFault(hz, options);
    if (out.Report.Fault.empty()) out.Report.Fault = Tr("частоты данных не годятся для преобразования");
    return out;
  }
  // The band-pass grid has the data's mean step; the period is 1/Δf.
  const double df = (hz.back() - hz.front()) / static_cast<double>(v.Lines - 1);
  // dt is the time step, with the samples spanning one period 1/Δf. For example, 201 lines from 1
  // to 3 GHz give Δf = 10 MHz, and 500 samples then give dt = 0.2 ns.
  const double dt = 1.0 / (static_cast<double>(samples) * df);
  const TGate gate{-0.5 * dt, 1.0 / df, {TWindowKind::Rectangular, 0.0}, false};
  std::vector<std::vector<Complex>> mended(v.Elements.size());
  for (std::size_t e = 0; e < v.Elements.size(); ++e) {
    TGatedSamples g = GateSamples(hz, out.Network.Elements[e], options, gate);
    if (!g.Fault.empty()) {
      out.Report.Fault = g.Fault;
      // One failing element restores the whole copy, so nothing is mended in part.
      out.Network = CopyOf(v);
      return out;
    }
    mended[e] = std::move(g.S);
  }
  for (std::size_t k = 0; k < v.Lines; ++k) {
    double change = 0.0;
    for (std::size_t e = 0; e < mended.size(); ++e) change = std::max(change, std::abs(mended[e][k] - v.Elements[e][k]));
    // A line changes only when some element moves by more than kCausalRounding, and then all its
    // elements are replaced together.
    if (!(change > kCausalRounding)) continue;
    for (std::size_t e = 0; e < mended.size(); ++e) out.Network.Elements[e][k] = mended[e][k];
    ++out.Report.ChangedLines;
    Note(out.Report, k, change);
  }
  return out;
}
