// Matrices of networks of any port count: S, Z and Y, renormalisation,
// sub-networks, reordering and mixed mode. Worked values are derived by hand
// in the comments; the scikit-rf values come from fixtures/nport_skrf.txt,
// written by tests/calc/skrf_nport.py (scikit-rf 0.15.4, Debian's
// python3-scikit-rf).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "calc/Conversions.h"
#include "calc/NPort.h"
#include "calc/Renorm.h"

namespace {

using C = std::complex<double>;
const C j(0.0, 1.0);
constexpr double kEps = std::numeric_limits<double>::epsilon();

// A network of `ports` ports with the given rows of S per line (row-major).
TPortNetwork Network(int ports, const std::vector<std::vector<C>>& lines, std::vector<double> references) {
  TPortNetwork n(ports, lines.size(), 50.0);
  n.References = std::move(references);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    n.Hz[i] = 1e9 * static_cast<double>(i + 1);
    for (std::size_t k = 0; k < lines[i].size(); ++k) n.Elements[k][i] = lines[i][k];
  }
  return n;
}

// A random network, entries of about `size` (lossy, not reciprocal).
TPortNetwork Random(int ports, std::size_t lines, std::vector<double> references, unsigned seed, double size = 0.25) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> part(0.0, size);
  TPortNetwork n(ports, lines, 50.0);
  n.References = std::move(references);
  for (std::size_t i = 0; i < lines; ++i) n.Hz[i] = 1e6 * static_cast<double>(i + 1);
  for (auto& list : n.Elements)
    for (auto& e : list) e = {part(rng), part(rng)};
  return n;
}

// Largest |a − b| over the elements of line i, and the largest |b| there.
std::pair<double, double> LineDistance(const TPortNetwork& a, const TPortNetwork& b, std::size_t i) {
  double d = 0.0, size = 0.0;
  for (std::size_t k = 0; k < a.Elements.size(); ++k) {
    d = std::max(d, std::abs(a.Elements[k][i] - b.Elements[k][i]));
    size = std::max(size, std::abs(b.Elements[k][i]));
  }
  return {d, size};
}

// Every line of a agrees with b to `relative` of the line's largest element.
void ExpectClose(const TPortNetwork& a, const TPortNetwork& b, double relative, const std::string& what) {
  ASSERT_EQ(a.Ports, b.Ports) << what;
  ASSERT_EQ(a.Lines(), b.Lines()) << what;
  for (std::size_t i = 0; i < a.Lines(); ++i) {
    const auto [d, size] = LineDistance(a, b, i);
    EXPECT_LE(d, relative * std::max(size, 1e-300)) << what << ", line " << i;
  }
}

// ------------------------------------------------------------ scikit-rf

std::map<std::string, TPortNetwork> SkrfFixture() {
  std::ifstream in(std::string(KOLDRAN_SOURCE_DIR) + "/tests/calc/fixtures/nport_skrf.txt");
  EXPECT_TRUE(in.good());
  std::map<std::string, TPortNetwork> networks;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream header(text);
    std::string word, name;
    int ports = 0;
    std::size_t lines = 0;
    if (!(header >> word >> name >> ports >> lines) || word != "network") continue;
    TPortNetwork n(ports, lines, 0.0);
    for (double& r : n.References) header >> r;
    for (std::size_t i = 0; i < lines; ++i) {
      std::getline(in, text);
      std::istringstream row(text);
      for (auto& list : n.Elements) {
        double re = 0, im = 0;
        row >> re >> im;
        list[i] = {re, im};
      }
      EXPECT_TRUE(row) << name << " line " << i;
    }
    networks[name] = std::move(n);
  }
  return networks;
}

