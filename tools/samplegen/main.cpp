// Writes realistic sample ".dev" data files, reference resistance 50 ohms,
// frequencies ascending in MHz:
//   oneport.dev    a series RLC resonator (10 ohms, 100 nH, 25.33 pF; 100 MHz),
//                  51 lines from 50 to 150 MHz;
//   twoport.dev    a third-order bandpass filter (Butterworth, 1000 MHz centre,
//                  200 MHz bandwidth, inductors of Q 100), 101 lines 500..1500 MHz;
//   big32767.dev   the same filter on 32767 lines from 500 to 1500 MHz;
//   wband.s2p      a W-band bandpass filter (Butterworth, 92.5 GHz centre,
//                  20 GHz bandwidth, resonators of Q 300), Touchstone,
//                  351 lines 75..110 GHz;
//   fet.s2p        a microwave field-effect transistor (small-signal equivalent
//                  circuit with source inductance), Touchstone, 231 lines
//                  1..24 GHz: conditionally stable (K < 1) up to about 16 GHz,
//                  unconditionally stable above, for the stability and gain views.
// Usage: samplegen [output directory]   (default: resources/samples)
//        samplegen --lines N FILE       the bandpass filter on N lines from 500
//                                       to 1500 MHz, in the format FILE's
//                                       extension names (".s2p", ".ts" or ".dev");
//                                       Touchstone gets hertz and S in double,
//                                       strictly rising at any N, ".dev" float MHz
//                                       (refused where lines would merge there)
//        samplegen --transistor [N] FILE the transistor of fet.s2p on N lines
//                                       (default 231) from 1 to 24 GHz
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "calc/Conversions.h"
#include "files/DataFile.h"
#include "files/Loader.h"
#include "files/Touchstone.h"

