// What the frequency plots show of an element: whole series against the
// value of each line, bit for bit (across the stretches the cores share and
// on the elements a data set lacks), the unwrapped phase and group delay
// along a series against a delay line, and single values worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "calc/Conversions.h"
#include "calc/FrequencyQuantities.h"
#include "calc/PlotMath.h"
#include "data/Data.h"

namespace {

using M = TElementMatrix;
using Q = TLineQuantity;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// `lines` lines of random samples with special values among them (zeros of
// either sign, |S| = 1, infinities, NaN, subnormals).
TData SpecialData(std::uint16_t ports, int lines) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::complex<float> special[] = {{0, 0},  {-0.0f, 0},  {1, 0},     {-1, -0.0f},   {0, 1},
                                         {0.6f, 0.8f}, {3, 4}, {inf, 0}, {nan, 1},   {1, 1e-5f},
                                         {-1, 1e-30f}, {1e-40f, 0}, {0.5f, -0.5f}};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> part(-1.2f, 1.2f);
  TData data(ports, 50.0f);
  for (int i = 0; i < lines; ++i) {
    std::complex<double> s[4];
    for (std::complex<double>& e : s)
      e = i % 89 < 13 ? std::complex<double>(special[i % 89]) : std::complex<double>(part(random), part(random));
    data.AddFrequency(100.0f + 0.01f * float(i), s[0], s[1], s[2], s[3]);
  }
  data.CountFrequency = lines;
  return data;
}

// Every point of the series of element j is its line's frequency and value.
void ExpectSeriesOfLines(const TData& data, M matrix, Q quantity, unsigned j) {
  TPointArray points(3, TPoint{7.0f, 7.0f});  // what was there before is replaced
  FrequencySeries(data, matrix, quantity, j, points);
  ASSERT_EQ(points.size(), data.Frequencies.size());
  const bool along = quantity == Q::Unwrapped || quantity == Q::GroupDelay;
  int wrong = 0;
  for (std::size_t i = 0; i < points.size() && wrong < 5; ++i) {
    const float want = along ? 0.0f : static_cast<float>(LineValue(data, matrix, quantity, unsigned(i), j));
    if (!SameBits(points[i].Y, want) || !SameBits(points[i].X, data.Mhz(i)))
      ADD_FAILURE() << "element " << j << ", line " << i << ": " << points[i].Y << " instead of " << want, ++wrong;
  }
}

TEST(FrequencyQuantities, WholeSeriesAreTheLinesValuesBitForBit) {
  struct Case {
    M matrix;
    Q quantity;
  } cases[] = {{M::S, Q::Modulus},   {M::S, Q::Phase},      {M::S, Q::Real},      {M::S, Q::Imaginary},
               {M::S, Q::Decibel}, {M::S, Q::Vswr},      {M::S, Q::Unwrapped}, {M::S, Q::GroupDelay},
               {M::Z, Q::Modulus},   {M::Z, Q::Real},      {M::Z, Q::Decibel},   {M::Y, Q::Phase},
               {M::Y, Q::Imaginary},   {M::Y, Q::Unwrapped}};
  // Longer than two cores' stretches, and not a whole number of pieces.
  for (const std::uint16_t ports : {4, 1}) {
    const TData data = SpecialData(ports, 140'001);
    for (const Case& c : cases)
      for (unsigned j = 0; j < 4; ++j) {
        SCOPED_TRACE(testing::Message() << ports << " ports, matrix " << int(c.matrix) << ", quantity "
                                        << int(c.quantity));
        ExpectSeriesOfLines(data, c.matrix, c.quantity, j);
      }
  }
}

TEST(FrequencyQuantities, LinesPastAnElementsSamplesCountAsZero) {
  // Frequencies without samples (a list still being filled): the missing
  // samples are zero, as LineValue takes them.
  TData data = SpecialData(4, 300);
  data.Matrix[2].resize(120);
  data.Matrix[0].resize(0);
  EXPECT_EQ(LineValue(data, M::S, Q::Real, 200, 2), 0.0);
  EXPECT_TRUE(std::isnan(LineValue(data, M::S, Q::Decibel, 200, 2)));
  for (const Q quantity : {Q::Modulus, Q::Decibel, Q::Vswr, Q::Phase, Q::Imaginary})
    for (unsigned j = 0; j < 4; ++j) {
      SCOPED_TRACE(testing::Message() << "quantity " << int(quantity) << ", element " << j);
      ExpectSeriesOfLines(data, M::S, quantity, j);
    }
  // An empty data set gives empty series.
  TPointArray points(5);
  FrequencySeries(TData(4, 50.0f), M::S, Q::Decibel, 0, points);
  EXPECT_TRUE(points.empty());
}

TEST(FrequencyQuantities, SingleValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Complex e;
    Q quantity;
    bool reflection;
    double want;  // NaN: no value
  } cases[] = {
      {{3, 4}, Q::Modulus, true, 5.0},
      {{0.1, 0.2}, Q::Modulus, true, double(std::sqrt(float(0.1 * 0.1 + 0.2 * 0.2)))},  // rounded as the plots hold it
      {{0.5, 0}, Q::Vswr, true, 3.0},
      {{0.5, 0}, Q::Vswr, false, nan},  // a transmission has no standing-wave ratio
      {{1, 0}, Q::Vswr, true, nan},
      {{0.1, 0}, Q::Decibel, false, -20.0},
      {{0, 0}, Q::Decibel, false, nan},
      {{-1, 0}, Q::Phase, false, 0.0},         // the plots' phase: 0 for a real value
      {{-1, 0}, Q::Unwrapped, false, 180.0},  // the unwrapping starts from atan2
      {{0, -2}, Q::GroupDelay, false, -90.0},
      {{1.5, -2.5}, Q::Real, false, 1.5},
      {{1.5, -2.5}, Q::Imaginary, false, -2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e << " quantity " << int(c.quantity));
    const double got = LineQuantity(c.e, c.quantity, c.reflection);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << got;
    else
      EXPECT_NEAR(got, c.want, 1e-12);
  }
  // A one-port's Z and Y follow from S11 alone; S22 of a one-port is no reflection.
  TData one(1, 50.0f);
  one.AddFrequency(10.0f, {0.2, 0.1}, {}, {}, {});
  const Complex z = ElementAt(one, M::Z, 0, 0), y = ElementAt(one, M::Y, 0, 0), s(0.2f, 0.1f);
  EXPECT_NEAR(std::abs(z - 50.0 * (1.0 + s) / (1.0 - s)), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(y - (1.0 - s) / (1.0 + s) / 50.0), 0.0, 1e-15);
  EXPECT_TRUE(std::isnan(LineValue(one, M::S, Q::Vswr, 0, 3)));
  EXPECT_EQ(ElementAt(one, M::S, 5, 0), Complex{});  // past the lines
}

