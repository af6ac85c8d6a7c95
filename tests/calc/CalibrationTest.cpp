// Vector error correction: the kit's standards, one-port SOL, two-port SOLT,
// enhanced response and one-path correction. Two kinds of truth: scikit-rf
// 0.15.4 (tests/calc/skrf_calibration.py wrote the kit file and its results
// to tests/calc/fixtures once), and synthetic analysers made here — chosen
// error terms and devices, the raw sweeps the error model gives, and the
// correction required to give the device back.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "calc/CalKit.h"
#include "calc/Calibration.h"
#include "files/KitFile.h"
#include "text/Translate.h"

namespace {

using Complex = std::complex<double>;
using Samples = std::vector<Complex>;
const std::string kFixtures = std::string(KOLDRAN_SOURCE_DIR) + "/tests/calc/fixtures/";
const Complex j(0.0, 1.0);
constexpr double kPi = std::numbers::pi;

// ------------------------------------------------------------- fixtures

// The scikit-rf results: every line a name and its numbers.
class SkrfFixture {
 public:
  // Reads the fixture once per use. Blank lines and lines starting with '#' are skipped. The first
  // token of each line is the name, and every number after it is appended to values_[name]. A
  // repeated name therefore extends the same list rather than replacing it. If the file is
  // missing, the expectation fails but construction goes on with an empty map, so each later
  // lookup then fails with its own name.
  SkrfFixture() {
    std::ifstream in(kFixtures + "calibration_skrf.txt");
    EXPECT_TRUE(in) << "no fixture";
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string name;
      fields >> name;
      // Extraction stops at the first token that is not a number, and the rest of that line is
      // ignored.
      double v;
      while (fields >> v) values_[name].push_back(v);
    }
  }
  // A missing name is reported with the name itself and yields a reference to a function-static
  // empty vector, so callers get an empty list instead of a reference into nothing.
  const std::vector<double>& Real(const std::string& name) const {
    const auto it = values_.find(name);
    EXPECT_NE(it, values_.end()) << name;
    static const std::vector<double> none;
    return it == values_.end() ? none : it->second;
  }
  // Consecutive numbers pair up as real and imaginary parts. The k + 1 < size bound drops an odd
  // trailing number, so {1, 2, 3, 4, 5} gives (1,2) and (3,4).
  Samples Complexes(const std::string& name) const {
    const std::vector<double>& v = Real(name);
    Samples out;
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) out.emplace_back(v[k], v[k + 1]);
    return out;
  }
  // Returns a copy on each call, so OnePort and TwoPort read the grid twice: once for the size and
  // once for the stored frequencies.
  std::vector<double> Hz() const { return Real("hz"); }
  TPortNetwork OnePort(const std::string& name) const {
    TPortNetwork n(1, Hz().size(), 50.0);
    n.Hz = Hz();
    n.Elements[0] = Complexes(name);
    return n;
  }
  // Elements are filled in the order _11, _12, _21, _22. Index 2 is therefore the forward
  // transmission used in the later checks on Elements[2].
  TPortNetwork TwoPort(const std::string& prefix) const {
    TPortNetwork n(2, Hz().size(), 50.0);
    n.Hz = Hz();
    n.Elements = {Complexes(prefix + "_11"), Complexes(prefix + "_12"), Complexes(prefix + "_21"),
                  Complexes(prefix + "_22")};
    return n;
  }

 private:
  std::map<std::string, std::vector<double>> values_;
};