namespace {

constexpr double kRg = 50.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Chain (ABCD) matrix of a two-port.
struct TChain {
  Complex A, B, C, D;
  TChain operator*(const TChain& o) const {
    return {A * o.A + B * o.C, A * o.B + B * o.D, C * o.A + D * o.C, C * o.B + D * o.D};
  }
};

TChain Series(Complex z) { return {1.0, z, 0.0, 1.0}; }
TChain Shunt(Complex y) { return {1.0, 0.0, y, 1.0}; }

// Bandpass from the lowpass prototype g = 1, 2, 1: series LC, shunt LC, series LC.
Matrix2 Filter(double fMHz, double centreMHz = 1000.0, double fractional = 0.2, double q = 100.0) {
  const double w0 = kTwoPi * centreMHz * 1e6;
  const double w = kTwoPi * fMHz * 1e6;
  const Complex j(0.0, 1.0);
  auto seriesResonator = [&](double g) {
    const double l = g * kRg / (w0 * fractional), c = fractional / (g * kRg * w0);
    return Series(w * l / q + j * w * l + 1.0 / (j * w * c));
  };
  auto shuntResonator = [&](double g) {
    const double l = fractional * kRg / (w0 * g), c = g / (kRg * w0 * fractional);
    const Complex zl = w * l / q + j * w * l;
    return Shunt(1.0 / zl + j * w * c);
  };
  const TChain t = seriesResonator(1.0) * shuntResonator(2.0) * seriesResonator(1.0);
  const Complex den = t.A + t.B / kRg + t.C * kRg + t.D;
  return {(t.A + t.B / kRg - t.C * kRg - t.D) / den, 2.0 * (t.A * t.D - t.B * t.C) / den, 2.0 / den,
          (-t.A + t.B / kRg - t.C * kRg + t.D) / den};
}

// The filter on `lines` frequencies from `fromMHz` to `toMHz`. `single`:
// float MHz and float S, as the samples have always been made (their bytes
// stay the same); otherwise hertz and S in double, every frequency above the
// one before at any length.
TData TwoPort(int lines, double fromMHz, double toMHz, double centreMHz = 1000.0, double fractional = 0.2,
              double q = 100.0, bool single = true) {
  TData d(4, static_cast<float>(kRg));
  d.SinglePrecision = single;
  const double fromHz = fromMHz * 1e6, spanHz = (toMHz - fromMHz) * 1e6;
  for (int i = 0; i < lines; ++i) {
    const double f = fromMHz + (toMHz - fromMHz) * i / (lines - 1);
    if (single) {
      const Matrix2 s = Filter(f, centreMHz, fractional, q);
      d.AddFrequency(static_cast<float>(f), s[0], s[1], s[2], s[3]);
      continue;
    }
    // Hertz: the span times i is exact, and one division rounds it.
    const double hz = fromHz + spanHz * i / (lines - 1);
    const Matrix2 s = Filter(hz / 1e6, centreMHz, fractional, q);
    d.Frequencies.push_back(hz);
    for (int k = 0; k < 4; ++k) d.Matrix[k].push_back(s[k]);
  }
  d.CountFrequency = static_cast<std::int32_t>(lines);
  return d;
}

// A field-effect transistor in common source from its small-signal
// equivalent circuit: the intrinsic device as admittances (gate-source
// capacitance with its charging resistance, feedback capacitance, delayed
// transconductance, output resistance and capacitance), then the series
// gate, drain and source resistances and lead inductances as impedances. The
// source inductance is the feedback that makes it conditionally stable over
// most of the band.
Matrix2 Transistor(double fMHz) {
  const double w = kTwoPi * fMHz * 1e6;
  const Complex j(0.0, 1.0);
  const double cgs = 0.3e-12, cgd = 0.03e-12, cds = 0.08e-12, gm = 0.06, tau = 2e-12, rds = 300.0, ri = 2.0;
  const double rg = 1.0, rd = 2.0, rs = 1.0, lg = 0.3e-9, ld = 0.3e-9, ls = 0.05e-9;
  const Complex charge = 1.0 + j * w * cgs * ri;
  const Matrix2 y{j * w * cgs / charge + j * w * cgd, -j * w * cgd, gm * std::exp(-j * w * tau) / charge - j * w * cgd,
                  1.0 / rds + j * w * (cds + cgd)};
  const Complex det = y[0] * y[3] - y[1] * y[2];
  const Complex zs = rs + j * w * ls;
  const Matrix2 z{y[3] / det + rg + j * w * lg + zs, -y[1] / det + zs, -y[2] / det + zs,
                  y[0] / det + rd + j * w * ld + zs};
  Matrix2 s{};
  ZToS2(z, kRg, s);
  return s;
}

TData TransistorData(int lines) {
  TData d(4, static_cast<float>(kRg));
  d.SinglePrecision = true;  // as fet.s2p has always been written
  for (int i = 0; i < lines; ++i) {
    const double f = 1000.0 + 23000.0 * i / (lines - 1);
    const Matrix2 s = Transistor(f);
    d.AddFrequency(static_cast<float>(f), s[0], s[1], s[2], s[3]);
  }
  d.CountFrequency = static_cast<std::int32_t>(lines);
  return d;
}

TData OnePort() {
  const double r = 10.0, l = 100e-9, c = 1.0 / (std::pow(kTwoPi * 100e6, 2.0) * l);
  TData d(1, static_cast<float>(kRg));
  d.SinglePrecision = true;
  for (int i = 0; i < 51; ++i) {
    const double f = 50.0 + 2.0 * i;
    const double w = kTwoPi * f * 1e6;
    const Complex z(r, w * l - 1.0 / (w * c));
    Complex s;
    ZToS1(z, kRg, s);
    d.Frequencies.push_back(double(static_cast<float>(f)) * 1e6);
    d.Matrix[0].push_back({static_cast<float>(s.real()), static_cast<float>(s.imag())});
  }
  d.CountFrequency = 51;
  return d;
}

bool Save(const TData& d, const std::string& path) {
  const TSaveResult r = SaveDataFile(d, path);
  if (!r) {
    std::fprintf(stderr, "samplegen: %s\n", r.Message.c_str());
    return false;
  }
  std::printf("%s: %d lines\n", path.c_str(), d.CountFrequency);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--lines") {
    const long lines = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (lines < 2 || lines > kMaxLines) {
      std::fprintf(stderr, "samplegen: usage: samplegen --lines N FILE (2 <= N <= %d)\n", int(kMaxLines));
      return 2;
    }
    // Touchstone: hertz and S in double, every line above the one before; a
    // ".dev" file keeps float MHz and float S.
    const std::string out = argv[3];
    const bool dev = out.size() >= 4 && (out.compare(out.size() - 4, 4, ".dev") == 0 || out.compare(out.size() - 4, 4, ".DEV") == 0);
    return Save(TwoPort(static_cast<int>(lines), 500.0, 1500.0, 1000.0, 0.2, 100.0, dev), out) ? 0 : 1;
  }
  if (argc > 1 && std::string(argv[1]) == "--transistor") {
    const long lines = argc == 3 ? 231 : argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (lines < 2 || lines > kMaxLines) {
      std::fprintf(stderr, "samplegen: usage: samplegen --transistor [N] FILE (2 <= N <= %d)\n", int(kMaxLines));
      return 2;
    }
    return Save(TransistorData(static_cast<int>(lines)), argv[argc - 1]) ? 0 : 1;
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr,
                 "samplegen: usage: samplegen [FOLDER] | samplegen --lines N FILE | samplegen --transistor [N] FILE\n");
    return 2;
  }
  const std::string dir = argc > 1 ? argv[1] : "resources/samples";
  const bool ok = Save(OnePort(), dir + "/oneport.dev") && Save(TwoPort(101, 500.0, 1500.0), dir + "/twoport.dev") &&
                  Save(TwoPort(32767, 500.0, 1500.0), dir + "/big32767.dev") &&
                  Save(TwoPort(351, 75000.0, 110000.0, 92500.0, 20.0 / 92.5, 300.0), dir + "/wband.s2p") &&
                  Save(TransistorData(231), dir + "/fet.s2p");
  return ok ? 0 : 1;
}
