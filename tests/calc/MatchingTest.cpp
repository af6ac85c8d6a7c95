#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "calc/Cascade.h"
#include "calc/Matching.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Complex kJ{0.0, 1.0};

using Kind = TElementKind;
using Place = TPlacement;

// Z looking into an L-section on its load, walked element by element from the
// load with the elements' values (nH, pF): series impedances add, shunt
// admittances add. Independent of the chain matrices.
Complex WalkedImpedance(const TLSection& section, Complex zLoad, double hz) {
  const double w = 2.0 * kPi * hz;
  Complex z = zLoad;
  for (auto e = section.Elements.rbegin(); e != section.Elements.rend(); ++e) {
    const Complex ze = e->Kind == Kind::Inductor ? kJ * (w * e->Value * 1e-9) : 1.0 / (kJ * (w * e->Value * 1e-12));
    z = e->Placement == Place::Series ? z + ze : 1.0 / (1.0 / z + 1.0 / ze);
  }
  return z;
}

Complex Gamma(Complex z, double r0) { return (z - r0) / (z + r0); }

}  // namespace

// A textbook load, ZL = 100 − j50 Ω to 50 Ω at 1 GHz, worked by hand:
// GL = 100/12500 = 0.008 S, BL = 0.004 S, G0 = 0.02 S; RL > R0, so only the
// two series–shunt sections: b = ±√(0.008·0.012) = ±0.004·√6,
// shunt B = b − 0.004, series X = b·50/0.008 = ±25·√6 Ω. (Scaled from the
// usual 200 − j100 Ω to 100 Ω at 500 MHz example: 0.92 pF with 9.75 nH, and
// 11.5 nH with 2.60 pF.)
TEST(Matching, LSectionsOfATextbookLoad) {
  const double f = 1e9, w = 2.0 * kPi * f;
  const Complex zl(100.0, -50.0);
  const TLSectionResult r = LSections(zl, 50.0, f);
  ASSERT_TRUE(r.Reason.empty()) << r.Reason;
  EXPECT_TRUE(r.OnlyTwo);
  EXPECT_FALSE(r.Note.empty());
  ASSERT_EQ(r.Solutions.size(), 2u);
  const double s6 = std::sqrt(6.0);
  struct Want {
    Kind series, shunt;
    double seriesValue, shuntValue, printedSeries, printedShunt;
  } want[] = {
      {Kind::Inductor, Kind::Capacitor, 25.0 * s6 / w * 1e9, (0.004 * s6 - 0.004) / w * 1e12, 9.75, 0.92},
      {Kind::Capacitor, Kind::Inductor, 1.0 / (w * 25.0 * s6) * 1e12, 1.0 / (w * (0.004 * s6 + 0.004)) * 1e9, 2.60,
       11.5},
  };
  for (int k = 0; k < 2; ++k) {
    const TLSection& s = r.Solutions[k];
    EXPECT_EQ(s.Topology, TLTopology::SeriesShunt);
    ASSERT_EQ(s.Elements.size(), 2u);
    EXPECT_EQ(s.Elements[0].Placement, Place::Series);
    EXPECT_EQ(s.Elements[0].Kind, want[k].series);
    EXPECT_NEAR(s.Elements[0].Value, want[k].seriesValue, 1e-12 * want[k].seriesValue);
    EXPECT_NEAR(s.Elements[0].Value, want[k].printedSeries, 0.005 * want[k].printedSeries);
    EXPECT_EQ(s.Elements[1].Placement, Place::Shunt);
    EXPECT_EQ(s.Elements[1].Kind, want[k].shunt);
    EXPECT_NEAR(s.Elements[1].Value, want[k].shuntValue, 1e-12 * want[k].shuntValue);
    EXPECT_NEAR(s.Elements[1].Value, want[k].printedShunt, 0.005 * want[k].printedShunt);
  }
}