// A 2 ns line over 100 … 1099 MHz: S21 = e^(−j·2π·f·τ) turns twice
// and its delay is 2 ns everywhere.
TData DelayLine(int lines) {
  TData data(4, 50.0f);
  for (int i = 0; i < lines; ++i) {
    const float f = 100.0f + float(i);
    const double phase = -2.0 * std::numbers::pi * f * 1e6 * 2e-9;
    data.AddFrequency(f, {0.1, 0.0}, {}, std::polar(0.9, phase), {0.1, 0.0});
  }
  data.CountFrequency = lines;
  return data;
}

TEST(FrequencyQuantities, PhaseAlongTheSeriesOfADelayLine) {
  const TData data = DelayLine(1000);
  for (const int aperture : {1, 3}) {
    SCOPED_TRACE(aperture);
    TPointArray unwrapped, delay;
    FrequencySeries(data, M::S, Q::Unwrapped, 2, unwrapped);
    PhaseAlongSeries(data, M::S, Q::Unwrapped, 2, aperture, unwrapped);
    FrequencySeries(data, M::S, Q::GroupDelay, 2, delay);
    PhaseAlongSeries(data, M::S, Q::GroupDelay, 2, aperture, delay);
    // The same as unwrapping and differentiating the lines' own phases.
    std::vector<double> f, phase;
    for (unsigned i = 0; i < data.Frequencies.size(); ++i) {
      f.push_back(data.Mhz(i));
      phase.push_back(LineValue(data, M::S, Q::Unwrapped, i, 2));
    }
    const std::vector<double> line = UnwrapDegrees(phase), tau = GroupDelayNs(f, line, aperture);
    for (std::size_t i = 0; i < f.size(); ++i) {
      ASSERT_TRUE(SameBits(unwrapped[i].Y, static_cast<float>(line[i]))) << i;
      ASSERT_TRUE(SameBits(delay[i].Y, static_cast<float>(tau[i]))) << i;
      // The unwrapped phase is −0.72°/MHz·f (−72° at the first line).
      EXPECT_NEAR(unwrapped[i].Y, -0.72 * f[i], 1e-3) << i;
      EXPECT_NEAR(delay[i].Y, 2.0, 1e-4) << i;
      // A marker's reading from the lines within the aperture only.
      EXPECT_NEAR(GroupDelayAt(data, M::S, 2, unsigned(i), aperture), tau[i], 1e-9) << i;
      // The unwrapped phase of a line in double from the series' float.
      const double exact = UnwrappedNear(LineValue(data, M::S, Q::Unwrapped, unsigned(i), 2), unwrapped[i].Y);
      EXPECT_NEAR(exact, line[i], 1e-9) << i;
    }
  }
  // Other quantities are left alone; no line, no delay; a gap stays a gap.
  TPointArray points = {{1.0f, 5.0f}};
  PhaseAlongSeries(data, M::S, Q::Decibel, 0, 1, points);
  EXPECT_EQ(points[0].Y, 5.0f);
  EXPECT_TRUE(std::isnan(GroupDelayAt(data, M::S, 2, 1000, 1)));
  EXPECT_TRUE(std::isnan(UnwrappedNear(10.0, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(UnwrappedNear(10.0, 725.0), 730.0);
}

}  // namespace
