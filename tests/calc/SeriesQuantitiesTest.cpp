// The decibels and phases of whole series against the one-sample formulas,
// bit for bit: wide random samples, special values, every tail length, and
// samples whose exact result lies close to a rounding boundary of float,
// where the vector path must hand over to the one-sample formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "calc/Conversions.h"
#include "calc/PlotMath.h"
#include "calc/SeriesQuantities.h"

namespace {

std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// How many values of `samples` the bulk functions give otherwise than the
// one-sample formulas (compared as bits: NaN and the sign of zero count).
struct TMismatches {
  std::size_t Decibels = 0, Degrees = 0;
};
TMismatches Compare(const std::vector<TComplexPoint>& samples) {
  std::vector<TPoint> db(samples.size()), deg(samples.size());
  DecibelsOf(samples.data(), samples.size(), db.data());
  DegreesOf(samples.data(), samples.size(), deg.data());
  TMismatches out;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Complex e(samples[i].real(), samples[i].imag());
    const bool dbSame = Bits(db[i].Y) == Bits(static_cast<float>(DecibelOf(Modulus(e))));
    const bool degSame = Bits(deg[i].Y) == Bits(static_cast<float>(PhaseOf(e)));
    out.Decibels += !dbSame;
    out.Degrees += !degSame;
    if (!dbSame || !degSame)
      ADD_FAILURE() << "sample " << i << " (" << samples[i].real() << ", " << samples[i].imag() << "): dB " << db[i].Y
                    << ", degrees " << deg[i].Y;
    if (out.Decibels + out.Degrees > 10) break;
  }
  return out;
}