// Every solution of every kind of load matches it: |Γ| < 1e-12 through the
// chain matrices and walked by hand, with the number of solutions and the
// flags each region of the chart gives.
TEST(Matching, EveryLSectionMatchesItsLoad) {
  struct Case {
    Complex z;
    std::size_t solutions;
    bool onlyTwo, seriesOnly, shuntOnly;
  } cases[] = {
      {{30.0, 40.0}, 4, false, false, false},    // outside both circles
      {{10.0, -80.0}, 4, false, false, false},
      {{100.0, -50.0}, 2, true, false, false},   // inside r = 1
      {{250.0, 0.0}, 2, true, false, false},
      {{20.0, -10.0}, 2, true, false, false},    // inside g = 1
      {{5.0, 0.0}, 2, true, false, false},
      // On r = 1 one series C does it (both shunt–series roots and one
      // series–shunt root are that element), besides one series–shunt pair;
      // on g = 1 likewise with a shunt C.
      {{50.0, 30.0}, 2, false, true, false},
      {{25.0, 25.0}, 2, false, false, true},
  };
  const double f = 2.4e9;
  for (const Case& c : cases) {
    const TLSectionResult r = LSections(c.z, 50.0, f);
    ASSERT_TRUE(r.Reason.empty()) << c.z;
    EXPECT_FALSE(r.Matched);
    EXPECT_EQ(r.Solutions.size(), c.solutions) << c.z;
    EXPECT_EQ(r.OnlyTwo, c.onlyTwo) << c.z;
    EXPECT_EQ(r.SeriesOnly, c.seriesOnly) << c.z;
    EXPECT_EQ(r.ShuntOnly, c.shuntOnly) << c.z;
    EXPECT_EQ(r.Note.empty(), !(c.onlyTwo || c.seriesOnly || c.shuntOnly)) << c.z;
    std::size_t single = 0;
    for (const TLSection& s : r.Solutions) {
      ASSERT_FALSE(s.Elements.empty());
      if (s.Elements.size() == 1) {
        ++single;
        EXPECT_EQ(s.Elements[0].Placement, c.seriesOnly ? Place::Series : Place::Shunt) << c.z;
      }
      for (const TReactiveElement& e : s.Elements) EXPECT_GT(e.Value, 0.0);
      const std::optional<Complex> g = MatchedGamma(LSectionChain(s), 50.0, f, c.z);
      ASSERT_TRUE(g);
      EXPECT_LT(std::abs(*g), 1e-12) << c.z;
      EXPECT_LT(std::abs(Gamma(WalkedImpedance(s, c.z, f), 50.0)), 1e-12) << c.z;
    }
    EXPECT_EQ(single, (c.seriesOnly || c.shuntOnly) ? 1u : 0u) << c.z;
  }
  // The same load given by its Γ.
  const TLSectionResult byGamma = LSectionsForGamma(Gamma({30.0, 40.0}, 50.0), 50.0, f);
  ASSERT_EQ(byGamma.Solutions.size(), 4u);
  for (const TLSection& s : byGamma.Solutions)
    EXPECT_LT(std::abs(*MatchedGamma(LSectionChain(s), 50.0, f, {30.0, 40.0})), 1e-12);

  // Nothing to do, and nothing that can be done.
  const TLSectionResult matched = LSections(50.0, 50.0, f);
  EXPECT_TRUE(matched.Matched);
  EXPECT_TRUE(matched.Solutions.empty());
  EXPECT_TRUE(matched.Reason.empty());
  for (const auto& [z, r0, hz] : {std::tuple<Complex, double, double>{{-10.0, 5.0}, 50.0, f},
                                  {{0.0, 50.0}, 50.0, f},
                                  {{NAN, 0.0}, 50.0, f},
                                  {{30.0, 40.0}, 0.0, f},
                                  {{30.0, 40.0}, 50.0, 0.0}}) {
    const TLSectionResult r = LSections(z, r0, hz);
    EXPECT_FALSE(r.Reason.empty()) << z << " " << r0 << " " << hz;
    EXPECT_TRUE(r.Solutions.empty());
  }
  EXPECT_FALSE(LSectionsForGamma(1.0, 50.0, f).Reason.empty());  // an open
}