TEST(NPortSkrf, ConversionsRenormalisationAndMixedModeAgreeWithScikitRf) {
  auto f = SkrfFixture();
  ASSERT_EQ(f.size(), 7u);
  const TPortView s = f["s"].View();  // references 50, 75, 30, 110
  ExpectClose(SToZ(s).Network, f["z"], 1e-12, "Z");
  ExpectClose(SToY(s).Network, f["y"], 1e-12, "Y");
  const TPortResult renormed = Renormalize(s, f["renormalized"].References);
  ExpectClose(renormed.Network, f["renormalized"], 1e-12, "renormalised");
  EXPECT_EQ(renormed.Network.References, f["renormalized"].References);

  // scikit-rf pairs neighbours, P first; ports d1 d2 c1 c2 at 100 and 25 ohms.
  const TPortView se = f["se"].View();
  for (const auto& [name, pairs] : {std::pair{"mixed_neighbours", NeighbourPairs(4)},
                                    std::pair{"mixed_halves", HalvesPairs(4)}}) {
    const TPortResult mm = SingleToMixed(se, pairs);
    ASSERT_TRUE(mm) << mm.Reason;
    ExpectClose(mm.Network, f[name], 1e-12, name);
    EXPECT_EQ(mm.Network.References, (std::vector<double>{100.0, 100.0, 25.0, 25.0}));
    EXPECT_EQ(mm.Network.Hz, f["se"].Hz);
  }
}

// -------------------------------------- one and two ports, to the last bit

bool SameBits(C a, C b) {
  return std::bit_cast<std::uint64_t>(a.real()) == std::bit_cast<std::uint64_t>(b.real()) &&
         std::bit_cast<std::uint64_t>(a.imag()) == std::bit_cast<std::uint64_t>(b.imag());
}

// Random two-port lines, with the lines where a two-port function has no
// result: an open, a short, a matched thru, a shorted thru.
std::vector<Matrix2> TwoPortLines() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> part(-0.7, 0.7);
  std::vector<Matrix2> lines = {{1.0, 0.0, 0.0, 1.0}, {-1.0, 0.0, 0.0, -1.0}, {0.0, 1.0, 1.0, 0.0},
                                {0.0, -1.0, -1.0, 0.0}, {0.0, 0.0, 0.0, 0.0}};
  for (int i = 0; i < 400; ++i) {
    Matrix2 m;
    for (auto& z : m) z = {part(rng), part(rng)};
    lines.push_back(m);
  }
  return lines;
}

