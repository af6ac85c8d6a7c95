/*
 * Evaluates the noise formulas of calc/NoiseFigure.h for one noise line at a time. GammaOpt turns
 * the stored magnitude and degrees into the complex Γopt that every other function starts from.
 * NoiseFactor and NoiseCircle test r, Γopt and the source before they divide, and give none
 * instead. NoiseCorrelation and NoiseFromCorrelation map a line to its chain-form correlation
 * matrix and back; InterpolateNoise blends the matrices of the two neighbouring lines linearly in
 * frequency between those two calls.
 */
#include "calc/NoiseFigure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kRadian = std::numbers::pi / 180.0;

// dB to a power ratio: 3 dB gives about 1.995, 0 dB gives 1.
double FactorOfDb(double db) { return std::pow(10.0, db / 10.0); }

}  // namespace

Complex GammaOpt(const TNoisePoint& noise) {
  // Whole quarter turns exactly, so that 1∠180° is −1 and not −1 + 1.2e-16j.
  const double m = noise.GammaMagnitude;
  // fmod keeps the sign of GammaDegrees, so one quarter turn can come as 90 or −270, and both
  // forms are tested; 450° becomes 90.
  const double turn = std::fmod(noise.GammaDegrees, 360.0);
  if (turn == 0.0) return {m, 0.0};
  if (std::abs(turn) == 180.0) return {-m, 0.0};
  if (turn == 90.0 || turn == -270.0) return {0.0, m};
  if (turn == -90.0 || turn == 270.0) return {0.0, -m};
  return std::polar(m, noise.GammaDegrees * kRadian);
}

std::optional<double> NoiseFactor(const TNoisePoint& noise, double r, Complex gammaS) {
  const Complex opt = GammaOpt(noise);
  const double across = std::norm(1.0 + opt);
  const double inside = 1.0 - std::norm(gammaS);
  // The negated comparisons also refuse a NaN r or |Γs|; across is exactly 0 only for Γopt = −1,
  // and inside ≤ 0 means |Γs| ≥ 1.
  if (!(r > 0.0) || across == 0.0 || !(inside > 0.0)) return std::nullopt;
  const double rn = noise.Rn / r;
  // At Γs = Γopt the norm is 0, so F is exactly Fmin.
  return FactorOfDb(noise.NFminDb) + 4.0 * rn * std::norm(gammaS - opt) / (inside * across);
}

std::optional<double> NoiseFigureDb(const TNoisePoint& noise, double r, Complex gammaS) {
  const std::optional<double> f = NoiseFactor(noise, r, gammaS);
  if (!f) return std::nullopt;
  return 10.0 * std::log10(*f);
}

std::optional<TNoiseCircle> NoiseCircle(const TNoisePoint& noise, double r, double nfDb) {
  const Complex opt = GammaOpt(noise);
  const double across = std::norm(1.0 + opt);
  if (!(r > 0.0) || across == 0.0 || !(noise.Rn > 0.0) || !(nfDb >= noise.NFminDb)) return std::nullopt;
  const double rn = noise.Rn / r;
  // The clamp holds N at 0 when nfDb equals NFmin, so the circle is the point Γopt with radius 0.
  const double n = std::max(0.0, FactorOfDb(nfDb) - FactorOfDb(noise.NFminDb)) * across / (4.0 * rn);
  const double root = std::sqrt(std::max(0.0, n * (n + 1.0 - std::norm(opt))));
  return TNoiseCircle{opt / (n + 1.0), root / (n + 1.0)};
}

std::optional<Matrix2> NoiseCorrelation(const TNoisePoint& noise, double r) {
  const Complex opt = GammaOpt(noise);
  if (!(r > 0.0) || IsZero(1.0 + opt)) return std::nullopt;
  // Yopt in siemens: Γopt = 0 at r = 50 gives 0.02 S.
  const Complex yopt = (1.0 - opt) / ((1.0 + opt) * r);
  const double half = (FactorOfDb(noise.NFminDb) - 1.0) / 2.0;
  const double rn = noise.Rn;
  return Matrix2{Complex(rn), half - rn * std::conj(yopt), half - rn * yopt, Complex(rn * std::norm(yopt))};
}

TNoisePoint NoiseFromCorrelation(const Matrix2& c, double r, double hz) {
  const double rn = c[0].real();
  Complex opt(0.0);
  double gopt = 0.0;
  // With rn not positive, Γopt and Gopt stay 0, and Fmin comes from Re C12 alone.
  if (rn > 0.0) {
    const double bopt = c[1].imag() / rn;
    // The clamp keeps rounding from making the root of a slightly negative number.
    gopt = std::sqrt(std::max(0.0, c[3].real() / rn - bopt * bopt));
    const Complex yr = Complex(gopt, bopt) * r;
    opt = (1.0 - yr) / (1.0 + yr);
  }
  const double fmin = 1.0 + 2.0 * (c[1].real() + rn * gopt);
  return TNoisePoint{hz, 10.0 * std::log10(fmin), std::abs(opt), std::arg(opt) / kRadian, rn};
}

std::optional<TNoisePoint> InterpolateNoise(const std::vector<TNoisePoint>& noise, double r, double hz) {
  if (noise.empty() || !(hz >= noise.front().Frequency) || !(hz <= noise.back().Frequency)) return std::nullopt;
  // The first line at or above hz; the one below it is the other neighbour.
  const auto above = std::lower_bound(noise.begin(), noise.end(), hz,
                                      [](const TNoisePoint& p, double f) { return p.Frequency < f; });
  const TNoisePoint& high = *above;
  // At hz equal to the first frequency, lower_bound gives begin, and both neighbours are that
  // line.
  const TNoisePoint& low = above == noise.begin() ? high : *(above - 1);
  const std::optional<Matrix2> ch = NoiseCorrelation(high, r);
  if (!ch) return std::nullopt;
  // An exact hit, or two lines at one frequency, skips the blend, so t never divides by zero.
  if (high.Frequency == hz || low.Frequency == high.Frequency) return NoiseFromCorrelation(*ch, r, hz);
  const std::optional<Matrix2> cl = NoiseCorrelation(low, r);
  if (!cl) return std::nullopt;
  // Lines at 1 and 3 GHz with hz at 2 GHz give t = 0.5.
  const double t = (hz - low.Frequency) / (high.Frequency - low.Frequency);
  Matrix2 c;
  for (int k = 0; k < 4; ++k) c[k] = (*cl)[k] + t * ((*ch)[k] - (*cl)[k]);
  return NoiseFromCorrelation(c, r, hz);
}

std::vector<double> NoiseFigureAtReference(const std::vector<TNoisePoint>& noise, double r) {
  std::vector<double> out;
  out.reserve(noise.size());
  for (const TNoisePoint& p : noise)
    out.push_back(NoiseFigureDb(p, r, Complex(0.0)).value_or(std::numeric_limits<double>::quiet_NaN()));
  return out;
}

double AvailableGain(const Matrix2& s, Complex gammaS) {
  const Complex out = s[3] + s[1] * s[2] * gammaS / (1.0 - s[0] * gammaS);
  return std::norm(s[2]) * (1.0 - std::norm(gammaS)) /
         (std::norm(1.0 - s[0] * gammaS) * (1.0 - std::norm(out)));
}