// Largest absolute difference over the samples. A size mismatch fails the expectation and starts d
// at 1e300, so any EXPECT_LT on the result fails too. Only the common prefix is compared.
double Distance(const Samples& a, const Samples& b) {
  EXPECT_EQ(a.size(), b.size());
  double d = a.size() == b.size() ? 0.0 : 1e300;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

// Takes the maximum over a's element sequences and indexes b with a's count, so b needs at least
// as many elements as a.
double Distance(const TPortNetwork& a, const TPortNetwork& b) {
  double d = 0.0;
  for (std::size_t e = 0; e < a.Elements.size(); ++e) d = std::max(d, Distance(a.Elements[e], b.Elements[e]));
  return d;
}

// A parse failure is recorded with the parser's message, but kit.Kit is still returned, so the
// calling test carries on and fails on its own comparisons.
TCalKit FixtureKit() {
  const TKitParse kit = ReadKitFile(kFixtures + "calibration.kit");
  EXPECT_TRUE(kit) << kit.Message;
  return kit.Kit;
}

TEST(CalKit, StandardsOfTheKitFileAreScikitRfs) {
  const SkrfFixture skrf;
  const TCalKit kit = FixtureKit();
  const std::vector<double> hz = skrf.Hz();
  // Kit standards are evaluated on the scikit-rf frequency grid at a 50 ohm reference, the same
  // grid the compared sequences use.
  const TStandardGammas g = KitGammas(kit, hz, 50.0);
  EXPECT_LT(Distance(g.Open, skrf.Complexes("actual_open")), 1e-12);
  // The short gets a looser bound of 1e-11 where the others get 1e-12.
  EXPECT_LT(Distance(g.Short, skrf.Complexes("actual_short")), 1e-11);
  EXPECT_LT(Distance(g.Load, skrf.Complexes("actual_load")), 1e-12);
  EXPECT_LT(Distance(ThruNetwork(kit.Thru, hz, 50.0), skrf.TwoPort("actual_thru")), 1e-12);
  // The model is far from the ideal standards at 6 GHz: the offsets turn
  // the open and short by about 130° there.
  EXPECT_GT(std::abs(g.Open.back() - 1.0), 1.0);
  // |Γ + 1| > 1 means the modelled short lies farther than a unit distance from the ideal −1.
  EXPECT_GT(std::abs(g.Short.back() + 1.0), 1.0);
}

TEST(CalKit, IdealAndLimitingStandards) {
  // The grid includes 0 Hz and a frequency far above the fixture range, so exactness is checked at
  // both ends.
  const std::vector<double> hz = {0.0, 1e6, 3e9, 20e9};
  // The ideal kit is exact, at any reference.
  for (double zr : {50.0, 75.0}) {
    // EXPECT_EQ demands exact values: the ideal kit must give exactly 1, −1 and 0, not merely
    // close ones.
    const TStandardGammas g = KitGammas(IdealKit(zr), hz, zr);
    for (std::size_t i = 0; i < hz.size(); ++i) {
      EXPECT_EQ(g.Open[i], 1.0);
      EXPECT_EQ(g.Short[i], -1.0);
      EXPECT_EQ(g.Load[i], 0.0);
    }
    const TPortNetwork thru = ThruNetwork(IdealKit(zr).Thru, hz, zr);
    // Sample index 2 (3 GHz): element (0,0) must be 0 and element (1,0) must be exactly 1, a
    // matched unit transmission.
    EXPECT_EQ(thru.At(2, 0, 0), 0.0);
    EXPECT_EQ(thru.At(2, 1, 0), 1.0);
  }
  // A lossless offset of Z0 = Zr only turns the phase: Γ = Γt·e^(−2jωτ).
  TKitOpen open;
  // A 25 ps delay. Worked: ω = 2π·5e9 ≈ 3.14e10 rad/s, so 2ωτ ≈ 1.571 rad, a 90° turn of the
  // termination's reflection.
  open.Offset.DelayPs = 25.0;
  // Only the first capacitance coefficient is set. The expected value below scales it by 1e-15, so
  // 40 here is 40e-15 F.
  open.C = {40.0, 0.0, 0.0, 0.0};
  const std::vector<double> f = {5e9};
  const double w = 2 * kPi * 5e9;
  // ωCZ = 3.14e10·40e-15·50 ≈ 0.0628, so Γt has magnitude 1 and phase −2·atan(0.0628) ≈ −7.2°.
  const Complex gt = (1.0 - j * w * 40e-15 * 50.0) / (1.0 + j * w * 40e-15 * 50.0);
  EXPECT_LT(std::abs(OpenGamma(open, f, 50.0)[0] - gt * std::exp(-2.0 * j * w * 25e-12)), 1e-14);
  // The short's inductance and the load's resistance, without offsets.
  TKitShort shorted;
  // The first inductance coefficient, scaled by 1e-12 in the expected value: zl =
  // j·3.14e10·100e-12 ≈ j3.14 ohm.
  shorted.L = {100.0, 0.0, 0.0, 0.0};
  const Complex zl = j * w * 100e-12;
  EXPECT_LT(std::abs(ShortGamma(shorted, f, 50.0)[0] - (zl - 50.0) / (zl + 50.0)), 1e-15);
  TKitLoad load;
  load.R = 75.0;
  // (75 − 50)/(75 + 50) = 25/125 = 0.2.
  EXPECT_LT(std::abs(LoadGamma(load, f, 50.0)[0] - 0.2), 1e-15);
  // At 0 Hz the lossy offset is taken away: the termination alone.
  TKitShort lossy;
  // An offset with nonzero loss. The exact −1 at 0 Hz shows that the offset adds nothing at DC.
  lossy.Offset = {30.0, 50.0, 2.0};
  EXPECT_EQ(ShortGamma(lossy, std::vector<double>{0.0}, 50.0)[0], -1.0);
  TCalKit bad;
  bad.Short.Offset.Z0 = 0.0;
  // A zero offset impedance is refused with a text naming the standard, while a
  // default-constructed kit reports no fault.
  EXPECT_EQ(KitFault(bad), "мера «short»: волновое сопротивление линии z0 должно быть больше 0.");
  EXPECT_EQ(KitFault(TCalKit{}), "");
}

// ------------------------------------------------------- against skrf

TRawReflectStandards Reflects(const TPortNetwork& s, const TPortNetwork& o, const TPortNetwork& l) {
  // The argument order short, open, load matches the order of the raw-standards struct.
  return {s.View(), o.View(), l.View()};
}

TEST(Calibration, OnePortAsScikitRf) {
  const SkrfFixture skrf;
  const TPortNetwork s = skrf.OnePort("raw_short"), o = skrf.OnePort("raw_open"), l = skrf.OnePort("raw_load");
  // The kit's standards are solved against the scikit-rf raw sweeps. e00, e11 and e10e01 are its
  // directivity, source match and reflection tracking.
  const TCalResult<TOnePortTerms> terms = SolveOnePort(Reflects(s, o, l), KitGammas(FixtureKit(), skrf.Hz(), 50.0));
  ASSERT_TRUE(terms) << terms.Reason;
  EXPECT_LT(Distance(terms.Value->Directivity, skrf.Complexes("e00")), 1e-12);
  EXPECT_LT(Distance(terms.Value->SourceMatch, skrf.Complexes("e11")), 1e-12);
  EXPECT_LT(Distance(terms.Value->ReflectionTracking, skrf.Complexes("e10e01")), 1e-12);
  const TPortNetwork raw = skrf.OnePort("raw_dut1");
  const TCalResult<TPortNetwork> dut = CorrectOnePort(*terms.Value, raw.View());
  ASSERT_TRUE(dut) << dut.Reason;
  EXPECT_LT(Distance(dut.Value->Elements[0], skrf.Complexes("corrected_dut1")), 1e-12);
  // The correction keeps the raw sweep's frequency grid unchanged.
  EXPECT_EQ(dut.Value->Hz, skrf.Hz());
}

TEST(Calibration, SoltAsScikitRf) {
  const SkrfFixture skrf;
  const TCalKit kit = FixtureKit();
  const TPortNetwork s = skrf.TwoPort("raw2_short"), o = skrf.TwoPort("raw2_open"), l = skrf.TwoPort("raw2_load"),
                     thru = skrf.TwoPort("raw2_thru"), iso = skrf.TwoPort("raw2_isolation");
  const TStandardGammas g = KitGammas(kit, skrf.Hz(), 50.0);
  // The same reflect sweeps serve both ports. The fields are port 1, port 2, thru and isolation.
  const TSoltRaw raw{Reflects(s, o, l), Reflects(s, o, l), thru.View(), iso.View()};
  const TCalResult<TTwelveTerms> terms = SolveSolt(raw, g, g, ThruNetwork(kit.Thru, skrf.Hz(), 50.0));
  ASSERT_TRUE(terms) << terms.Reason;
  // Each path's terms are checked under scikit-rf names built from a prefix, the direction and the
  // term name. SCOPED_TRACE labels any failure with the direction.
  for (const auto& [path, direction] : {std::pair{&terms.Value->Forward, "forward"}, {&terms.Value->Reverse, "reverse"}}) {
    const std::string d = std::string("skrf_") + direction + "_";
    SCOPED_TRACE(direction);
    EXPECT_LT(Distance(path->Directivity, skrf.Complexes(d + "directivity")), 1e-12);
    EXPECT_LT(Distance(path->SourceMatch, skrf.Complexes(d + "source_match")), 1e-12);
    EXPECT_LT(Distance(path->ReflectionTracking, skrf.Complexes(d + "reflection_tracking")), 1e-12);
    // Isolation must match to 1e-15, tighter than the other terms.
    EXPECT_LT(Distance(path->Isolation, skrf.Complexes(d + "isolation")), 1e-15);
    EXPECT_LT(Distance(path->LoadMatch, skrf.Complexes(d + "load_match")), 1e-12);
    EXPECT_LT(Distance(path->TransmissionTracking, skrf.Complexes(d + "transmission_tracking")), 1e-12);
  }
  const TPortNetwork rawDut = skrf.TwoPort("raw2_dut");
  const TCalResult<TPortNetwork> dut = CorrectTwoPort(*terms.Value, rawDut.View());
  ASSERT_TRUE(dut) << dut.Reason;
  EXPECT_LT(Distance(*dut.Value, skrf.TwoPort("corrected_dut2")), 1e-12);
  // The corrected result also recovers the true device, within the looser 1e-9.
  EXPECT_LT(Distance(*dut.Value, skrf.TwoPort("dut2")), 1e-9);
  // The model of the header is skrf's: the terms found measure the device
  // as skrf's analyser did.
  const TPortNetwork device = skrf.TwoPort("dut2");
  // Measuring the true device with the solved terms must reproduce the raw sweep, so measuring is
  // the inverse of correcting.
  EXPECT_LT(Distance(MeasureTwoPort(*terms.Value, device.View()), rawDut), 1e-12);
}

// ---------------------------------------------------- synthetic analysers

std::vector<double> Grid(std::size_t lines, double first, double last) {
  // Gives evenly spaced values that include both ends. It divides by lines − 1, so it needs at
  // least two lines. Grid(401, 0, 8e9) steps by 20 MHz.
  std::vector<double> hz(lines);
  for (std::size_t i = 0; i < lines; ++i) hz[i] = first + (last - first) * static_cast<double>(i) / (lines - 1);
  return hz;
}

// Error terms that wander with frequency like a real test set's.
Samples Wander(const std::vector<double>& hz, Complex at0, double size, double delayPs, double seed) {
  Samples out;
  for (double f : hz) {
    const double x = f / 1e9;
    // at0 is turned by the delay, plus a wander of amplitude size in each part. At 1 GHz with 350
    // ps the turn is −2π·0.35 ≈ −126°. seed shifts the sines so that terms built with different
    // seeds differ.
    out.push_back(at0 * std::exp(-j * 2.0 * kPi * f * delayPs * 1e-12) +
                  size * Complex(std::sin(seed + 0.7 * x), std::cos(1.3 * seed + 0.4 * x)));
  }
  return out;
}

TPortNetwork OnePortOf(const std::vector<double>& hz, Samples s) {
  TPortNetwork n(1, hz.size(), 50.0);
  n.Hz = hz;
  n.Elements[0] = std::move(s);
  return n;
}

// What the three-term adapter makes of Γ: Γm = e00 + t·Γ / (1 − e11·Γ).
Samples Seen(const Samples& e00, const Samples& e11, const Samples& t, const Samples& gamma) {
  Samples out(gamma.size());
  // Γ = 0 gives Γm = e00, so a perfect load reads the directivity.
  for (std::size_t i = 0; i < gamma.size(); ++i) out[i] = e00[i] + t[i] * gamma[i] / (1.0 - e11[i] * gamma[i]);
  return out;
}

TEST(Calibration, OnePortGivesTheDeviceBackWithEitherKit) {
  // 401 lines from 0 Hz to 8 GHz, so DC is part of the sweep.
  const std::vector<double> hz = Grid(401, 0.0, 8e9);
  const Samples e00 = Wander(hz, 0.04, 0.02, 0.0, 1.0);
  const Samples e11 = Wander(hz, 0.1, 0.05, 0.0, 2.0);
  const Samples t = Wander(hz, 0.9, 0.05, 350.0, 3.0);
  Samples device;
  // The device is 0.45 delayed by 210 ps, minus 0.2. Its magnitude stays between 0.25 and 0.65,
  // well inside the unit circle.
  for (double f : hz) device.push_back(0.45 * std::exp(-j * 2.0 * kPi * f * 210e-12) - 0.2);
  const TPortNetwork rawDevice = OnePortOf(hz, Seen(e00, e11, t, device));
  const TCalKit model = FixtureKit();
  for (const TCalKit& kit : {IdealKit(50.0), model}) {
    // The label comes from TCalKit equality with the kit model.
    SCOPED_TRACE(kit == model ? "kit model" : "ideal kit");
    const TStandardGammas g = KitGammas(kit, hz, 50.0);
    // The raw standards come from the same gammas the solve uses, so the three terms must come
    // back to 1e-12.
    const TPortNetwork s = OnePortOf(hz, Seen(e00, e11, t, g.Short)), o = OnePortOf(hz, Seen(e00, e11, t, g.Open)),
                       l = OnePortOf(hz, Seen(e00, e11, t, g.Load));
    const TCalResult<TOnePortTerms> terms = SolveOnePort(Reflects(s, o, l), g);
    ASSERT_TRUE(terms) << terms.Reason;
    EXPECT_LT(Distance(terms.Value->Directivity, e00), 1e-12);
    EXPECT_LT(Distance(terms.Value->SourceMatch, e11), 1e-12);
    EXPECT_LT(Distance(terms.Value->ReflectionTracking, t), 1e-12);
    const TCalResult<TPortNetwork> back = CorrectOnePort(*terms.Value, rawDevice.View());
    ASSERT_TRUE(back) << back.Reason;
    EXPECT_LT(Distance(back.Value->Elements[0], device), 1e-9);
    if (kit == model) {
      // The same raw sweeps taken as ideal standards: the kit's model is
      // what the correction stood on.
      const TCalResult<TOnePortTerms> ideal = SolveOnePort(Reflects(s, o, l), KitGammas(IdealKit(50.0), hz, 50.0));
      ASSERT_TRUE(ideal);
      const TCalResult<TPortNetwork> wrong = CorrectOnePort(*ideal.Value, rawDevice.View());
      ASSERT_TRUE(wrong);
      // Taking the model's standards as ideal moves the corrected device by more than 0.1
      // somewhere on the grid.
      EXPECT_GT(Distance(wrong.Value->Elements[0], device), 0.1);
    }
  }
}

// Twelve terms that wander, with or without leakage.
TTwelveTerms Analyser(const std::vector<double>& hz, bool leaks) {
  TTwelveTerms t;
  t.Hz = hz;
  double seed = 0.0;
  // The seed is 1 for forward and 2 for reverse. The tracking delays are therefore 340 and 370 ps
  // forward and 380 and 410 ps reverse, so the two paths differ.
  for (TPathTerms* p : {&t.Forward, &t.Reverse}) {
    seed += 1.0;
    p->Directivity = Wander(hz, 0.03, 0.02, 0.0, seed);
    p->SourceMatch = Wander(hz, 0.08, 0.04, 0.0, seed + 0.3);
    p->ReflectionTracking = Wander(hz, 0.9, 0.04, 300.0 + 40 * seed, seed + 0.6);
    // Without leakage, isolation is all zeros of the grid's length.
    p->Isolation = leaks ? Wander(hz, 0.0, 0.002, 0.0, seed + 0.9) : Samples(hz.size());
    p->LoadMatch = Wander(hz, 0.06, 0.03, 0.0, seed + 1.2);
    p->TransmissionTracking = Wander(hz, 0.85, 0.04, 330.0 + 40 * seed, seed + 1.5);
  }
  return t;
}

TPortNetwork Reflect(const std::vector<double>& hz, const Samples& gamma) {
  TPortNetwork n(2, hz.size(), 50.0);
  n.Hz = hz;
  // Elements 0 and 3 (S11 and S22) both get gamma. The transmission elements keep what the
  // constructor gave them.
  n.Elements[0] = n.Elements[3] = gamma;
  return n;
}

// A mismatched amplifier-like two-port with some reverse transmission, or
// (`isolator`) one that passes nothing back and has a matched output.
TPortNetwork Amplifier(const std::vector<double>& hz, bool isolator = false) {
  TPortNetwork n(2, hz.size(), 50.0);
  n.Hz = hz;
  for (std::size_t i = 0; i < hz.size(); ++i) {
    const double x = hz[i] / 1e9;
    n.At(i, 0, 0) = 0.3 * std::exp(-j * 0.8 * x);
    n.At(i, 0, 1) = isolator ? Complex(0.0) : 0.05 * std::exp(j * 0.3 * x);
    // |S21| = 3 gives about 9.5 dB of gain, so a wrong transmission correction shows up strongly.
    n.At(i, 1, 0) = 3.0 * std::exp(-j * 2.1 * x);
    n.At(i, 1, 1) = isolator ? Complex(0.0) : 0.4 * std::exp(j * 1.2 * x);
  }
  return n;
}

TEST(Calibration, SoltGivesTheDeviceBack) {
  // 301 lines from 1 MHz to 6 GHz.
  const std::vector<double> hz = Grid(301, 1e6, 6e9);
  const TCalKit model = FixtureKit();
  // A default-constructed thru, which the cases label flush.
  TKitThru flush;
  const struct {
    const char* name;
    TCalKit kit;
    TKitThru thru;
    bool leaks;
  } cases[] = {
      {"ideal kit, flush thru", IdealKit(50.0), flush, false},
      {"ideal kit, flush thru, leakage", IdealKit(50.0), flush, true},
      {"kit model, thru with delay, leakage", model, model.Thru, true},
  };
  const TPortNetwork device = Amplifier(hz);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TTwelveTerms truth = Analyser(hz, c.leaks);
    const TStandardGammas g = KitGammas(c.kit, hz, 50.0);
    const TPortNetwork actualThru = ThruNetwork(c.thru, hz, 50.0);
    const TPortNetwork s = MeasureTwoPort(truth, Reflect(hz, g.Short).View()),
                       o = MeasureTwoPort(truth, Reflect(hz, g.Open).View()),
                       l = MeasureTwoPort(truth, Reflect(hz, g.Load).View()),
                       thru = MeasureTwoPort(truth, actualThru.View());
    TSoltRaw raw{Reflects(s, o, l), Reflects(s, o, l), thru.View(), std::nullopt};
    if (c.leaks) raw.Isolation = l.View();  // loads on both ports: only the leakage passes
    const TCalResult<TTwelveTerms> terms = SolveSolt(raw, g, g, actualThru);
    ASSERT_TRUE(terms) << terms.Reason;
    EXPECT_LT(Distance(terms.Value->Forward.LoadMatch, truth.Forward.LoadMatch), 1e-12);
    EXPECT_LT(Distance(terms.Value->Reverse.TransmissionTracking, truth.Reverse.TransmissionTracking), 1e-12);
    const TPortNetwork rawDevice = MeasureTwoPort(truth, device.View());
    const TCalResult<TPortNetwork> back = CorrectTwoPort(*terms.Value, rawDevice.View());
    ASSERT_TRUE(back) << back.Reason;
    EXPECT_LT(Distance(*back.Value, device), 1e-9);
    // Both ports of the corrected device are referenced to 50 ohm.
    EXPECT_EQ(back.Value->References, std::vector<double>({50.0, 50.0}));
    if (c.kit == model) {
      // The thru's delay ignored: S21 comes out turned by it.
      const TCalResult<TTwelveTerms> flushTerms = SolveSolt(raw, g, g, FlushThru(hz, 50.0));
      ASSERT_TRUE(flushTerms);
      const TCalResult<TPortNetwork> wrong = CorrectTwoPort(*flushTerms.Value, rawDevice.View());
      ASSERT_TRUE(wrong);
      EXPECT_GT(Distance(wrong.Value->Elements[2], device.Elements[2]), 1.0);
    }
  }
}