TEST(NPortSmall, OneAndTwoPortsEqualTheTwoPortFunctionsToTheLastBit) {
  const std::vector<Matrix2> lines = TwoPortLines();
  for (const double rg : {50.0, 75.0, 0.1, 1234.5}) {
    std::vector<std::vector<C>> two, one;
    for (const Matrix2& m : lines) {
      two.push_back({m[0], m[1], m[2], m[3]});
      one.push_back({m[0]});
    }
    const TPortNetwork s2 = Network(2, two, {rg, rg});
    const TPortNetwork s1 = Network(1, one, {rg});
    const TPortResult z2 = SToZ(s2.View()), y2 = SToY(s2.View()), z1 = SToZ(s1.View()), y1 = SToY(s1.View());
    std::vector<std::size_t> zSingular, ySingular, z1Singular, y1Singular;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Matrix2 z = SToZ2(lines[i], rg), y = SToY2(lines[i], rg);
      // Where a matrix has no inverse both give 0 (the two-port form's zero
      // may be −0).
      const bool noZ = ZSingular2(lines[i]), noY = YSingular2(lines[i]);
      for (int k = 0; k < 4; ++k) {
        const C zk = z2.Network.Elements[k][i], yk = y2.Network.Elements[k][i];
        EXPECT_TRUE(noZ ? zk == C(0.0) && z[k] == C(0.0) : SameBits(zk, z[k])) << "Z, rg " << rg << " line " << i;
        EXPECT_TRUE(noY ? yk == C(0.0) && y[k] == C(0.0) : SameBits(yk, y[k])) << "Y, rg " << rg << " line " << i;
      }
      EXPECT_TRUE(SameBits(z1.Network.Elements[0][i], SToZ1(lines[i][0], rg))) << "Z1, line " << i;
      EXPECT_TRUE(SameBits(y1.Network.Elements[0][i], SToY1(lines[i][0], rg))) << "Y1, line " << i;
      if (noZ) zSingular.push_back(i);
      if (noY) ySingular.push_back(i);
      if (lines[i][0] == C(1.0)) z1Singular.push_back(i);
      if (lines[i][0] == C(-1.0)) y1Singular.push_back(i);

      // Back: Z and Y to S where the two-port functions give a result.
      Matrix2 back;
      C back1;
      if (ZToS2(z, rg, back) && !ZSingular2(lines[i])) {
        const TPortNetwork zn = Network(2, {{z[0], z[1], z[2], z[3]}}, {rg, rg});
        const TPortResult s = ZToS(zn.View());
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(s.Network.Elements[k][0], back[k])) << "ZToS line " << i;
      }
      if (YToS2(y, rg, back) && !YSingular2(lines[i])) {
        const TPortNetwork yn = Network(2, {{y[0], y[1], y[2], y[3]}}, {rg, rg});
        const TPortResult s = YToS(yn.View());
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(SameBits(s.Network.Elements[k][0], back[k])) << "YToS line " << i;
      }
      const C z11 = SToZ1(lines[i][0], rg), y11 = SToY1(lines[i][0], rg);
      if (ZToS1(z11, rg, back1)) {
        EXPECT_TRUE(SameBits(ZToS(Network(1, {{z11}}, {rg}).View()).Network.Elements[0][0], back1)) << i;
      }
      if (YToS1(y11, rg, back1)) {
        EXPECT_TRUE(SameBits(YToS(Network(1, {{y11}}, {rg}).View()).Network.Elements[0][0], back1)) << i;
      }
    }
    EXPECT_EQ(z2.Singular, zSingular);
    EXPECT_EQ(y2.Singular, ySingular);
    EXPECT_EQ(z1.Singular, z1Singular);
    EXPECT_EQ(y1.Singular, y1Singular);
    // The open and the short, and both thrus, which have neither Z nor Y.
    EXPECT_EQ(zSingular, (std::vector<std::size_t>{0, 2, 3}));
    EXPECT_EQ(ySingular, (std::vector<std::size_t>{1, 2, 3}));
  }
}

// A two-port and an isolated third port with `own` on the diagonal (S 0,
// Z r3, Y 1/r3: matched at r3), so the 3-port goes through the factorisation
// while its first two ports are the two-port.
TPortNetwork WithIsolatedPort(const TPortNetwork& two, double r3, C own) {
  TPortNetwork three(3, two.Lines(), 0.0);
  three.Hz = two.Hz;
  three.References = {two.References[0], two.References[1], r3};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k)
      three.Elements[static_cast<std::size_t>(i * 3 + k)] = two.Elements[static_cast<std::size_t>(i * 2 + k)];
  three.Elements[8].assign(two.Lines(), own);
  return three;
}

TPortNetwork FirstTwoPorts(const TPortNetwork& three) {
  const TPortResult r = SubNetwork(three.View(), {0, 1});
  EXPECT_TRUE(r) << r.Reason;
  return r.Network;
}

// The largest difference over the lines, in units of the last place of the
// line's largest element.
double UlpOfLargest(const TPortNetwork& a, const TPortNetwork& b) {
  double worst = 0.0;
  for (std::size_t i = 0; i < a.Lines(); ++i) {
    const auto [d, size] = LineDistance(a, b, i);
    worst = std::max(worst, d / (size * kEps));
  }
  return worst;
}