TEST(SeriesQuantities, RoundsSurelyOnlyWellInsideAFloat) {
  const double one = 1.0, next = std::nextafter(1.0f, 2.0f), midpoint = (one + double(next)) / 2;
  EXPECT_TRUE(RoundsSurely(1.0));
  EXPECT_TRUE(RoundsSurely(-37.25));
  EXPECT_TRUE(RoundsSurely(midpoint * (1 - 0x1p-30)));  // far below the midpoint, in float terms near
  EXPECT_FALSE(RoundsSurely(midpoint));
  EXPECT_FALSE(RoundsSurely(midpoint * (1 + 0x1p-45)));
  EXPECT_FALSE(RoundsSurely(-midpoint * (1 - 0x1p-45)));
  EXPECT_FALSE(RoundsSurely(0.0));   // the sign of a zero result is not sure
  EXPECT_FALSE(RoundsSurely(-0.0));
  EXPECT_FALSE(RoundsSurely(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(RoundsSurely(std::numeric_limits<double>::quiet_NaN()));
}

TEST(SeriesQuantities, WideRandomSamplesEqualTheOneSampleFormulas) {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> exponent(-44.0, 38.0), unit(-1.0, 1.0), angle(-M_PI, M_PI);
  std::vector<TComplexPoint> samples;
  for (int i = 0; i < 300000; ++i) {
    // Any magnitude, and as many near |S| = 1, on the real axis and near it.
    const double m = std::pow(10.0, exponent(random)), a = angle(random);
    samples.push_back({float(m * std::cos(a)), float(m * std::sin(a))});
    const double near1 = 1.0 + unit(random) * 1e-6;
    samples.push_back({float(near1 * std::cos(a)), float(near1 * std::sin(a))});
    samples.push_back({float(unit(random)), i % 3 == 0 ? 0.0f : float(unit(random) * 1e-30)});
    // |S| a hair above 1, where the dB value hangs on the modulus's last bit.
    samples.push_back({i % 2 ? 1.0f : -1.0f, float(unit(random) * 1e-4)});
  }
  const TMismatches m = Compare(samples);
  EXPECT_EQ(m.Decibels, 0u);
  EXPECT_EQ(m.Degrees, 0u);
}

TEST(SeriesQuantities, SpecialValuesAndEveryTailLength) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min(), big = std::numeric_limits<float>::max();
  const std::vector<TComplexPoint> special = {
      {0.0f, 0.0f},  {-0.0f, 0.0f}, {0.0f, -0.0f}, {1.0f, 0.0f},  {-1.0f, 0.0f}, {-1.0f, -0.0f}, {0.0f, 1.0f},
      {0.0f, -1.0f}, {0.6f, 0.8f},  {inf, 0.0f},   {0.0f, -inf},  {inf, inf},    {nan, 1.0f},    {1.0f, nan},
      {tiny, 0.0f},  {tiny, tiny},  {-tiny, tiny}, {big, big},    {-big, tiny},  {tiny, -big},   {1e-20f, 1.0f},
      {-1.0f, 1e-30f}, {-1.0f, -1e-30f}, {3.0f, 4.0f}};
  EXPECT_EQ(Compare(special).Decibels + Compare(special).Degrees, 0u);
  // Lengths 0 … 7 from every starting point: the tails the vector width leaves.
  for (std::size_t from = 0; from < 4; ++from)
    for (std::size_t count = 0; count + from <= special.size() && count < 8; ++count) {
      const std::vector<TComplexPoint> part(special.begin() + from, special.begin() + from + count);
      const TMismatches m = Compare(part);
      EXPECT_EQ(m.Decibels + m.Degrees, 0u) << "from " << from << ", " << count << " samples";
    }
}

// The fraction num/den nearest t ≥ 0 with a denominator below 2²⁴: the last
// convergent of its continued fraction that fits.
std::pair<double, double> NearestFraction(double t) {
  double h2 = 0, h1 = 1, k2 = 1, k1 = 0, x = t;
  for (int step = 0; step < 40; ++step) {
    const double a = std::floor(x);
    const double h = a * h1 + h2, k = a * k1 + k2;
    if (k >= 0x1p24 || h >= 0x1p24) break;
    h2 = h1, h1 = h, k2 = k1, k1 = k;
    if (x == a) break;
    x = 1.0 / (x - a);
  }
  return {h1, std::max(k1, 1.0)};
}

// Samples whose |S| is tuned with a second, small component so that
// 20·log₁₀|S| or the phase comes within about 2⁻⁴⁴ of the midpoint between
// two floats: values the vector path cannot round on its own.
TEST(SeriesQuantities, SamplesAtRoundingBoundariesGoTheOneSampleWay) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<float> level(-120.0f, 20.0f), phase(-179.0f, 179.0f);
  std::vector<TComplexPoint> decibels, degrees;
  int closeDb = 0, closeDeg = 0;
  for (int i = 0; i < 20000; ++i) {
    // A decibel value at the midpoint above a random float level.
    const float f = level(random);
    const double midDb = (double(f) + double(std::nextafter(f, 1e9f))) / 2;
    const double m = std::pow(10.0, midDb / 20.0);
    const float re = float(m * (1 - 0x1p-22));
    const float im = float(std::sqrt(std::max(0.0, m * m - double(re) * double(re))));
    decibels.push_back({re, im});
    closeDb += !RoundsSurely(DecibelOf(Modulus(Complex(re, im))) * 1.0);
    // A phase at the midpoint beside a random float angle: the direction as
    // a ratio of two whole numbers below 2²⁴, which floats hold exactly.
    const float p = phase(random);
    const double midDeg = (double(p) + double(std::nextafter(p, 1e9f))) / 2;
    const double c = std::cos(midDeg / 57.29577951308232), s = std::sin(midDeg / 57.29577951308232);
    const bool flat = std::fabs(s) <= std::fabs(c);
    const auto [num, den] = NearestFraction(flat ? std::fabs(s / c) : std::fabs(c / s));
    const float x = std::copysign(float(flat ? den : num), float(c));
    const float y = std::copysign(float(flat ? num : den), float(s));
    degrees.push_back({x, y});
    closeDeg += !RoundsSurely(PhaseOf(Complex(x, y)));
  }
  // The data reach the boundaries (otherwise this test would check nothing new) …
  EXPECT_GT(closeDb, 100);
  EXPECT_GT(closeDeg, 0);
  // … and there too the results are those of the one-sample formulas.
  const TMismatches a = Compare(decibels), b = Compare(degrees);
  EXPECT_EQ(a.Decibels + a.Degrees + b.Decibels + b.Degrees, 0u);
}

}  // namespace