TEST(Calibration, EnhancedResponseAndOnePath) {
  const std::vector<double> hz = Grid(201, 1e6, 6e9);
  const TCalKit kit = FixtureKit();
  TTwelveTerms truth = Analyser(hz, true);
  // An analyser with one source: what drives port 2 is port 1 turned around.
  truth.Reverse = truth.Forward;
  const TStandardGammas g = KitGammas(kit, hz, 50.0);
  const TPortNetwork actualThru = ThruNetwork(kit.Thru, hz, 50.0);
  const TPortNetwork s = MeasureTwoPort(truth, Reflect(hz, g.Short).View()),
                     o = MeasureTwoPort(truth, Reflect(hz, g.Open).View()),
                     l = MeasureTwoPort(truth, Reflect(hz, g.Load).View()),
                     thru = MeasureTwoPort(truth, actualThru.View());
  const TCalResult<TEnhancedResponseTerms> terms =
      SolveEnhancedResponse({Reflects(s, o, l), thru.View(), l.View()}, g, actualThru);
  ASSERT_TRUE(terms) << terms.Reason;
  EXPECT_LT(Distance(terms.Value->Forward.LoadMatch, truth.Forward.LoadMatch), 1e-12);
  EXPECT_LT(Distance(terms.Value->Forward.TransmissionTracking, truth.Forward.TransmissionTracking), 1e-12);

  // A one-way device with a matched output: S11 and S21 come back exactly;
  // the reverse path is not measured.
  const TPortNetwork matched = Amplifier(hz, true);
  const TPortNetwork rawMatched = MeasureTwoPort(truth, matched.View());
  const TCalResult<TPortNetwork> er = CorrectEnhancedResponse(*terms.Value, rawMatched.View());
  ASSERT_TRUE(er) << er.Reason;
  EXPECT_LT(Distance(er.Value->Elements[0], matched.Elements[0]), 1e-9);
  EXPECT_LT(Distance(er.Value->Elements[2], matched.Elements[2]), 1e-9);
  // The unmeasured reverse elements come back exactly zero.
  EXPECT_EQ(Distance(er.Value->Elements[1], Samples(hz.size())), 0.0);
  EXPECT_EQ(Distance(er.Value->Elements[3], Samples(hz.size())), 0.0);

  // Any device, measured both ways round: the full correction.
  const TPortNetwork device = Amplifier(hz);
  // Swapping S11 with S22 and S12 with S21 turns the device around, as the second sweep of a
  // one-source analyser sees it.
  TPortNetwork turnedDevice = device;
  std::swap(turnedDevice.Elements[0], turnedDevice.Elements[3]);
  std::swap(turnedDevice.Elements[1], turnedDevice.Elements[2]);
  const TPortNetwork forward = MeasureTwoPort(truth, device.View()), turned = MeasureTwoPort(truth, turnedDevice.View());
  // The full correction needs both the forward sweep and the turned-around sweep.
  const TCalResult<TPortNetwork> full = CorrectOnePath(*terms.Value, forward.View(), turned.View());
  ASSERT_TRUE(full) << full.Reason;
  EXPECT_LT(Distance(*full.Value, device), 1e-9);
  // Its forward sweep alone leaves port 2's load match in S21.
  const TCalResult<TPortNetwork> partial = CorrectEnhancedResponse(*terms.Value, forward.View());
  ASSERT_TRUE(partial);
  EXPECT_GT(Distance(partial.Value->Elements[2], device.Elements[2]), 0.01);
}