// The factorisation agrees with the closed forms to 8 units in the last place
// of the line's largest element (4.3 seen) where the matrices are well
// conditioned, at one reference and at one per port (where the closed forms
// take √(R1·R2)); the isolated port keeps its own.
TEST(NPortSmall, FactorisationAgreesWithTheClosedForms) {
  for (const auto& refs : {std::vector<double>{50.0, 50.0}, std::vector<double>{25.0, 140.0}}) {
    const double r3 = 60.0;
    // |S_ij| ≤ ¼, so ‖S‖ ≤ ½ and every matrix inverted is well conditioned
    // (condition number at most 9).
    TPortNetwork s = Random(2, 5000, refs, 11, 0.25);
    for (auto& list : s.Elements)
      for (auto& e : list) e = std::abs(e) > 0.25 ? e * (0.25 / std::abs(e)) : e;
    const TPortNetwork z = SToZ(s.View()).Network, y = SToY(s.View()).Network;
    struct TCase {
      const char* Name;
      TPortResult (*F)(const TPortView&);
      const TPortNetwork& In;
      C Own;
      C Expected;  // the isolated port's own element of the result
    };
    const TCase cases[] = {{"SToZ", SToZ, s, 0.0, r3},        {"SToY", SToY, s, 0.0, 1.0 / r3},
                           {"ZToS", ZToS, z, r3, 0.0},        {"YToS", YToS, y, 1.0 / r3, 0.0},
                           {"ZToY", ZToY, z, r3, 1.0 / r3},   {"YToZ", YToZ, y, 1.0 / r3, r3}};
    for (const TCase& c : cases) {
      const TPortResult small = c.F(c.In.View()), big = c.F(WithIsolatedPort(c.In, r3, c.Own).View());
      ASSERT_TRUE(small.Singular.empty() && big.Singular.empty()) << c.Name;
      const double ulp = UlpOfLargest(FirstTwoPorts(big.Network), small.Network);
      EXPECT_LE(ulp, 8.0) << c.Name << " at " << refs[0] << ", " << refs[1];
      EXPECT_LE(std::abs(big.Network.At(7, 2, 2) - c.Expected), 4 * kEps * std::abs(c.Own + c.Expected)) << c.Name;
      EXPECT_EQ(big.Network.At(7, 2, 0), C(0.0)) << c.Name;
    }
  }
}

// ------------------------------------------------------ worked by hand

// A resistive splitter: three R0/3 resistors from the ports to a floating
// node, matched, S = ½ off the diagonal. Its currents always add up to 0, so
// it has no Z; Y is (3/R0)·(I − J/3): 0.04 S on the diagonal, −0.02 S off it
// at R0 = 50.
TEST(NPortHand, ResistiveSplitterHasYButNoZ) {
  const TPortNetwork s = Network(3, {{0.0, 0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.0}}, {50.0, 50.0, 50.0});
  const TPortResult z = SToZ(s.View());
  EXPECT_EQ(z.Singular, std::vector<std::size_t>{0});
  for (const auto& list : z.Network.Elements) EXPECT_EQ(list[0], C(0.0));
  const TPortResult y = SToY(s.View());
  ASSERT_TRUE(y.Singular.empty());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(y.Network.At(0, r, c) - (r == c ? 0.04 : -0.02)), 0.0, 1e-17);
  // Back to S from that Y.
  ExpectClose(YToS(y.Network.View()).Network, s, 4 * kEps, "splitter S from Y");
}

// A T of resistors 10, 20, 30 Ω from ports 1, 2, 3 to a node grounded through
// 40 Ω: Z_ij = 40 + δ_ij·R_i. Z → S → Z gives it back, and S → Y is Z⁻¹.
TEST(NPortHand, ResistorStarRoundTrips) {
  const TPortNetwork z = Network(3, {{50.0, 40.0, 40.0, 40.0, 60.0, 40.0, 40.0, 40.0, 70.0}}, {50.0, 75.0, 25.0});
  const TPortResult s = ZToS(z.View());
  ASSERT_TRUE(s.Singular.empty());
  // A resistive network is reciprocal in power waves at real references.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(s.Network.At(0, r, c) - s.Network.At(0, c, r)), 0.0, 1e-15);
  ExpectClose(SToZ(s.Network.View()).Network, z, 16 * kEps, "Z back");
  const TPortResult y = SToY(s.Network.View());
  const TPortResult zy = ZToY(z.View());
  ExpectClose(y.Network, zy.Network, 16 * kEps, "Y = Z⁻¹");
  ExpectClose(YToZ(zy.Network.View()).Network, z, 16 * kEps, "Z = Y⁻¹");
}

