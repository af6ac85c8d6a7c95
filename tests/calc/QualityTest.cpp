#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "calc/Quality.h"
#include "calc/TimeDomain.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// `lines` lines from 1 GHz up in 10 MHz steps, every sample `s(line, i, j)`.
template <class F>
TPortNetwork Network(int ports, std::size_t lines, F s) {
  TPortNetwork net(ports, lines, 50.0);
  for (std::size_t k = 0; k < lines; ++k) {
    net.Hz[k] = 1e9 + 1e7 * static_cast<double>(k);
    for (int i = 0; i < ports; ++i)
      for (int j = 0; j < ports; ++j) net.At(k, i, j) = s(k, i, j);
  }
  return net;
}

// A matched attenuator of `db` decibels: S12 = S21 = 10^(−dB/20).
TPortNetwork Attenuator(double db, std::size_t lines) {
  const double a = std::pow(10.0, -db / 20.0);
  return Network(2, lines, [a](std::size_t, int i, int j) { return i == j ? Complex{} : Complex{a}; });
}

// A matched lossless line of 1 ns, S21 = S12 = e^(∓jωτ); `reversed` turns its phase the wrong way.
TPortNetwork Line(std::size_t lines, bool reversed = false) {
  TPortNetwork net = Network(2, lines, [](std::size_t, int, int) { return Complex{}; });
  for (std::size_t k = 0; k < lines; ++k) {
    const double phase = 2 * kPi * net.Hz[k] * 1e-9;
    net.At(k, 0, 1) = net.At(k, 1, 0) = std::polar(1.0, reversed ? phase : -phase);
  }
  return net;
}

double SvdSigma(const TPortView& v, std::size_t line) {
  Eigen::MatrixXcd s(v.Ports, v.Ports);
  for (int i = 0; i < v.Ports; ++i)
    for (int j = 0; j < v.Ports; ++j) s(i, j) = v.At(line, i, j);
  return Eigen::JacobiSVD<Eigen::MatrixXcd>(s).singularValues()(0);
}

bool SameBits(const TPortNetwork& a, const TPortNetwork& b) {
  if (a.Elements.size() != b.Elements.size() || a.Hz != b.Hz || a.References != b.References) return false;
  for (std::size_t e = 0; e < a.Elements.size(); ++e)
    if (a.Elements[e].size() != b.Elements[e].size() ||
        std::memcmp(a.Elements[e].data(), b.Elements[e].data(), a.Elements[e].size() * sizeof(Complex)) != 0)
      return false;
  return true;
}

struct TReference {
  int Ports;
  std::vector<Complex> S;
  double Sigma, LongestColumn;
  bool Passive;
  double Reciprocity;
};

const TReference kScikitRf[] = {
#include "calc/fixtures/QualityReference.inc"
};

}  // namespace

// The closed forms of one and two ports and the eigenvalues of SᴴS for more
// agree with a full singular value decomposition on random lines of every size.
TEST(Quality, SigmaMaxAgreesWithTheDecomposition) {
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  for (int ports : {1, 2, 3, 5, 16}) {
    SCOPED_TRACE(ports);
    const double scale = 1.5 / std::sqrt(ports);
    const TPortNetwork net = Network(ports, 200, [&](std::size_t, int, int) {
      return Complex{normal(random) * scale, normal(random) * scale};
    });
    const TPortView v = net.View();
    const TPassivity p = PassivityOf(v);
    for (std::size_t k = 0; k < 200; ++k) {
      const double reference = SvdSigma(v, k);
      EXPECT_NEAR(p.SigmaMax[k], reference, 1e-14 * reference) << k;
      EXPECT_EQ(SigmaMaxAt(v, k), p.SigmaMax[k]);
    }
  }
}

// Per-line σmax, is_passive and the reciprocity error as scikit-rf finds
// them, on lines of two, three and four ports.
TEST(Quality, AgreesWithScikitRf) {
  for (const TReference& r : kScikitRf) {
    SCOPED_TRACE(testing::Message() << r.Ports << "-port, σmax " << r.Sigma);
    const TPortNetwork net = Network(r.Ports, 1, [&](std::size_t, int i, int j) { return r.S[i * r.Ports + j]; });
    const TQuality q = QualityOf(net.View());
    EXPECT_NEAR(q.Passivity.SigmaMax[0], r.Sigma, 1e-13);
    EXPECT_GE(q.Passivity.SigmaMax[0], r.LongestColumn - 1e-15);
    EXPECT_EQ(q.Passivity.SigmaMax[0] <= 1.0 + 1e-12, r.Passive);
    ASSERT_TRUE(q.Reciprocity.Defined);
    EXPECT_NEAR(q.Reciprocity.Error[0], r.Reciprocity, 1e-15);
  }
}