// Single stubs: the textbook load ZL = 60 − j80 Ω on 50 Ω at 2 GHz gives the
// stub at 0.110 λ (short 0.095 λ: y there is 1 + j1.47) and at 0.260 λ (short
// 0.405 λ); an open stub is a quarter wave longer or shorter than the short
// one. Every solution matches.
TEST(Matching, SingleStubs) {
  const double f = 2e9;
  const Complex zl(60.0, -80.0);
  const TStubResult r = SingleStubs(zl, 50.0, f, 0.66);
  ASSERT_TRUE(r.Reason.empty());
  ASSERT_EQ(r.Solutions.size(), 4u);
  const double distance[] = {0.110, 0.260, 0.110, 0.260};
  const double length[] = {0.345, 0.155, 0.095, 0.405};
  const double mmPerWave = 0.66 * kSpeedOfLight / f * 1000.0;
  for (std::size_t k = 0; k < 4; ++k) {
    const TStubSolution& s = r.Solutions[k];
    EXPECT_EQ(s.Stub, k < 2 ? Kind::OpenStub : Kind::ShortStub);
    EXPECT_NEAR(s.Distance, distance[k], 0.001) << k;
    EXPECT_NEAR(s.Length, length[k], 0.001) << k;
    EXPECT_NEAR(s.DistanceMm, s.Distance * mmPerWave, 1e-12);
    EXPECT_NEAR(s.LengthMm, s.Length * mmPerWave, 1e-12);
    EXPECT_LT(std::abs(*MatchedGamma(StubChain(s, 50.0, f, 0.66), 50.0, f, zl)), 1e-12) << k;
  }
  // R = R0: one position from tan βd = −X/(2R0), the other a quarter wave out.
  for (const Complex z : {Complex(50.0, 30.0), Complex(50.0, -200.0), Complex(400.0, 0.0), Complex(3.0, 1.0)}) {
    const TStubResult d = SingleStubs(z, 50.0, f);
    ASSERT_EQ(d.Solutions.size(), 4u) << z;
    for (const TStubSolution& s : d.Solutions) {
      EXPECT_GE(s.Distance, 0.0);
      EXPECT_LT(s.Distance, 0.5);
      EXPECT_GE(s.Length, 0.0);
      EXPECT_LT(s.Length, 0.5);
      EXPECT_LT(std::abs(*MatchedGamma(StubChain(s, 50.0, f), 50.0, f, z)), 1e-12) << z;
    }
  }
  EXPECT_NEAR(SingleStubs({50.0, 30.0}, 50.0, f).Solutions[1].Distance, 0.25, 1e-15);
  EXPECT_TRUE(SingleStubs(50.0, 50.0, f).Matched);
  EXPECT_FALSE(SingleStubs(zl, 50.0, f, 1.5).Reason.empty());
  EXPECT_FALSE(SingleStubs({-1.0, 0.0}, 50.0, f).Reason.empty());
}