// Renormalisation by hand: a thru (no Z) from 50 Ω to 25 and 100 Ω is the
// step 25 → 100 Ω: S11 = (100 − 25)/125 = 0.6, S22 = −0.6, S21 = 2·√(25·100)/125
// = 0.8; a matched 3-port at 50 Ω seen at 25 Ω reflects (50 − 25)/75 = 1/3 at
// every port; an open stays an open.
TEST(NPortHand, RenormalisationOfAThruAMatchedNetworkAndAnOpen) {
  const TPortNetwork thru = Network(2, {{0.0, 1.0, 1.0, 0.0}}, {50.0, 50.0});
  const TPortResult step = Renormalize(thru.View(), {25.0, 100.0});
  ASSERT_TRUE(step.Singular.empty());
  const C expected[4] = {0.6, 0.8, 0.8, -0.6};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::abs(step.Network.Elements[k][0] - expected[k]), 0.0, 1e-15) << k;

  const TPortNetwork matched = Network(3, {std::vector<C>(9, 0.0)}, {50.0, 50.0, 50.0});
  const TPortResult at25 = Renormalize(matched.View(), 25.0);
  EXPECT_EQ(at25.Network.References, (std::vector<double>{25.0, 25.0, 25.0}));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(at25.Network.At(0, r, c) - (r == c ? 1.0 / 3.0 : 0.0)), 0.0, 1e-16);

  const TPortNetwork open = Network(3, {{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}}, {50.0, 50.0, 50.0});
  const TPortResult openRenormed = Renormalize(open.View(), {10.0, 20.0, 300.0});
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::abs(openRenormed.Network.At(0, r, c) - (r == c ? 1.0 : 0.0)), 0.0, 1e-15);
}

TEST(NPortRenorm, OnePortIsRenormGammaAndTheSameReferencesKeepSExactly) {
  const TPortNetwork s1 = Random(1, 100, {50.0}, 3, 0.5);
  const TPortResult r = Renormalize(s1.View(), 75.0);
  for (std::size_t i = 0; i < 100; ++i)
    EXPECT_TRUE(SameBits(r.Network.Elements[0][i], RenormGamma(s1.Elements[0][i], 50.0, 75.0))) << i;
  const TPortNetwork s4 = Random(4, 50, {50.0, 60.0, 70.0, 80.0}, 4);
  const TPortResult same = Renormalize(s4.View(), s4.References);
  EXPECT_EQ(same.Network.Elements, s4.Elements);
  // There and back, and the same as S → Z at the old references → S at the new.
  const std::vector<double> to = {20.0, 100.0, 45.0, 80.0};
  const TPortResult there = Renormalize(s4.View(), to);
  ExpectClose(Renormalize(there.Network.View(), s4.References).Network, s4, 32 * kEps, "there and back");
  TPortNetwork z = SToZ(s4.View()).Network;
  z.References = to;
  ExpectClose(ZToS(z.View()).Network, there.Network, 64 * kEps, "through Z");
}

// ------------------------------------------------ round trips, many lines