// A matched attenuator has σmax = 10^(−A/20) on every line, and it is
// passive, reciprocal and causal (a constant turns nowhere).
TEST(Quality, MatchedAttenuator) {
  for (double db : {0.5, 6.0, 40.0}) {
    const TQuality q = QualityOf(Attenuator(db, 50).View());
    for (double s : q.Passivity.SigmaMax) EXPECT_DOUBLE_EQ(s, std::pow(10.0, -db / 20.0));
    EXPECT_EQ(q.Passivity.Metric, 100.0);
    EXPECT_TRUE(q.Passivity.Failing.empty());
    EXPECT_EQ(q.Reciprocity.Metric, 100.0);
    EXPECT_EQ(q.Causality.Metric, 100.0);
  }
}

// A lossless line: σmax = 1 (within rounding), passive, and causal on every
// element; with its phase reversed it turns the wrong way all along.
TEST(Quality, LosslessLineAndItsReversedTwin) {
  const TQuality q = QualityOf(Line(101).View());
  for (double s : q.Passivity.SigmaMax) EXPECT_NEAR(s, 1.0, 4e-16);
  EXPECT_EQ(q.Passivity.Metric, 100.0);
  EXPECT_EQ(PassivityGrade(q.Passivity.Metric), TQualityGrade::Good);
  EXPECT_EQ(q.Causality.Metric, 100.0);

  const TCausality reversed = CausalityOf(Line(101, true).View());
  EXPECT_EQ(reversed.PerElement, (std::vector<double>{100.0, 0.0, 0.0, 100.0}));
  EXPECT_EQ(reversed.Metric, 0.0);
  EXPECT_EQ(reversed.WorstRow, 0);  // S12, the first of the two
  EXPECT_EQ(reversed.WorstColumn, 1);
  EXPECT_EQ(CausalityGrade(reversed.Metric), TQualityGrade::Poor);
}

// The turns by hand: 0 → 1 → 1 − j → 2 − j steps right, down, right: one
// clockwise turn (R = 1) and one counter-clockwise (R = −1), 50 %. A repeated
// sample makes a step of 0, and both turns beside it count nowhere: the
// clockwise turn across it is lost.
TEST(Quality, CausalityCountsTurnsByTheirCrossProduct) {
  struct TCase {
    std::vector<Complex> Samples;
    double Metric;
  } cases[] = {
      {{0.0, 1.0, {1, -1}, {2, -1}}, 50.0},
      {{0.0, 1.0, 1.0, {1, -1}, {2, -1}}, 0.0},
      {{0.0, 1.0, {1, -1}, {1, -3}}, 100.0},           // right, down, down: R = 1, 0
      {{0.0, 2.0, {2, -1}, {3, -1}}, 200.0 / 3.0},     // R = 2, −1
      {{0.0, 1.0}, 100.0},                             // no turn at all
      {{{0.3, 0.1}, {0.3, 0.1}, {0.3, 0.1}}, 100.0},   // no step at all
  };
  for (const TCase& c : cases) {
    const TPortNetwork net = Network(1, c.Samples.size(), [&](std::size_t k, int, int) { return c.Samples[k]; });
    EXPECT_DOUBLE_EQ(CausalityOf(net.View()).Metric, c.Metric) << c.Samples.size();
  }
}

// Turns are summed in blocks of lines: every turn counts once, the ones across
// a block's edge too (a random walk's result against a plain running sum).
TEST(Quality, CausalityOfALongWalkCountsEveryTurn) {
  std::mt19937 random(3);
  std::normal_distribution<double> normal;
  Complex at{};
  const TPortNetwork net = Network(1, 50000, [&](std::size_t, int, int) { return at += Complex{normal(random), normal(random)}; });
  const auto& s = net.Elements[0];
  double positive = 0, total = 0;
  for (std::size_t k = 0; k + 2 < s.size(); ++k) {
    const Complex v0 = s[k + 1] - s[k], v1 = s[k + 2] - s[k + 1];
    const double r = v1.real() * v0.imag() - v1.imag() * v0.real();
    positive += std::max(r, 0.0);
    total += std::abs(r);
  }
  EXPECT_NEAR(CausalityOf(net.View()).Metric, positive / total * 100.0, 1e-10);
}