// Elements as two-ports, worked by hand at 50 Ω.
TEST(Matching, ElementsAsTwoPorts) {
  const double f0 = 1e9;
  const double quarterMetres = 0.5 * kSpeedOfLight / f0 / 4.0;  // a quarter wave at vf 0.5
  struct Case {
    const char* what;
    TChainElement element;
    double hz;
    Complex s11, s21;
  } cases[] = {
      {"series 50 Ω", TChainElement::Lumped(Kind::Resistor, Place::Series, 50.0), f0, 1.0 / 3.0, 2.0 / 3.0},
      {"shunt 50 Ω", TChainElement::Lumped(Kind::Resistor, Place::Shunt, 50.0), f0, -1.0 / 3.0, 2.0 / 3.0},
      {"matched 90° line", TChainElement::LineDegrees(Kind::Line, 50.0, 90.0, f0), f0, 0.0, -kJ},
      {"the same at 2 f0", TChainElement::LineDegrees(Kind::Line, 50.0, 90.0, f0), 2.0 * f0, 0.0, -1.0},
      {"quarter wave of 100 Ω", TChainElement::LineDegrees(Kind::Line, 100.0, 90.0, f0), f0, 0.6, -0.8 * kJ},
      {"quarter wave in metres", TChainElement::LineMetres(Kind::Line, 50.0, quarterMetres, 0.5), f0, 0.0, -kJ},
      {"3 dB/m over 1 m", TChainElement::LineMetres(Kind::Line, 50.0, 1.0, 1.0, 3.0), kSpeedOfLight, 0.0,
       std::pow(10.0, -3.0 / 20.0)},
      {"open λ/8 stub (B = 1/Z0)", TChainElement::LineDegrees(Kind::OpenStub, 50.0, 45.0, f0), f0,
       -kJ / (2.0 + kJ), 2.0 / (2.0 + kJ)},
      {"short λ/8 stub (B = −1/Z0)", TChainElement::LineDegrees(Kind::ShortStub, 50.0, 45.0, f0), f0,
       kJ / (2.0 - kJ), 2.0 / (2.0 - kJ)},
      {"short λ/4 stub (open circuit)", TChainElement::LineDegrees(Kind::ShortStub, 50.0, 90.0, f0), f0, 0.0, 1.0},
      {"series 7.957747 nH (j50 Ω at 1 GHz)", TChainElement::Lumped(Kind::Inductor, Place::Series, 50.0 / (2e9 * kPi) * 1e9),
       f0, kJ / (2.0 + kJ), 2.0 / (2.0 + kJ)},
      {"shunt 3.183099 pF (j0.02 S at 1 GHz)", TChainElement::Lumped(Kind::Capacitor, Place::Shunt, 0.02 / (2e9 * kPi) * 1e12),
       f0, -kJ / (2.0 + kJ), 2.0 / (2.0 + kJ)},
  };
  for (const Case& c : cases) {
    const TChainResult r = ChainS({c.element}, 50.0, {c.hz});
    ASSERT_TRUE(r) << c.what << ": " << r.Reason;
    ASSERT_EQ(r.Network.Ports, 2);
    EXPECT_LT(std::abs(r.Network.At(0, 0, 0) - c.s11), 1e-12) << c.what << " " << r.Network.At(0, 0, 0);
    EXPECT_LT(std::abs(r.Network.At(0, 1, 0) - c.s21), 1e-12) << c.what << " " << r.Network.At(0, 1, 0);
    EXPECT_LT(std::abs(r.Network.At(0, 0, 1) - c.s21), 1e-12) << c.what;  // reciprocal
  }
}

// A chain of reactive elements and lossless lines is lossless and reciprocal
// at every frequency; its matched response is the chain's S cascaded onto the
// load (Cascade.h); a series L and C at resonance are a through.
TEST(Matching, ChainsAndTheMatchedResponse) {
  const std::vector<TChainElement> chain{
      TChainElement::Lumped(Kind::Capacitor, Place::Series, 1.2),
      TChainElement::LineDegrees(Kind::Line, 75.0, 33.0, 1e9, 0.7),
      TChainElement::Lumped(Kind::Inductor, Place::Shunt, 6.8),
      TChainElement::LineDegrees(Kind::OpenStub, 35.0, 70.0, 1e9),
      TChainElement::LineMetres(Kind::ShortStub, 90.0, 0.02, 0.8),
  };
  std::vector<double> hz;
  std::vector<Complex> load;
  for (int i = 0; i < 40; ++i) {
    hz.push_back(0.1e9 + 0.1e9 * i);
    load.push_back(std::polar(0.3 + 0.01 * i, 0.2 * i));
  }
  const TChainResult s = ChainS(chain, 50.0, hz);
  ASSERT_TRUE(s) << s.Reason;
  ASSERT_EQ(s.Network.Lines(), hz.size());
  EXPECT_EQ(s.Network.References, std::vector<double>(2, 50.0));
  const TChainResult m = MatchedResponse(chain, 50.0, hz, load);
  ASSERT_TRUE(m) << m.Reason;
  ASSERT_EQ(m.Network.Ports, 1);
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const Matrix2 si{s.Network.At(i, 0, 0), s.Network.At(i, 0, 1), s.Network.At(i, 1, 0), s.Network.At(i, 1, 1)};
    EXPECT_EQ(s.Network.Hz[i], hz[i]);
    EXPECT_NEAR(std::norm(si[0]) + std::norm(si[2]), 1.0, 1e-12) << hz[i];
    EXPECT_LT(std::abs(si[1] - si[2]), 1e-12) << hz[i];
    const std::optional<Matrix2> onLoad = CascadeS(si, Matrix2{load[i], 0.0, 0.0, 0.0});
    ASSERT_TRUE(onLoad);
    EXPECT_LT(std::abs(m.Network.At(i, 0, 0) - (*onLoad)[0]), 1e-12) << hz[i];
    EXPECT_EQ(m.Network.Hz[i], hz[i]);
  }
  // With loss the chain takes power.
  std::vector<TChainElement> lossy = chain;
  lossy[1].LossDbPerMetre = 2.0;
  const TChainResult l = ChainS(lossy, 50.0, {1e9});
  ASSERT_TRUE(l);
  EXPECT_LT(std::norm(l.Network.At(0, 0, 0)) + std::norm(l.Network.At(0, 1, 0)), 1.0 - 1e-4);

  const double fr = 1.0 / (2.0 * kPi * std::sqrt(10e-9 * 2e-12));
  const TChainResult through = ChainS({TChainElement::Lumped(Kind::Inductor, Place::Series, 10.0),
                                       TChainElement::Lumped(Kind::Capacitor, Place::Series, 2.0)},
                                      50.0, {fr});
  ASSERT_TRUE(through);
  EXPECT_LT(std::abs(through.Network.At(0, 1, 0) - 1.0), 1e-12);
}