// Over a long 6-port (in several stretches on the cores), with lines whose
// Z or Y does not exist spread across them: the conversions come back, and
// exactly the singular lines are listed, wherever they fall.
TEST(NPortLines, RoundTripsAndSingularLinesOverALongNetwork) {
  const std::vector<double> refs = {50.0, 75.0, 30.0, 110.0, 50.0, 1.0};
  TPortNetwork s = Random(6, 20001, refs, 5);
  const std::vector<std::size_t> opens = {0, 17, 10000, 19999, 20000};
  for (const std::size_t i : opens)
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) s.At(i, r, c) = r == c ? 1.0 : 0.0;
  s.At(15000, 2, 3) = C(std::numeric_limits<double>::quiet_NaN(), 0.0);
  const TPortResult z = SToZ(s.View());
  std::vector<std::size_t> expected = opens;
  expected.insert(expected.begin() + 3, 15000);
  EXPECT_EQ(z.Singular, expected);
  for (const std::size_t i : expected)
    for (const auto& list : z.Network.Elements) EXPECT_EQ(list[i], C(0.0)) << i;
  EXPECT_EQ(SToY(s.View()).Singular, std::vector<std::size_t>{15000});

  EXPECT_EQ(z.Network.References, refs);
  auto listed = [&](std::size_t i) { return std::find(expected.begin(), expected.end(), i) != expected.end(); };
  const TPortResult fromZ = ZToS(z.Network.View());
  const TPortResult y = SToY(s.View());
  const TPortResult fromY = YToS(y.Network.View());
  const TPortResult yOfZ = ZToY(z.Network.View());
  for (std::size_t i = 0; i < s.Lines(); ++i) {
    if (listed(i)) continue;
    ASSERT_LE(LineDistance(fromZ.Network, s, i).first, 1e-13) << "S → Z → S, line " << i;
    ASSERT_LE(LineDistance(fromY.Network, s, i).first, 1e-13) << "S → Y → S, line " << i;
    const auto [d, size] = LineDistance(yOfZ.Network, y.Network, i);
    ASSERT_LE(d, 1e-12 * size) << "Z⁻¹ = Y, line " << i;
  }
}

// ------------------------------------------------ sub-networks and order

TEST(NPortPorts, SubNetworkKeepsTheChosenPortsInOrderAndReorderComesBack) {
  const TPortNetwork s = Random(4, 3, {50.0, 60.0, 70.0, 80.0}, 6);
  const TPortResult sub = SubNetwork(s.View(), {3, 1});
  ASSERT_TRUE(sub) << sub.Reason;
  EXPECT_EQ(sub.Network.References, (std::vector<double>{80.0, 60.0}));
  EXPECT_EQ(sub.Network.Hz, s.Hz);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sub.Network.At(i, 0, 0), s.At(i, 3, 3));
    EXPECT_EQ(sub.Network.At(i, 0, 1), s.At(i, 3, 1));
    EXPECT_EQ(sub.Network.At(i, 1, 0), s.At(i, 1, 3));
    EXPECT_EQ(sub.Network.At(i, 1, 1), s.At(i, 1, 1));
  }
  const std::vector<int> order = {2, 0, 3, 1}, inverse = {1, 3, 0, 2};
  const TPortResult moved = Reorder(s.View(), order);
  EXPECT_EQ(moved.Network.References, (std::vector<double>{70.0, 50.0, 80.0, 60.0}));
  EXPECT_EQ(moved.Network.At(1, 0, 3), s.At(1, 2, 1));
  EXPECT_EQ(Reorder(moved.Network.View(), inverse).Network.Elements, s.Elements);
}

// ------------------------------------------------------------ mixed mode

// Two lines 1 → 3 and 2 → 4 with transmissions T1, T2 and crosstalk X from
// 1 to 4 and from 2 to 3, pairs (1,2) → (3,4): Sdd21 = ½(S31 − S32 − S41 + S42)
// = ½(T1 + T2) − X, Scc21 = ½(T1 + T2) + X, Sdc21 = Scd21 = ½(T1 − T2).
TEST(NPortMixed, CoupledLinesWorkedByHand) {
  const C t1 = std::polar(0.9, -1.0), t2 = std::polar(0.8, -1.1), x = C(0.05, 0.02), r = C(0.1, -0.05);
  // Rows: S11 S12 S13 S14 / S21 … ; reciprocal.
  const TPortNetwork s = Network(4, {{r, 0.0, t1, x, 0.0, r, x, t2, t1, x, r, 0.0, x, t2, 0.0, r}},
                                 {50.0, 50.0, 50.0, 50.0});
  const TPortResult mm = SingleToMixed(s.View(), NeighbourPairs(4));
  ASSERT_TRUE(mm) << mm.Reason;
  const TPortNetwork& m = mm.Network;
  auto near = [](C a, C b) { return std::abs(a - b) < 1e-16; };
  EXPECT_TRUE(near(m.At(0, 1, 0), 0.5 * (t1 + t2) - x));  // Sdd21
  EXPECT_TRUE(near(m.At(0, 3, 2), 0.5 * (t1 + t2) + x));  // Scc21
  EXPECT_TRUE(near(m.At(0, 1, 2), 0.5 * (t1 - t2)));      // Sdc21
  EXPECT_TRUE(near(m.At(0, 3, 0), 0.5 * (t1 - t2)));      // Scd21
  EXPECT_TRUE(near(m.At(0, 0, 0), r));                    // Sdd11
  EXPECT_TRUE(near(m.At(0, 2, 0), 0.0));                  // Scd11
  EXPECT_EQ(MixedModeName(2, 1, 0), "Sdd21");
  EXPECT_EQ(MixedModeName(2, 3, 2), "Scc21");
  EXPECT_EQ(MixedModeName(2, 1, 2), "Sdc21");
  EXPECT_EQ(MixedModeName(2, 3, 0), "Scd21");
}