// S21 = S12 + d: the error is |d| on its line, a line weighs (|d| − 1e-6)/0.1.
TEST(Quality, ReciprocityOfAKnownMismatch) {
  const double d = 0.05 + 1e-6;  // weight 0.5 on line 40
  const TPortNetwork net = Network(2, 100, [d](std::size_t k, int i, int j) {
    if (i == j) return Complex{0.1, 0.0};
    const Complex s12 = std::polar(0.7, -0.1 * static_cast<double>(k));
    return j == 0 && k == 40 ? s12 + Complex{0, d} : s12 + Complex{0, j == 0 ? 5e-7 : 0.0};
  });
  const TReciprocity r = ReciprocityOf(net.View());
  ASSERT_TRUE(r.Defined);
  EXPECT_NEAR(r.Error[40], d, 1e-15);
  EXPECT_NEAR(r.Error[3], 5e-7, 1e-15);  // below the limit: no weight
  EXPECT_EQ(r.Failing, std::vector<std::size_t>{40});
  EXPECT_EQ(r.WorstLine, 40u);
  EXPECT_NEAR(r.Metric, 99.5, 1e-9);
  EXPECT_EQ(ReciprocityGrade(r.Metric), TQualityGrade::Acceptable);
}

// A circulator (S21 = S32 = S13 = 1) is lossless and one-way: σmax = 1 and
// every pair differs by 1, so RM = 6/(3·2) = 1 and RQM = 0.
TEST(Quality, Circulator) {
  const TPortNetwork net = Network(3, 10, [](std::size_t, int i, int j) { return Complex{(i + 3 - j) % 3 == 1 ? 1.0 : 0.0}; });
  const TQuality q = QualityOf(net.View());
  EXPECT_EQ(q.Passivity.SigmaMax, std::vector<double>(10, 1.0));
  EXPECT_EQ(q.Reciprocity.Error, std::vector<double>(10, 1.0));
  EXPECT_EQ(q.Reciprocity.Metric, 0.0);
}

// An amplifier of 20 dB on lines 20 … 79 (0.5 elsewhere): σmax = 10 there,
// each of those lines weighs about 90, the metric is 0.
TEST(Quality, AmplifierFailsOnItsBand) {
  const TPortNetwork net = Network(2, 100, [](std::size_t k, int i, int j) {
    if (i != 1 || j != 0) return Complex{};
    return Complex{k >= 20 && k < 80 ? 10.0 : 0.5};
  });
  const TPassivity p = PassivityOf(net.View());
  EXPECT_EQ(p.Metric, 0.0);
  EXPECT_EQ(PassivityGrade(p.Metric), TQualityGrade::Poor);
  ASSERT_EQ(p.Failing.size(), 60u);
  EXPECT_EQ(p.Failing.front(), 20u);
  EXPECT_EQ(p.Failing.back(), 79u);
  EXPECT_EQ(p.WorstSigma, 10.0);
  EXPECT_EQ(p.WorstLine, 20u);
  EXPECT_EQ(p.WorstHz, 1.2e9);
}

// A one-port with |S11| = 1.01 on one line weighs 0.0999: the metric and its
// grade by the number of lines. A one-port has no reciprocity.
TEST(Quality, OnePortAboveUnityOnOneLine) {
  struct TCase {
    std::size_t Lines;
    double Metric;
    TQualityGrade Grade;
  } cases[] = {{1000, 99.99001, TQualityGrade::Good},
               {100, 99.9001, TQualityGrade::Good},
               {10, 99.001, TQualityGrade::Acceptable},
               {1, 90.01, TQualityGrade::Inconclusive}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lines);
    const TPortNetwork net = Network(1, c.Lines, [&](std::size_t k, int, int) {
      return k == c.Lines / 2 ? std::polar(1.01, 2.0) : Complex{0.5, 0.0};
    });
    const TQuality q = QualityOf(net.View());
    EXPECT_NEAR(q.Passivity.Metric, c.Metric, 1e-9);
    EXPECT_EQ(PassivityGrade(q.Passivity.Metric), c.Grade);
    EXPECT_EQ(q.Passivity.Failing, std::vector<std::size_t>{c.Lines / 2});
    EXPECT_NEAR(q.Passivity.WorstSigma, 1.01, 1e-15);
    EXPECT_FALSE(q.Reciprocity.Defined);
    EXPECT_TRUE(q.Reciprocity.Error.empty());
  }
}

