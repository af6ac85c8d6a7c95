// Time domain: responses of synthetic lines whose answer is known, gating,
// windows and the resampling of grids that are not harmonic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "calc/TimeDomain.h"

namespace {
using Complex = std::complex<double>;

// Reflections ρ at round-trip delays τ (s): Σ ρ·e^(−j2πfτ). A 75 Ω load
// behind a lossless 50 Ω line of 1 ns, seen from a 50 Ω port, is ρ = 0.2 at
// τ = 2 ns.
struct TEchoes {
  std::vector<double> F;
  std::vector<Complex> S;
};
TEchoes Echoes(double f0, double f1, int n, std::vector<std::pair<double, double>> echoes) {
  TEchoes out;
  for (int i = 0; i < n; ++i) {
    const double f = f0 + (f1 - f0) * i / (n - 1);
    Complex s{};
    for (const auto& [rho, tau] : echoes) s += rho * std::exp(Complex(0, -2 * std::numbers::pi * f * tau));
    out.F.push_back(f);
    out.S.push_back(s);
  }
  return out;
}
TEchoes Line75(double f0, double f1, int n) { return Echoes(f0, f1, n, {{0.2, 2e-9}}); }

// Index of the largest value.
std::size_t Peak(const TTimeResponse& r) {
  return std::size_t(std::max_element(r.Value.begin(), r.Value.end()) - r.Value.begin());
}
// Index of the sample nearest to time t.
std::size_t At(const TTimeResponse& r, double t) {
  return std::size_t(std::lower_bound(r.Time.begin(), r.Time.end(), t - 1e-15) - r.Time.begin());
}

TEST(TimeDomain, LowPassStepOfA75OhmLoadSettlesAtRho02AndZ75) {
  const TEchoes line = Line75(0, 10e9, 1001);
  const TTimeResponse step = TimeResponse(line.F, line.S, {TTimeMode::LowPassStep});
  ASSERT_TRUE(step.Fault.empty()) << step.Fault;
  EXPECT_FALSE(step.Resampled);
  EXPECT_FALSE(step.DcExtrapolated);
  EXPECT_DOUBLE_EQ(step.FrequencyStep, 10e6);
  // 2·(1001 − 1) samples 50 ps apart, one period of 100 ns centred on 0.
  ASSERT_EQ(step.Time.size(), 2000u);
  EXPECT_NEAR(step.Time[1] - step.Time[0], 50e-12, 1e-18);
  EXPECT_NEAR(step.Time[1000], 0.0, 1e-18);
  // Before the load the line matches the port: ρ ≈ 0, Z ≈ 50 Ω.
  for (double t : {0.0, 0.5e-9, 1.5e-9}) {
    EXPECT_NEAR(step.Value[At(step, t)], 0.0, 1e-4) << t;
    EXPECT_NEAR(ImpedanceOf(step.Value[At(step, t)], 50), 50.0, 0.01) << t;
  }
  // Past the load (the step's rise is over a few samples around 2 ns).
  for (double t = 8e-9; t < 45e-9; t += 1e-9) {
    EXPECT_NEAR(step.Value[At(step, t)], 0.2, 2e-6) << t;
    EXPECT_NEAR(ImpedanceOf(step.Value[At(step, t)], 50), 75.0, 5e-4) << t;
  }
}

TEST(TimeDomain, LowPassImpulsePeaksAtTheRoundTripOfTheLine) {
  const TEchoes line = Line75(0, 10e9, 1001);
  for (int pad : {1, 4}) {
    const TTimeResponse impulse = TimeResponse(line.F, line.S, {TTimeMode::LowPassImpulse, {}, pad});
    ASSERT_TRUE(impulse.Fault.empty());
    const std::size_t p = Peak(impulse);
    const double dt = impulse.Time[1] - impulse.Time[0];
    EXPECT_NEAR(impulse.Time[p], 2e-9, 0.5 * dt) << pad;
    // 0.198 m to the load at a velocity factor of 0.66 (half the round trip).
    EXPECT_NEAR(DistanceOf(impulse.Time[p], true, 0.66), 0.198, DistanceOf(0.5 * dt, true, 0.66) + 0.0005);
    if (pad == 1) {
      // 2 ns is sample 40 of 50 ps: a reflection on a sample reads its own size.
      EXPECT_NEAR(impulse.Time[p], 2e-9, 1e-15);
      EXPECT_NEAR(impulse.Value[p], 0.2, 1e-12);
    } else {
      EXPECT_NEAR(impulse.Value[p], 0.2, 0.002);
    }
  }
  EXPECT_NEAR(DistanceOf(2e-9, true, 0.66), 0.5 * 2e-9 * 0.66 * 299792458.0, 1e-15);
  EXPECT_NEAR(DistanceOf(1e-9, false, 1.0), 0.299792458, 1e-12);
}

TEST(TimeDomain, StepAgreesWithScikitRf) {
  // scikit-rf 0.15.4: Network.step_response(window=('kaiser', 6), pad=0) of
  // the same line, DC–10 GHz, 1001 points. Its window (the upper half of a
  // 2N-point Kaiser) and its scaling (cumulative sum of irfft) are the ones
  // used here; its time axis stands one sample (50 ps) later, so the values
  // are compared sample by sample.
  const TEchoes line = Line75(0, 10e9, 1001);
  const TTimeResponse step = TimeResponse(line.F, line.S, {TTimeMode::LowPassStep});
  const struct {
    std::size_t Index;
    double Value;
  } skrf[] = {{1010, -3.135380014887766e-06}, {1030, -2.9119750776366864e-05}, {1039, 0.04994903062439592},
              {1040, 0.15005095584125588},    {1041, 0.1983154705753056},     {1060, 0.19999354453240337},
              {1200, 0.19999988493396947}};
  for (const auto& s : skrf) EXPECT_NEAR(step.Value[s.Index], s.Value, 1e-12) << s.Index;
}

TEST(TimeDomain, BandPassImpulsePeaksAtTwoNanoseconds) {
  const TEchoes line = Line75(1e9, 10e9, 1001);
  for (int pad : {1, 4}) {
    const TTimeResponse impulse = TimeResponse(line.F, line.S, {TTimeMode::BandPassImpulse, {}, pad});
    ASSERT_TRUE(impulse.Fault.empty());
    EXPECT_FALSE(impulse.Resampled);
    const std::size_t p = Peak(impulse);
    const double dt = impulse.Time[1] - impulse.Time[0];
    EXPECT_NEAR(impulse.Time[p], 2e-9, 0.5 * dt + 1e-15) << pad;
    // 2 ns falls between samples: the peak is somewhat lower than 0.2.
    EXPECT_GT(impulse.Value[p], 0.15) << pad;
    EXPECT_LE(impulse.Value[p], 0.2 + 1e-12) << pad;
    // Away from the echo the response is small (the window's side lobes).
    EXPECT_LT(impulse.Value[At(impulse, 10e-9)], 1e-3) << pad;
  }
}

TEST(TimeDomain, GridsThatAreNotHarmonicAreResampledAndSaySo) {
  struct Case {
    double F0, F1;
    int N;
    bool Resampled, Dc;
  } cases[] = {
      {0, 10e9, 1001, false, false},     // harmonic with DC
      {10e6, 10e9, 1000, false, true},   // harmonic, DC missing
      {30e6, 10e9, 998, true, true},     // harmonic from the third line: lines 1, 2 filled in
      {5e6, 10e9, 1001, true, true},     // half a step off the harmonics
      {1e9, 10e9, 901, true, true},      // a band far from DC
  };
  for (const Case& c : cases) {
    const TEchoes line = Line75(c.F0, c.F1, c.N);
    const TTimeResponse step = TimeResponse(line.F, line.S, {TTimeMode::LowPassStep});
    ASSERT_TRUE(step.Fault.empty()) << c.F0;
    EXPECT_EQ(step.Resampled, c.Resampled) << c.F0;
    EXPECT_EQ(step.DcExtrapolated, c.Dc) << c.F0;
    if (c.F0 < 100e6) {
      // Close to DC the extrapolated value is right and the step settles as before.
      EXPECT_NEAR(step.Value[At(step, 10e-9)], 0.2, 2e-3) << c.F0;
      const TTimeResponse impulse = TimeResponse(line.F, line.S, {TTimeMode::LowPassImpulse});
      EXPECT_NEAR(impulse.Time[Peak(impulse)], 2e-9, 0.5 * (impulse.Time[1] - impulse.Time[0]) + 1e-15) << c.F0;
    }
  }
  // An uneven band for band-pass: same count of lines, equal steps.
  TEchoes uneven = Line75(1e9, 10e9, 501);
  uneven.F[100] += 3e6;
  uneven.S[100] = 0.2 * std::exp(Complex(0, -2 * std::numbers::pi * uneven.F[100] * 2e-9));
  const TTimeResponse band = TimeResponse(uneven.F, uneven.S, {TTimeMode::BandPassImpulse});
  EXPECT_TRUE(band.Resampled);
  EXPECT_NEAR(band.Time[Peak(band)], 2e-9, band.Time[1] - band.Time[0]);
}

TEST(TimeDomain, BadInputGetsAFault) {
  const TEchoes line = Line75(0, 10e9, 11);
  std::vector<double> backwards = line.F;
  std::swap(backwards[3], backwards[4]);
  std::vector<Complex> nan = line.S;
  nan[2] = Complex(NAN, 0);
  EXPECT_FALSE(TimeResponse(backwards, line.S).Fault.empty());
  EXPECT_FALSE(TimeResponse(line.F, nan).Fault.empty());
  EXPECT_FALSE(TimeResponse({1e9}, {Complex(0.1)}).Fault.empty());
  EXPECT_FALSE(TimeResponse(line.F, line.S, {TTimeMode::LowPassStep, {}, 0}).Fault.empty());
  EXPECT_FALSE(TimeResponse(line.F, line.S, {TTimeMode::LowPassStep, {}, kMaxPad + 1}).Fault.empty());
  EXPECT_TRUE(TimeResponse(line.F, line.S).Time.empty() == false);
  EXPECT_FALSE(GateSamples(line.F, line.S, {}, {2e-9, 1e-9}).Fault.empty());
}

// |S| of the gated samples at the band's middle lines.
void ExpectFlatFirstEcho(const TEchoes& data, const TGatedSamples& gated, double lo, double hi) {
  ASSERT_TRUE(gated.Fault.empty()) << gated.Fault;
  ASSERT_EQ(gated.S.size(), data.F.size());
  for (std::size_t i = 0; i < data.F.size(); ++i) {
    if (data.F[i] < lo || data.F[i] > hi) continue;
    const Complex first = 0.2 * std::exp(Complex(0, -2 * std::numbers::pi * data.F[i] * 2e-9));
    EXPECT_NEAR(std::abs(gated.S[i]), 0.2, 0.004) << data.F[i];
    EXPECT_NEAR(std::abs(gated.S[i] - first), 0.0, 0.006) << data.F[i];
  }
}

TEST(TimeDomain, AGateKeepsTheFirstOfTwoReflections) {
  // Reflections at 2 ns and 6 ns; |S11| of both together swings 0.1 … 0.5.
  const TGate gate = GateFromCentre(2e-9, 2e-9);
  EXPECT_DOUBLE_EQ(gate.Start, 1e-9);
  EXPECT_DOUBLE_EQ(gate.Stop, 3e-9);
  const TEchoes lowPass = Echoes(0, 10e9, 1001, {{0.2, 2e-9}, {0.3, 6e-9}});
  double lo = 1, hi = 0;
  for (const Complex& s : lowPass.S) lo = std::min(lo, std::abs(s)), hi = std::max(hi, std::abs(s));
  EXPECT_NEAR(lo, 0.1, 0.01);
  EXPECT_NEAR(hi, 0.5, 0.01);
  ExpectFlatFirstEcho(lowPass, GateSamples(lowPass.F, lowPass.S, {TTimeMode::LowPassImpulse}, gate), 2e9, 8e9);
  // The step mode gates its impulse: the same result.
  ExpectFlatFirstEcho(lowPass, GateSamples(lowPass.F, lowPass.S, {TTimeMode::LowPassStep, {}, 4}, gate), 2e9, 8e9);
  // Band-pass keeps the grid of the band.
  const TEchoes band = Echoes(1e9, 10e9, 1001, {{0.2, 2e-9}, {0.3, 6e-9}});
  ExpectFlatFirstEcho(band, GateSamples(band.F, band.S, {TTimeMode::BandPassImpulse}, gate), 3e9, 8e9);
  // The gate round the second reflection keeps that one (0.3).
  const TGatedSamples second = GateSamples(band.F, band.S, {TTimeMode::BandPassImpulse}, GateFromCentre(6e-9, 2e-9));
  EXPECT_NEAR(std::abs(second.S[500]), 0.3, 0.006);
}

TEST(TimeDomain, ANotchGateRemovesOneOfTwoReflections) {
  // Reflections 0.2 at 2 ns and 0.3 at 6 ns: a notch over the second leaves the first.
  TGate notch = GateFromCentre(6e-9, 3e-9);
  notch.Notch = true;
  const TEchoes lowPass = Echoes(0, 10e9, 1001, {{0.2, 2e-9}, {0.3, 6e-9}});
  ExpectFlatFirstEcho(lowPass, GateSamples(lowPass.F, lowPass.S, {TTimeMode::LowPassImpulse}, notch), 2e9, 8e9);
  const TEchoes band = Echoes(1e9, 10e9, 1001, {{0.2, 2e-9}, {0.3, 6e-9}});
  ExpectFlatFirstEcho(band, GateSamples(band.F, band.S, {TTimeMode::BandPassImpulse}, notch), 3e9, 8e9);
  // A notch over the first leaves the second (0.3), the band-pass gate the same one removes.
  TGate first = GateFromCentre(2e-9, 3e-9);
  first.Notch = true;
  const TGatedSamples second = GateSamples(band.F, band.S, {TTimeMode::BandPassImpulse}, first);
  ASSERT_TRUE(second.Fault.empty()) << second.Fault;
  EXPECT_NEAR(std::abs(second.S[500]), 0.3, 0.006);
  // The notch and the band-pass gate over the same span weigh 1 together, whatever the
  // window: their gated samples add up to the data.
  for (const TWindow window : {TWindow{TWindowKind::Rectangular}, TWindow{TWindowKind::Hann}, TWindow{}}) {
    TGate pass = GateFromCentre(2e-9, 2.5e-9, window);  // round the first reflection
    TGate stop = pass;
    stop.Notch = true;
    const TGatedSamples a = GateSamples(lowPass.F, lowPass.S, {TTimeMode::LowPassImpulse}, pass);
    const TGatedSamples b = GateSamples(lowPass.F, lowPass.S, {TTimeMode::LowPassImpulse}, stop);
    ASSERT_EQ(a.S.size(), lowPass.S.size());
    ASSERT_EQ(b.S.size(), lowPass.S.size());
    for (std::size_t i = 1; i < lowPass.S.size(); i += 50)
      EXPECT_NEAR(std::abs(a.S[i] + b.S[i] - lowPass.S[i]), 0.0, 1e-9) << i;
    EXPECT_NEAR(std::abs(b.S[300] - lowPass.S[300]), 0.2, 0.01);  // the notch takes that one away
  }
  // Its weight: 1 outside, 1 − w inside, 0 at the centre.
  EXPECT_DOUBLE_EQ(GateWeight(notch, 1e-9), 1.0);
  EXPECT_DOUBLE_EQ(GateWeight(notch, 6e-9), 0.0);
  EXPECT_DOUBLE_EQ(GateWeight(GateFromCentre(6e-9, 3e-9), 6e-9), 1.0);
}

TEST(TimeDomain, Windows) {
  const double i0of6 = 67.23440697647797;  // I₀(6)
  const struct {
    TWindow Window;
    double Edge;  // w(±1)
    double Half;  // w(0.5)
  } cases[] = {
      {{TWindowKind::Rectangular}, 1.0, 1.0},
      {{TWindowKind::Hann}, 0.0, 0.5},
      {{TWindowKind::Hamming}, 0.08, 0.54},
      {{TWindowKind::Blackman}, 0.0, 0.34},
      {{TWindowKind::Kaiser, 6.0}, 1.0 / i0of6, 32.47123379 / i0of6}, // I₀(6·√0.75) = I₀(5.196…)
      {{TWindowKind::Kaiser, 0.0}, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(WindowValue(c.Window, 0.0), 1.0);
    EXPECT_NEAR(WindowValue(c.Window, 1.0), c.Edge, 1e-12);
    EXPECT_NEAR(WindowValue(c.Window, -1.0), c.Edge, 1e-12);
    EXPECT_NEAR(WindowValue(c.Window, 0.5), c.Half, 1e-6);
    EXPECT_EQ(WindowValue(c.Window, 1.5), 0.0);
    const auto back = ParseWindow(WindowName(c.Window));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind, c.Window.Kind);
  }
  EXPECT_EQ(ParseWindow("Kaiser:8.5")->Beta, 8.5);
  EXPECT_EQ(ParseWindow("HANN")->Kind, TWindowKind::Hann);
  EXPECT_EQ(ParseWindow("rectangular")->Kind, TWindowKind::Rectangular);
  for (const char* bad : {"", "gauss", "hann:3", "kaiser:", "kaiser:x", "kaiser:-1", "kaiser:nan", "kaiser:6x"})
    EXPECT_FALSE(ParseWindow(bad)) << bad;
  EXPECT_EQ(TTimeOptions{}.Window.Kind, TWindowKind::Kaiser);
  EXPECT_EQ(TTimeOptions{}.Window.Beta, 6.0);
  EXPECT_EQ(TTimeOptions{}.VelocityFactor, 0.66);
}

TEST(TimeDomain, TransformsBeyondTheBoundAreRefusedBeforeTheyStart) {
  // Two lines one float step apart at 16 MHz (as a data set holds them, in
  // MHz): the low-pass grid from DC would have 8.4 million lines.
  const std::vector<double> f = {double(15.9999981f) * 1e6, double(15.999999f) * 1e6};
  const std::vector<Complex> s = {Complex(0.1, 0.2), Complex(0.1, 0.21)};
  for (const int pad : {1, 64}) {
    for (const TTimeMode mode : {TTimeMode::LowPassStep, TTimeMode::LowPassImpulse}) {
      const TTimeResponse r = TimeResponse(f, s, {mode, {}, pad});
      EXPECT_TRUE(r.Time.empty() && r.Value.empty()) << pad;
      EXPECT_NE(r.Fault.find("4194304"), std::string::npos) << r.Fault;
      EXPECT_NE(r.Fault.find("полосовой режим"), std::string::npos) << r.Fault;
    }
    const TGatedSamples gated = GateSamples(f, s, {TTimeMode::LowPassStep, {}, pad}, {0.0, 1e-6});
    EXPECT_TRUE(gated.S.empty());
    EXPECT_NE(gated.Fault.find("полосовой режим"), std::string::npos) << gated.Fault;
    // Band-pass takes the two lines as they are.
    EXPECT_TRUE(TimeResponse(f, s, {TTimeMode::BandPassImpulse, {}, pad}).Fault.empty());
  }

  // 40 001 lines from DC: padding 64 would pass the bound; the message names
  // the largest padding that does not, and that padding works.
  const TEchoes wide = Line75(0, 40e9, 40001);
  const TTimeResponse padded = TimeResponse(wide.F, wide.S, {TTimeMode::LowPassImpulse, {}, 64});
  ASSERT_TRUE(padded.Time.empty());
  const std::size_t at = padded.Fault.find("до ×");
  ASSERT_NE(at, std::string::npos) << padded.Fault;
  const int fits = std::atoi(padded.Fault.c_str() + at + std::string("до ×").size());
  EXPECT_GT(fits, 1);
  EXPECT_LT(fits, 64);
  const TTimeResponse largest = TimeResponse(wide.F, wide.S, {TTimeMode::LowPassImpulse, {}, fits});
  EXPECT_TRUE(largest.Fault.empty()) << largest.Fault;
  EXPECT_LE(largest.Time.size(), std::size_t{1} << 22);
  EXPECT_FALSE(TimeResponse(wide.F, wide.S, {TTimeMode::LowPassImpulse, {}, fits + 1}).Fault.empty());

  // Band-pass of more lines than the bound, at any padding.
  std::vector<double> many(4'200'000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = 1e9 + double(i);
  const TTimeResponse band = TimeResponse(many, std::vector<Complex>(many.size(), Complex(0.5)),
                                          {TTimeMode::BandPassImpulse, {}, 1});
  EXPECT_NE(band.Fault.find("слишком много"), std::string::npos) << band.Fault;
}

TEST(TimeDomain, ProgressIsToldAndACancelStopsTheTransform) {
  struct TCase {
    const char* Name;
    double F0, F1;
    int Lines;
    TTimeMode Mode;
    int Pad;
  };
  const TCase cases[] = {
      {"two lines", 0, 1e9, 2, TTimeMode::LowPassStep, 1},
      {"1001 lines from DC", 0, 10e9, 1001, TTimeMode::LowPassImpulse, 1},
      {"20001 lines off the grid, padded", 5e6, 10e9, 20001, TTimeMode::LowPassStep, 16},
      {"band-pass, padded", 1e9, 2e9, 20001, TTimeMode::BandPassImpulse, 16},
      {"a crystal far from DC", 10.69e6, 10.71e6, 1601, TTimeMode::LowPassStep, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TEchoes line = Line75(c.F0, c.F1, c.Lines);
    const TTimeOptions options{c.Mode, {}, c.Pad};
    const TTimeResponse plain = TimeResponse(line.F, line.S, options);
    ASSERT_TRUE(plain.Fault.empty()) << plain.Fault;
    EXPECT_EQ(plain.Time.size(), TransformSamples(line.F, options));
    // Told from 0 to 1, never falling, often enough for a bar to move; the
    // response is the same bits as without anyone asking.
    std::vector<double> told;
    const TTimeResponse watched = TimeResponse(line.F, line.S, options, [&](double done) {
      told.push_back(done);
      return true;
    });
    EXPECT_FALSE(watched.Cancelled);
    EXPECT_TRUE(watched.Time == plain.Time && watched.Value == plain.Value);
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told.front(), 0.0);
    EXPECT_EQ(told.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.size(), 2 * plain.Time.size() / 32768);
    // A "stop" at the first, a middle and the last report: nothing comes
    // back, and the transform asks no more.
    for (const std::size_t stopAt : {std::size_t{0}, told.size() / 2, told.size() - 1}) {
      std::size_t asked = 0;
      const TTimeResponse stopped = TimeResponse(line.F, line.S, options, [&](double) { return asked++ < stopAt; });
      EXPECT_TRUE(stopped.Cancelled) << stopAt;
      EXPECT_TRUE(stopped.Time.empty() && stopped.Value.empty());
      EXPECT_EQ(stopped.Fault, TimeCancelFault());
      EXPECT_EQ(asked, stopAt + 1);
    }
  }
  // Transforms refused before any work have no length.
  const TEchoes line = Line75(0, 10e9, 1001);
  EXPECT_EQ(TransformSamples(line.F, {TTimeMode::LowPassStep, {}, 0}), 0u);
  EXPECT_EQ(TransformSamples({1e9}, {}), 0u);
  EXPECT_EQ(TransformSamples({double(15.9999981f) * 1e6, double(15.999999f) * 1e6}, {}), 0u);
}

TEST(TimeDomain, StepsAboveDcAndTheGridNote) {
  EXPECT_DOUBLE_EQ(StepsAboveDc(Line75(1e9, 10e9, 901).F), 100.0);
  EXPECT_DOUBLE_EQ(StepsAboveDc(Line75(0, 10e9, 1001).F), 0.0);
  EXPECT_DOUBLE_EQ(StepsAboveDc(Line75(30e6, 10e9, 998).F), 3.0);
  EXPECT_EQ(StepsAboveDc({1e9}), 0.0);
  TTimeResponse r;
  EXPECT_EQ(ResponseNote(r), "");
  r.Resampled = true;
  EXPECT_EQ(ResponseNote(r), "; пересчитано на сетку");
  r.DcExtrapolated = true;
  EXPECT_EQ(ResponseNote(r), "; пересчитано на сетку; значение при 0 Гц экстраполировано");
}

TEST(TimeDomain, ImpedanceAndLengths) {
  EXPECT_DOUBLE_EQ(ImpedanceOf(0.2, 50), 75.0);
  EXPECT_NEAR(ImpedanceOf(-1.0 / 3.0, 50), 25.0, 1e-12);
  EXPECT_DOUBLE_EQ(ImpedanceOf(0.0, 75), 75.0);
  EXPECT_TRUE(std::isnan(ImpedanceOf(1.0, 50)));
  EXPECT_TRUE(std::isnan(ImpedanceOf(NAN, 50)));
  EXPECT_EQ(FastLength(2000, true), 2000u);
  EXPECT_EQ(FastLength(2002, true), 2016u);
  EXPECT_EQ(FastLength(1001, false), 1008u);
  EXPECT_EQ(FastLength(1, false), 1u);
}

}  // namespace