// The closed form for P1 = 1, N1 = 3, P2 = 2, N2 = 4 on a random 4-port, and
// se → mm → se on a random 8-port under an arbitrary pairing, at a reference
// per pair.
TEST(NPortMixed, ClosedFormOfTheHalvesPairingAndRoundTrip) {
  const TPortNetwork s = Random(4, 5, {50.0, 50.0, 50.0, 50.0}, 8);
  const TPortResult mm = SingleToMixed(s.View(), HalvesPairs(4));
  ASSERT_TRUE(mm) << mm.Reason;
  auto S = [&](std::size_t i, int r, int c) { return s.At(i, r - 1, c - 1); };
  for (std::size_t i = 0; i < 5; ++i) {
    const C sdd21 = 0.5 * (S(i, 2, 1) - S(i, 2, 3) - S(i, 4, 1) + S(i, 4, 3));
    const C scd12 = 0.5 * (S(i, 1, 2) - S(i, 1, 4) + S(i, 3, 2) - S(i, 3, 4));
    EXPECT_LE(std::abs(mm.Network.At(i, 1, 0) - sdd21), 2 * kEps);
    EXPECT_LE(std::abs(mm.Network.At(i, 2, 1) - scd12), 2 * kEps);
  }

  const std::vector<TPortPair> pairs = {{5, 2}, {0, 7}, {3, 1}, {6, 4}};
  const TPortNetwork s8 = Random(8, 1000, {20.0, 30.0, 50.0, 30.0, 40.0, 50.0, 40.0, 20.0}, 9);
  const TPortResult m8 = SingleToMixed(s8.View(), pairs);
  ASSERT_TRUE(m8) << m8.Reason;
  EXPECT_EQ(m8.Network.References, (std::vector<double>{100.0, 40.0, 60.0, 80.0, 25.0, 10.0, 15.0, 20.0}));
  const TPortResult back = MixedToSingle(m8.Network.View(), pairs);
  ASSERT_TRUE(back) << back.Reason;
  EXPECT_EQ(back.Network.References, s8.References);
  ExpectClose(back.Network, s8, 4 * kEps, "se → mm → se");
}

// ----------------------------------------------------------------- names

TEST(NPortNames, SingleEndedAndMixedModeNames) {
  EXPECT_EQ(SingleEndedName(2, 0), "S31");
  EXPECT_EQ(SingleEndedName(0, 0), "S11");
  EXPECT_EQ(SingleEndedName(11, 2), "S12,3");
  EXPECT_EQ(MixedModeName(2, 0, 0), "Sdd11");
  EXPECT_EQ(MixedModeName(2, 0, 3), "Sdc12");
  EXPECT_EQ(MixedModeName(12, 11, 2), "Sdd12,3");
  EXPECT_EQ(MixedModeName(12, 23, 12), "Scc12,1");
}

// ---------------------------------------------------------------- refusals