// The bounds themselves belong to the grade below.
TEST(Quality, GradesAtTheirBounds) {
  struct TCase {
    TQualityGrade (*Grade)(double);
    double Metric;
    TQualityGrade Expected;
  } cases[] = {
      {PassivityGrade, 100.0, TQualityGrade::Good},         {PassivityGrade, 99.9, TQualityGrade::Acceptable},
      {PassivityGrade, 99.0, TQualityGrade::Inconclusive},  {PassivityGrade, 80.0, TQualityGrade::Poor},
      {ReciprocityGrade, 99.95, TQualityGrade::Good},       {ReciprocityGrade, 80.01, TQualityGrade::Inconclusive},
      {CausalityGrade, 80.01, TQualityGrade::Good},         {CausalityGrade, 80.0, TQualityGrade::Acceptable},
      {CausalityGrade, 50.0, TQualityGrade::Inconclusive},  {CausalityGrade, 20.0, TQualityGrade::Poor},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Grade(c.Metric), c.Expected) << c.Metric;
  EXPECT_STREQ(GradeText(TQualityGrade::Inconclusive), "неопределённо");
}

// A sample that is not finite fails its line outright.
TEST(Quality, NonFiniteSamplesFail) {
  for (int ports : {1, 2, 3}) {
    SCOPED_TRACE(ports);
    TPortNetwork net = Attenuator(6, 20);
    if (ports != 2) net = Network(ports, 20, [](std::size_t, int, int) { return Complex{0.1}; });
    net.At(7, ports - 1, 0) = Complex{std::nan(""), 0.0};
    const TQuality q = QualityOf(net.View());
    EXPECT_EQ(q.Passivity.SigmaMax[7], std::numeric_limits<double>::infinity());
    EXPECT_EQ(q.Passivity.Metric, 0.0);
    EXPECT_EQ(q.Causality.Metric, 0.0);
    EXPECT_EQ(q.Reciprocity.Metric, ports > 1 ? 0.0 : 100.0);
  }
}

TEST(Quality, NoLinesNothingFails) {
  const TQuality q = QualityOf(TPortNetwork(2, 0, 50.0).View());
  EXPECT_EQ(q.Passivity.Metric, 100.0);
  EXPECT_EQ(q.Reciprocity.Metric, 100.0);
  EXPECT_EQ(q.Causality.Metric, 100.0);
  EXPECT_TRUE(q.Passivity.SigmaMax.empty());
}

// A passive network comes back bit for bit, with nothing to report; so does
// a reciprocal one from MakeReciprocal.
TEST(Quality, MendingLeavesAGoodNetworkAlone) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> part(-0.3, 0.3);
  for (int ports : {1, 2, 4}) {
    const TPortNetwork net = Network(ports, 300, [&](std::size_t, int, int) { return Complex{part(random), part(random)}; });
    const TMended passive = MakePassive(net.View());
    EXPECT_TRUE(SameBits(passive.Network, net)) << ports;
    EXPECT_EQ(passive.Report.ChangedLines, 0u);
    EXPECT_EQ(passive.Report.LargestChange, 0.0);
  }
  const TPortNetwork line = Line(30);
  EXPECT_TRUE(SameBits(MakeReciprocal(line.View()).Network, line));
}

// Clipping: only singular values above 1 change. S = U·diag(3, 0.5)·Vᴴ
// becomes U·diag(1, 0.5)·Vᴴ; an amplifier's lines are mended, its other
// lines kept bit for bit.
TEST(Quality, MakePassiveClipsSingularValuesAboveOne) {
  const double c = std::cos(0.4), s = std::sin(0.4);
  Eigen::Matrix2cd u, w;
  u << c, -s, s, c;
  w << Complex{0, c}, Complex{0, s}, -s, c;
  const Eigen::Matrix2cd big = u * Eigen::Vector2cd(3.0, 0.5).asDiagonal() * w.adjoint();
  const TPortNetwork net = Network(2, 4, [&](std::size_t k, int i, int j) { return k == 2 ? big(i, j) : Complex{0.1 * (i + j)}; });
  const TMended m = MakePassive(net.View());
  EXPECT_EQ(m.Report.ChangedLines, 1u);
  EXPECT_EQ(m.Report.LargestLine, 2u);
  Eigen::Matrix2cd fixed;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) fixed(i, j) = m.Network.At(2, i, j);
  const Eigen::Vector2d sv = Eigen::JacobiSVD<Eigen::Matrix2cd>(fixed).singularValues();
  EXPECT_NEAR(sv(0), 1.0, 1e-15);
  EXPECT_NEAR(sv(1), 0.5, 1e-15);
  const Eigen::Matrix2cd expected = u * Eigen::Vector2cd(1.0, 0.5).asDiagonal() * w.adjoint();
  EXPECT_NEAR((fixed - expected).norm(), 0.0, 1e-14);
  EXPECT_NEAR(m.Report.LargestChange, (big - expected).cwiseAbs().maxCoeff(), 1e-14);
  for (std::size_t k : {0u, 1u, 3u})
    for (int e = 0; e < 4; ++e) EXPECT_EQ(m.Network.Elements[e][k], net.Elements[e][k]);

  const TPortNetwork amplifier = Network(2, 50, [](std::size_t k, int i, int j) {
    return i == 1 && j == 0 ? Complex{k < 25 ? 10.0 : 0.5, 0.0} : Complex{};
  });
  const TMended mended = MakePassive(amplifier.View());
  EXPECT_EQ(mended.Report.ChangedLines, 25u);
  EXPECT_NEAR(mended.Report.LargestChange, 9.0, 1e-14);
  const TPassivity after = PassivityOf(mended.Network.View());
  EXPECT_EQ(after.Metric, 100.0);
  EXPECT_LE(after.WorstSigma, 1.0 + 1e-15);
}

