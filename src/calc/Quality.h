// Whether measured S-parameters describe a physical network: the passivity,
// reciprocity and causality metrics of a network of any port count, their
// grades, the per-line series behind them, and mending a network so that it
// is passive or reciprocal. Pure functions in double on the samples of
// calc/PortData.h (its conventions hold: ports 0 … N−1, element lists i·N + j,
// frequencies rising).
//
// Conventions, once for the whole family:
// - L is the number of lines (frequencies), n the number of ports. The three
//   quality metrics are percentages, 100 % for a network that is flawless.
// - Passivity. PM(f) = σmax(S(f)), the largest singular value of the n × n
//   matrix at a line (|S11| for a one-port; for two ports the closed form
//   λ = (p + r)/2 + √(((p − r)/2)² + |q|²) of SᴴS = [p q; q* r]; for more
//   ports the largest eigenvalue of SᴴS, which Eigen reduces to a real
//   tridiagonal matrix whose largest eigenvalue bisection finds to the last
//   bit), σmax = √λ. A line weighs PW = (PM − 1.00001)/0.1 where that is positive,
//   else 0; PQM = max(L − ΣPW, 0)/L · 100 %. A line fails when PW > 0.
// - Reciprocity. RM(f) = Σ over i ≠ j of |Sij − Sji| / (n(n − 1)), the mean
//   over the off-diagonal elements (|S12 − S21| for a two-port); a line weighs
//   RW = (RM − 1e-6)/0.1 where positive, else 0; RQM = max(L − ΣRW, 0)/L ·
//   100 %. A line fails when RW > 0. A one-port has no reciprocity at all:
//   its result says so (Defined false, no series, no metric, no grade) and
//   the network is judged on passivity and causality alone.
// - Causality, per element Sij: the steps V_k = S(f_{k+1}) − S(f_k) and the
//   turns R_k = Re(V_{k+1})·Im(V_k) − Im(V_{k+1})·Re(V_k), k = 0 … L − 3,
//   positive where the curve turns clockwise (as a delay's e^(−jωτ) does).
//   CQM_ij = Σ over R_k > 0 of R_k / Σ |R_k| · 100 %, and 100 % when every
//   R_k is 0. A turn next to a step of length 0 (two equal samples in a row)
//   has R_k = 0 and counts on neither side; so a constant element (a matched
//   port, an ideal attenuator) reads 100 %, and so does an element of fewer
//   than three lines, which has no turn at all. The first and the last line
//   have one step only and enter through the turn of their neighbour. A phase
//   step of more than half a turn between two lines reads as the opposite
//   turn: the metric needs lines closer than the element's fastest rotation.
//   CQM = the smallest CQM_ij (the first such element in list order).
// - Grades: passivity and reciprocity are good above 99.9 %, acceptable above
//   99 %, inconclusive above 80 %, else poor; causality good above 80 %,
//   acceptable above 50 %, inconclusive above 20 %, else poor.
// - Samples that are not finite: σmax and RM of their line read +∞ (the
//   line fails with an infinite weight, so the metric is 0 %), and an element
//   holding one has CQM_ij = 0 %.
// - A network without lines has nothing that fails: every metric is 100 %
//   and the series are empty (callers refuse such data before they ask).
// - Sums run over fixed blocks of lines in order, whatever the processor's
//   core count, so every result is the same on every machine; long networks
//   are shared among the cores (calc/Parallel.h).
//
// Mending gives a new network (same frequencies and references) and a report:
// - MakePassive: at each line where σmax > 1, S = U·min(Σ, 1)·Vᴴ from the
//   singular value decomposition S = U·Σ·Vᴴ (Eigen's JacobiSVD): every
//   singular value above 1 is clipped to 1, the rest kept. The result's σmax
//   is then 1 within rounding (a few units in the last place), so its
//   passivity metric reads 100 %. A line with σmax ≤ 1 is copied unchanged,
//   bit for bit, and so is a line with a sample that is not finite.
// - MakeReciprocal: Sij and Sji (i ≠ j) both become their mean; the diagonal
//   is untouched, and a pair already equal is copied bit for bit. A one-port
//   is returned unchanged.
// - MakeCausal: each element's band-pass impulse response (calc/TimeDomain.h:
//   rectangular window, no padding, a grid of unequal steps resampled and
//   the result interpolated back) has what lies before t = 0 zeroed (a
//   rectangular gate from half a sample before 0 to the end of the period) and
//   is transformed back. A line whose every sample moved by no more than
//   kCausalRounding (the round trip's own rounding) is copied unchanged, bit
//   for bit; the others take the new samples. A response lies on the
//   transform's grid: a delay between two of its samples spreads to both
//   sides of it, and so does any delay when the transform is longer than the
//   lines (a line count not made of the factors 2, 3, 5 and 7 is padded with
//   zeros), so a causal network is then changed too. A network the transform refuses (fewer than two lines, too
//   many samples) comes back unchanged with the reason in Fault.
// - The report counts the lines that changed and gives the largest change of
//   one sample, |S′ij − Sij|, with its line (0 and line 0 when nothing changed).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calc/PortData.h"