TEST(NPortRefusals, BadInputIsRefusedWithItsCause) {
  const TPortNetwork good = Random(4, 2, {50.0, 50.0, 75.0, 50.0}, 10);
  TPortView tooMany = good.View();
  tooMany.Ports = 65;
  TPortView none = good.View();
  none.Ports = 0;
  TPortView shortLists = good.View();
  shortLists.Elements.pop_back();
  TPortView nullList = good.View();
  nullList.Elements[3] = nullptr;
  const std::vector<double> zeroRef = {50.0, 0.0, 75.0, 50.0}, nanRef = {50.0, 50.0, NAN, 50.0};
  TPortView badRef = good.View();
  badRef.References = zeroRef.data();
  TPortView nanRefView = good.View();
  nanRefView.References = nanRef.data();
  const TPortNetwork odd = Random(3, 1, {50.0, 50.0, 50.0}, 1);
  const TPortNetwork mixed = SingleToMixed(Random(4, 1, {50, 50, 50, 50}, 2).View(), NeighbourPairs(4)).Network;
  TPortNetwork mixedOff = mixed;
  mixedOff.References[3] = 30.0;

  const std::vector<std::pair<TPortResult, std::string>> cases = {
      {SToZ(tooMany), "число портов 65: допустимо от 1 до 64."},
      {YToS(none), "число портов 0: допустимо от 1 до 64."},
      {SToY(shortLists), "данные неполны: у цепи из 4 портов должно быть 16 списков элементов."},
      {ZToS(nullList), "данные неполны: у цепи из 4 портов должно быть 16 списков элементов."},
      {SToZ(badRef), "опорное сопротивление порта 2 равно 0 Ом, а должно быть конечным и больше нуля."},
      {ZToY(nanRefView), "опорное сопротивление порта 3 равно nan Ом, а должно быть конечным и больше нуля."},
      {Renormalize(good.View(), {50.0, 50.0}), "опорных сопротивлений 2, а портов 4."},
      {Renormalize(good.View(), -5.0),
       "новое опорное сопротивление порта 1 равно -5 Ом, а должно быть конечным и больше нуля."},
      {Renormalize(good.View(), {50.0, 50.0, 50.0, INFINITY}),
       "новое опорное сопротивление порта 4 равно inf Ом, а должно быть конечным и больше нуля."},
      {SubNetwork(good.View(), {}), "не выбран ни один порт."},
      {SubNetwork(good.View(), {0, 4}), "порта 5 нет: у цепи 4 портов."},
      {SubNetwork(good.View(), {1, -1}), "порта 0 нет: у цепи 4 портов."},
      {SubNetwork(good.View(), {2, 2}), "порт 3 выбран дважды."},
      {Reorder(good.View(), {0, 1, 2}), "новый порядок называет 3 портов, а у цепи их 4."},
      {Reorder(good.View(), {0, 1, 1, 3}), "порт 2 выбран дважды."},
      {SingleToMixed(odd.View(), NeighbourPairs(3)), "смешанные параметры определены для четного числа портов, а их 3."},
      {SingleToMixed(good.View(), {{0, 1}}), "пар портов 1, а для 4 портов нужно 2."},
      {SingleToMixed(good.View(), {{0, 1}, {2, 4}}), "в паре 2 нет порта 5: у цепи 4 портов."},
      {SingleToMixed(good.View(), {{0, 1}, {1, 3}}), "порт 2 входит в пары дважды."},
      {SingleToMixed(good.View(), HalvesPairs(4)),
       "у пары 1 опорные сопротивления портов P (1) и N (3) разные: 50 и 75 Ом; сначала приведите их к одному."},
      {MixedToSingle(mixedOff.View(), NeighbourPairs(4)),
       "у пары 2 дифференциальное опорное сопротивление 100 Ом, а синфазное 30 Ом; нужно синфазное в 4 раза меньше."},
  };
  for (const auto& [result, reason] : cases) {
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Reason, reason);
    EXPECT_EQ(result.Network.Ports, 0);
  }
  // The neighbour pairing suits a network whose pairs share a reference.
  EXPECT_TRUE(SingleToMixed(Random(4, 1, {75, 75, 50, 50}, 3).View(), NeighbourPairs(4)));
  EXPECT_TRUE(MixedToSingle(mixed.View(), NeighbourPairs(4)));
}

}  // namespace