// What cannot be computed says why, naming the element or the line.
TEST(Matching, ChainFaults) {
  auto with = [](auto change) {
    TChainElement e = TChainElement::LineDegrees(Kind::Line, 50.0, 90.0, 1e9);
    change(e);
    return std::vector<TChainElement>{TChainElement::Lumped(Kind::Resistor, Place::Series, 10.0), e};
  };
  const std::vector<TChainElement> bad[] = {
      {TChainElement::Lumped(Kind::Resistor, Place::Series, 10.0), TChainElement::Lumped(Kind::Inductor, Place::Series, 0.0)},
      {TChainElement::Lumped(Kind::Resistor, Place::Series, 10.0), TChainElement::Lumped(Kind::Capacitor, Place::Shunt, -1.0)},
      with([](TChainElement& e) { e.Z0 = 0.0; }),
      with([](TChainElement& e) { e.VelocityFactor = 1.5; }),
      with([](TChainElement& e) { e.Degrees = NAN; }),
      with([](TChainElement& e) { e.LossDbPerMetre = -1.0; }),
  };
  for (const auto& chain : bad) {
    const TChainResult r = ChainS(chain, 50.0, {1e9});
    EXPECT_FALSE(r);
    EXPECT_NE(r.Reason.find("элемент 2"), std::string::npos) << r.Reason;
    EXPECT_EQ(r.Network.Lines(), 0u);
  }
  const std::vector<TChainElement> good = with([](TChainElement&) {});
  EXPECT_NE(ChainS(good, 50.0, {1e9, 0.0}).Reason.find("2"), std::string::npos);
  EXPECT_FALSE(ChainS(good, 0.0, {1e9}));
  EXPECT_FALSE(MatchedResponse(good, 50.0, {1e9, 2e9}, {0.0}));
  // An open quarter-wave stub shorts the line: S21 = 0, still a two-port. A
  // short stub of no length is a short in shunt: no chain matrix, refused.
  const TChainResult shorted = ChainS({TChainElement::LineDegrees(Kind::OpenStub, 50.0, 90.0, 1e9)}, 50.0, {1e9});
  ASSERT_TRUE(shorted);
  EXPECT_LT(std::abs(shorted.Network.At(0, 1, 0)), 1e-12);
  EXPECT_FALSE(ChainS({TChainElement::LineMetres(Kind::ShortStub, 50.0, 0.0, 1.0)}, 50.0, {1e9}));
}