enum class TQualityGrade { Good, Acceptable, Inconclusive, Poor };

struct TPassivity {
  double Metric = 100.0;              // PQM, %
  std::vector<double> SigmaMax;       // PM per line
  double WorstSigma = 0.0;            // the largest σmax (0 without lines)
  std::size_t WorstLine = 0;          // its first line
  double WorstHz = 0.0;               // its frequency
  std::vector<std::size_t> Failing;   // lines with σmax > 1.00001, rising
};

struct TReciprocity {
  bool Defined = false;               // false for a one-port: nothing below
  double Metric = 100.0;              // RQM, %
  std::vector<double> Error;          // RM per line
  double WorstError = 0.0;            // the largest RM
  std::size_t WorstLine = 0;
  std::vector<std::size_t> Failing;   // lines with RM > 1e-6, rising
};

struct TCausality {
  double Metric = 100.0;              // CQM = the smallest CQM_ij, %
  std::vector<double> PerElement;     // CQM_ij, list i·n + j
  int WorstRow = 0, WorstColumn = 0;  // the element of the smallest (ports from 0)
};

struct TQuality {
  TPassivity Passivity;
  TReciprocity Reciprocity;
  TCausality Causality;
};

// σmax of S at one line, as PassivityOf takes it (+∞ with a sample that is not finite).
double SigmaMaxAt(const TPortView& network, std::size_t line);

TPassivity PassivityOf(const TPortView& network);
TReciprocity ReciprocityOf(const TPortView& network);
TCausality CausalityOf(const TPortView& network);
TQuality QualityOf(const TPortView& network);

// The thresholds of a line's weight and of the grades.
inline constexpr double kPassivityLimit = 1.00001;
inline constexpr double kReciprocityLimit = 1e-6;
inline constexpr double kWeightSpan = 0.1;

TQualityGrade PassivityGrade(double metric);
TQualityGrade ReciprocityGrade(double metric);
TQualityGrade CausalityGrade(double metric);
// A grade as the user reads it, in the current language: "хорошо", "приемлемо",
// "неопределённо", "плохо".
const char* GradeText(TQualityGrade grade);
// Good or acceptable.
inline bool AtLeastAcceptable(TQualityGrade grade) {
  return grade == TQualityGrade::Good || grade == TQualityGrade::Acceptable;
}

struct TMendReport {
  std::size_t ChangedLines = 0;
  double LargestChange = 0.0;         // the largest |S′ij − Sij|
  std::size_t LargestLine = 0;        // its first line
  std::string Fault;                  // MakeCausal: why nothing was done
};

struct TMended {
  TPortNetwork Network;
  TMendReport Report;
};

TMended MakePassive(const TPortView& network);
TMended MakeReciprocal(const TPortView& network);
inline constexpr double kCausalRounding = 1e-12;
TMended MakeCausal(const TPortView& network);