// ------------------------------------------------------------- failures

TEST(Calibration, FailuresNameTheStandardAndTheFrequency) {
  // Three lines, so each failure can name 1000, 2000 or 3000 MHz.
  const std::vector<double> hz = {1e9, 2e9, 3e9};
  const TStandardGammas ideal = KitGammas(IdealKit(50.0), hz, 50.0);
  // Constant, distinct raw readings that the ideal kit can solve.
  const TPortNetwork s = OnePortOf(hz, {-0.9, -0.9, -0.9}), o = OnePortOf(hz, {0.8, 0.8, 0.8}),
                     l = OnePortOf(hz, {0.05, 0.05, 0.05});
  TPortNetwork openLikeShort = o;
  // The open is made equal to the short at the second line, so the reason names 2000 MHz.
  openLikeShort.Elements[0][1] = -0.9;
  TPortNetwork loadNaN = l;
  // NaN at the third line, so the reason names 3000 MHz.
  loadNaN.Elements[0][2] = Complex(std::nan(""), 0.0);
  TPortNetwork loadElsewhere = l;
  // The load's third frequency is moved. The reason counts rows from 1, hence row 3.
  loadElsewhere.Hz[2] = 3.5e9;
  TStandardGammas sameActual = ideal;
  // Load and open get the same actual reflection at the first line, so the reason names 1000 MHz.
  sameActual.Load[0] = sameActual.Open[0];
  TStandardGammas short1 = ideal;
  // The load's actual reflections are one shorter than the three measured lines.
  short1.Load.pop_back();
  const struct {
    const char* name;
    TRawReflectStandards raw;
    const TStandardGammas* actual;
    const char* reason;
  } cases[] = {
      {"open measured as the short", Reflects(s, openLikeShort, l), &ideal,
       "на частоте 2000 МГц «КЗ» порта 1 и «ХХ» порта 1 измерены одинаково: порт не видит разницы между "
       "стандартами, поправки не определены."},
      {"two standards alike", Reflects(s, o, l), &sameActual,
       "на частоте 1000 МГц у «ХХ» порта 1 и «нагрузка» порта 1 одинаковые фактические отражения: поправки не "
       "определены."},
      {"a sample that is not a number", Reflects(s, o, loadNaN), &ideal,
       "«нагрузка» порта 1: на частоте 3000 МГц значение не является конечным числом."},
      {"another grid", Reflects(s, o, loadElsewhere), &ideal,
       "«нагрузка» порта 1: в строке 3 частота 3500 МГц, а у остальных измерений 3000 МГц: все измерения "
       "калибровки должны быть на одной сетке частот."},
      {"actual reflections on another grid", Reflects(s, o, l), &short1,
       "фактические отражения стандартов порта 1 даны не для 3 частот измерений."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCalResult<TOnePortTerms> r = SolveOnePort(c.raw, *c.actual);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason, c.reason);
  }

  // A raw reading the terms send to infinity (Γm = e00 − e10e01/e11) has no
  // correction: nothing is returned.
  const TCalResult<TOnePortTerms> terms = SolveOnePort(Reflects(s, o, l), ideal);
  ASSERT_TRUE(terms) << terms.Reason;
  const TOnePortTerms& t = *terms.Value;
  const TPortNetwork pole =
      OnePortOf(hz, {0.1, t.Directivity[1] - t.ReflectionTracking[1] / t.SourceMatch[1], 0.2});
  const TCalResult<TPortNetwork> none = CorrectOnePort(t, pole.View());
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Reason,
            "на частоте 2000 МГц измерение цепи не исправляется: знаменатель поправки равен нулю или результат не является "
            "конечным числом.");
  TPortNetwork elsewhere = pole;
  elsewhere.Hz.pop_back();
  elsewhere.Elements[0].pop_back();
  // A one-port sweep on a shorter grid is refused with the same-grid wording.
  EXPECT_NE(CorrectOnePort(t, elsewhere.View()).Reason.find("на одной сетке частот"), std::string::npos);

  // A thru that passes nothing (its raw transmission is the leakage).
  const TPortNetwork s2 = Reflect(hz, s.Elements[0]), o2 = Reflect(hz, o.Elements[0]), l2 = Reflect(hz, l.Elements[0]);
  TPortNetwork deadThru(2, hz.size(), 50.0);
  deadThru.Hz = hz;
  // Only the reflections are set, at 0.05 on both ports. The refusal names the first line, 1000
  // MHz.
  deadThru.Elements[0] = deadThru.Elements[3] = {0.05, 0.05, 0.05};
  const TCalResult<TTwelveTerms> dead =
      SolveSolt({Reflects(s2, o2, l2), Reflects(s2, o2, l2), deadThru.View(), std::nullopt}, ideal, ideal,
                FlushThru(hz, 50.0));
  EXPECT_FALSE(dead);
  EXPECT_EQ(dead.Reason,
            "на частоте 1000 МГц «перемычка» не определяет согласование нагрузки и передачу: она измерена так, будто "
            "ничего не пропускает, или противоречит поправкам портов.");
  // A two-port correction wants a two-port.
  const TTwelveTerms truth = Analyser(hz, false);
  // A one-port view passed to the two-port correction is refused before any arithmetic.
  EXPECT_EQ(CorrectTwoPort(truth, s.View()).Reason, "измерение цепи: нужен четырехполюсник.");
  TPortNetwork notANumber = Amplifier(hz);
  // An infinite imaginary part in S21 at the third line, so the reason names 3000 MHz.
  notANumber.Elements[2][2] = Complex(0.0, INFINITY);
  EXPECT_EQ(CorrectTwoPort(truth, notANumber.View()).Reason,
            "измерение цепи: на частоте 3000 МГц значение не является конечным числом.");
}