// MakeReciprocal: both off-diagonal elements take their mean, the diagonal stays.
TEST(Quality, MakeReciprocalTakesTheMean) {
  const TPortNetwork net = Network(3, 5, [](std::size_t k, int i, int j) {
    return Complex{0.1 * i + 0.01 * j, k == 3 && i == 2 && j == 0 ? 0.4 : 0.0};
  });
  const TMended m = MakeReciprocal(net.View());
  EXPECT_EQ(m.Report.ChangedLines, 5u);  // S12 ≠ S21 on every line
  EXPECT_EQ(m.Report.LargestLine, 3u);
  EXPECT_NEAR(m.Report.LargestChange, std::abs(Complex{0.18, 0.4} / 2.0), 1e-15);
  EXPECT_NEAR(std::abs(m.Network.At(3, 0, 2) - Complex(0.11, 0.2)), 0.0, 1e-16);
  EXPECT_EQ(m.Network.At(3, 2, 0), m.Network.At(3, 0, 2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Network.At(3, i, i), net.At(3, i, i));
  EXPECT_EQ(ReciprocityOf(m.Network.View()).Metric, 100.0);
  EXPECT_EQ(MakeReciprocal(Network(1, 3, [](std::size_t, int, int) { return Complex{2.0}; }).View()).Report.ChangedLines, 0u);
}

// MakeCausal zeroes the impulse response before t = 0. On 100 lines (a
// transform of 100 samples, no zeros added) and delays on its samples: a
// causal line comes back bit for bit, a reversed one vanishes, and an echo
// before t = 0 is taken off a causal reflection.
TEST(Quality, MakeCausalRemovesWhatComesBeforeTimeZero) {
  constexpr std::size_t kLines = 100;
  TTimeOptions options;
  options.Mode = TTimeMode::BandPassImpulse;
  options.Window = {TWindowKind::Rectangular, 0.0};
  const TPortNetwork shape = Line(kLines);
  const double dt = 1.0 / (static_cast<double>(TransformSamples(shape.Hz, options)) * 1e7);
  const auto delay = [&](double tau) {
    return [&, tau](std::size_t k) { return std::polar(1.0, -2 * kPi * shape.Hz[k] * tau); };
  };
  const auto causal = delay(10 * dt), early = delay(-7 * dt);

  const TPortNetwork line = Network(2, kLines, [&](std::size_t k, int i, int j) { return i == j ? Complex{} : causal(k); });
  const TMended kept = MakeCausal(line.View());
  EXPECT_TRUE(kept.Report.Fault.empty()) << kept.Report.Fault;
  EXPECT_EQ(kept.Report.ChangedLines, 0u);
  EXPECT_TRUE(SameBits(kept.Network, line));

  const TPortNetwork echo = Network(2, kLines, [&](std::size_t k, int i, int j) {
    return i == j ? 0.2 * causal(k) + 0.5 * early(k) : early(k);
  });
  const TMended mended = MakeCausal(echo.View());
  EXPECT_EQ(mended.Report.ChangedLines, kLines);
  EXPECT_NEAR(mended.Report.LargestChange, 1.0, 1e-12);  // S21 = early delay, gone
  double off = 0;
  for (std::size_t k = 0; k < kLines; ++k) {
    off = std::max(off, std::abs(mended.Network.At(k, 0, 0) - 0.2 * causal(k)));
    off = std::max(off, std::abs(mended.Network.At(k, 1, 0)));
  }
  EXPECT_LT(off, 1e-12);
  EXPECT_LT(CausalityOf(echo.View()).PerElement[0], 50.0);
  EXPECT_EQ(CausalityOf(mended.Network.View()).PerElement[0], 100.0);

  const TPortNetwork single = Line(1);
  const TMended refused = MakeCausal(single.View());
  EXPECT_FALSE(refused.Report.Fault.empty());
  EXPECT_TRUE(SameBits(refused.Network, single));
}
