// Port extension: a line of the extension's delay and loss in front of a
// port is taken off whole, and what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "calc/PortExtension.h"

namespace {

using Complex = std::complex<double>;
const Complex j(0.0, 1.0);
constexpr double kPi = std::numbers::pi;

// The transmission of a line of `delayPs` and `db` at 1 GHz (growing as √f).
Complex Line(double hz, double delayPs, double db) {
  return std::pow(10.0, -db * std::sqrt(hz / 1e9) / 20.0) * std::exp(-j * 2.0 * kPi * hz * delayPs * 1e-12);
}

TPortNetwork Sweep(int ports, std::size_t lines) {
  TPortNetwork n(ports, lines, 50.0);
  for (std::size_t i = 0; i < lines; ++i) n.Hz[i] = 20e9 * static_cast<double>(i) / (lines - 1);
  return n;
}

TEST(PortExtension, ALineOfTheExtensionsDelayGivesAFlatPhase) {
  // An open at the end of a lossy 123.4 ps line: Γ = t².
  TPortNetwork open = Sweep(1, 501);
  for (std::size_t i = 0; i < open.Lines(); ++i) open.At(i, 0, 0) = std::pow(Line(open.Hz[i], 123.4, 0.3), 2);
  const TPortExtension e{123.4, 0.3, 1e9};
  const TCalResult<TPortNetwork> r = ExtendPorts(open.View(), std::span(&e, 1));
  ASSERT_TRUE(r) << r.Reason;
  for (std::size_t i = 0; i < open.Lines(); ++i) EXPECT_LT(std::abs(r.Value->At(i, 0, 0) - 1.0), 1e-12) << i;
  // The same line with the loss given at 2 GHz: 0.3·√2 dB there.
  const TPortExtension at2{123.4, 0.3 * std::sqrt(2.0), 2e9};
  const TCalResult<TPortNetwork> r2 = ExtendPorts(open.View(), std::span(&at2, 1));
  ASSERT_TRUE(r2);
  EXPECT_LT(std::abs(r2.Value->At(300, 0, 0) - 1.0), 1e-12);

  // A matched thru line of 80 ps split between the ports, and all of it on
  // port 1: S21 comes out flat either way; a reflection gets its own port's
  // delay twice.
  TPortNetwork thru = Sweep(2, 201);
  for (std::size_t i = 0; i < thru.Lines(); ++i) {
    thru.At(i, 1, 0) = thru.At(i, 0, 1) = Line(thru.Hz[i], 80.0, 0.0);
    thru.At(i, 1, 1) = 0.1;
  }
  const TPortExtension halves[2] = {{40.0, 0.0, 1e9}, {40.0, 0.0, 1e9}};
  const TPortExtension oneSide[2] = {{80.0, 0.0, 1e9}, {}};
  for (const auto* ext : {halves, oneSide}) {
    const TCalResult<TPortNetwork> t = ExtendPorts(thru.View(), std::span(ext, 2));
    ASSERT_TRUE(t) << t.Reason;
    for (std::size_t i = 0; i < thru.Lines(); ++i) {
      EXPECT_LT(std::abs(t.Value->At(i, 1, 0) - 1.0), 1e-12);
      EXPECT_LT(std::abs(t.Value->At(i, 0, 1) - 1.0), 1e-12);
      EXPECT_LT(std::abs(t.Value->At(i, 1, 1) - 0.1 * std::exp(j * 4.0 * kPi * thru.Hz[i] * ext[1].DelayPs * 1e-12)),
                1e-12);
    }
  }
  // A negative delay puts a line back.
  const TPortExtension back{-123.4, -0.3, 1e9};
  const TCalResult<TPortNetwork> again = ExtendPorts(r.Value->View(), std::span(&back, 1));
  ASSERT_TRUE(again);
  for (std::size_t i = 0; i < open.Lines(); ++i) EXPECT_LT(std::abs(again.Value->At(i, 0, 0) - open.At(i, 0, 0)), 1e-12);
}

TEST(PortExtension, Refusals) {
  TPortNetwork two = Sweep(2, 3);
  const TPortExtension one{10.0, 0.0, 1e9};
  EXPECT_EQ(ExtendPorts(two.View(), std::span(&one, 1)).Reason, "удлинение портов задано для 1 портов, а у данных их 2.");
  const TPortExtension noReference[2] = {{}, {10.0, 1.0, 0.0}};
  EXPECT_EQ(ExtendPorts(two.View(), std::span(noReference, 2)).Reason,
            "удлинение порта 2: частота, к которой отнесены потери, должна быть больше 0.");
  const TPortExtension nan[2] = {{std::nan(""), 0.0, 1e9}, {}};
  EXPECT_EQ(ExtendPorts(two.View(), std::span(nan, 2)).Reason,
            "удлинение порта 1: задержка и потери должны быть конечными числами.");
  const TPortExtension huge[2] = {{0.0, 1e5, 1e9}, {}};
  two.Hz = {0.0, 1e9, 2e9};
  EXPECT_EQ(ExtendPorts(two.View(), std::span(huge, 2)).Reason,
            "удлинение портов на частоте 1000 МГц даёт значение, которое не является конечным числом.");
  two.Hz[1] = -1.0;
  EXPECT_EQ(ExtendPorts(two.View(), std::span(huge, 2)).Reason,
            "удлинение портов: частота в строке 2 отрицательна или не является числом.");
}

}  // namespace