// The refusals in English: whole texts, names composed in the same language.
TEST(Calibration, MessagesInEnglish) {
  // The language setting is global. Reasons are composed in the language current at the call, so
  // both are captured before switching back to Russian. Russian is restored before any check, so
  // no failing check can leave it in English for later tests.
  SetLanguage(TLanguage::English);
  const std::vector<double> hz = {1e9, 2e9};
  // The open equals the short at the second line, so the reason names 2000 MHz.
  const TPortNetwork s = OnePortOf(hz, {-0.9, -0.9}), o = OnePortOf(hz, {0.8, -0.9}), l = OnePortOf(hz, {0.05, 0.05});
  const std::string singular = SolveOnePort(Reflects(s, o, l), KitGammas(IdealKit(50.0), hz, 50.0)).Reason;
  const std::string kit = ParseKit("koldran-kit 1\nshort c0_ff 1\n").Message;
  SetLanguage(TLanguage::Russian);
  EXPECT_EQ(singular,
            "at 2000 MHz “short” of port 1 and “open” of port 1 were measured alike: the port sees no difference "
            "between the standards, the error terms are not determined.");
  EXPECT_EQ(kit, "line 2: standard “short” has no key “c0_ff”; its keys: delay_ps, z0, loss_gohm_s, l0_ph, l1_e24, "
                 "l2_e33, l3_e42");
}

}  // namespace
