// The data against a reference: resampling onto the data's lines (no value
// outside the reference's band), difference and ratio, dB as a difference.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/PlotMath.h"
#include "calc/TraceMaths.h"

namespace {

TData OnePort(std::vector<std::pair<float, Complex>> lines) {
  TData d(1, 50.0f);
  for (auto& [f, s] : lines) d.AddFrequency(f, s, 0.0, 0.0, 0.0);
  d.CountFrequency = std::int32_t(lines.size());
  for (unsigned k = 1; k < 4; ++k) d.Matrix[k].clear();
  return d;
}

void ExpectNear(Complex got, Complex want, const char* what) {
  EXPECT_NEAR(got.real(), want.real(), 1e-6) << what;
  EXPECT_NEAR(got.imag(), want.imag(), 1e-6) << what;
}

bool None(Complex v) { return std::isnan(v.real()) && std::isnan(v.imag()); }

TEST(TraceMaths, ReferenceResampledOnlyInsideItsBand) {
  // Reference lines 105 and 125 MHz: at 110 a quarter of the way (0.3 + j0.1),
  // at 120 three quarters (0.5 + j0.3); 100 and 130 lie outside its band.
  const TData data = OnePort({{100, {0.1, 0}}, {110, {0.5, 0.1}}, {120, {0.5, 0.3}}, {130, {0.9, 0}}});
  const TData ref = OnePort({{105, {0.2, 0}}, {125, {0.6, 0.4}}});
  const TReferenceOnGrid grid = ReferenceOnGrid(data, ref, "ref.s1p");
  ASSERT_TRUE(grid.Data);
  ASSERT_EQ(grid.Data->Frequencies.size(), 4u);
  EXPECT_TRUE(None(grid.Data->S(0, 0)));
  ExpectNear(grid.Data->S(0, 1), {0.3, 0.1}, "110 MHz");
  ExpectNear(grid.Data->S(0, 2), {0.5, 0.3}, "120 MHz");
  EXPECT_TRUE(None(grid.Data->S(0, 3)));

  std::string reason;
  const auto diff = TraceData(data, ref, TTraceMode::Difference, "ref.s1p", reason);
  const auto ratio = TraceData(data, ref, TTraceMode::Ratio, "ref.s1p", reason);
  ASSERT_TRUE(diff && ratio);
  EXPECT_EQ(diff->Frequencies, data.Frequencies);
  EXPECT_EQ(diff->Rg, data.Rg);
  // (0.5 + j0.1) − (0.3 + j0.1) = 0.2; (0.5 + j0.1)/(0.3 + j0.1) = 1.6 − j0.2.
  ExpectNear(diff->S(0, 1), {0.2, 0.0}, "difference");
  ExpectNear(ratio->S(0, 1), {1.6, -0.2}, "ratio");
  ExpectNear(ratio->S(0, 2), {1.0, 0.0}, "equal values");
  for (unsigned i : {0u, 3u}) {
    EXPECT_TRUE(None(diff->S(0, i))) << i;
    EXPECT_TRUE(None(ratio->S(0, i))) << i;
  }
}

TEST(TraceMaths, DecibelsOfTheRatioAreTheDifferenceOfDecibels) {
  // |0.5| against |j0.25|: 20·lg 0.5 − 20·lg 0.25 = 20·lg 2 = 6.0206 dB.
  const Complex r = TraceRatio({0.5, 0.0}, {0.0, 0.25});
  ExpectNear(r, {0.0, -2.0}, "ratio");
  EXPECT_NEAR(DecibelOf(std::abs(r)), 6.02059991327962, 1e-12);
  EXPECT_NEAR(DecibelOf(std::abs(r)), DecibelOf(0.5) - DecibelOf(0.25), 1e-12);
  EXPECT_TRUE(None(TraceRatio({1.0, 0.0}, {0.0, 0.0})));
  ExpectNear(TraceDifference({1.0, 2.0}, {0.25, -1.0}), {0.75, 3.0}, "difference");
}

TEST(TraceMaths, ElementsAndFaults) {
  // A two-port against a one-port reference: only S11 is compared.
  TData two(4, 50.0f);
  two.AddFrequency(100, {0.5, 0}, {0.1, 0}, {0.9, 0}, {0.2, 0});
  two.AddFrequency(200, {0.5, 0}, {0.1, 0}, {0.9, 0}, {0.2, 0});
  two.CountFrequency = 2;
  const TData one = OnePort({{100, {0.25, 0}}, {200, {0.25, 0}}});
  std::string reason;
  const auto diff = TraceData(two, one, TTraceMode::Difference, "one.s1p", reason);
  ASSERT_TRUE(diff);
  ExpectNear(diff->S(0, 1), {0.25, 0}, "S11");
  for (unsigned k = 1; k < 4; ++k) EXPECT_TRUE(None(diff->S(k, 0))) << k;
  // A reference whose frequencies fall cannot be interpolated: refused with the reason.
  const TData falling = OnePort({{90, {0.1, 0}}, {250, {0.1, 0}}, {150, {0.1, 0}}, {220, {0.1, 0}}});
  EXPECT_FALSE(TraceData(two, falling, TTraceMode::Ratio, "falling.s1p", reason));
  EXPECT_NE(reason.find("falling.s1p"), std::string::npos) << reason;
  // A reference entirely beside the data's band: every line without a value.
  const TData beside = OnePort({{300, {0.1, 0}}, {400, {0.1, 0}}});
  const auto none = TraceData(two, beside, TTraceMode::Difference, "beside.s1p", reason);
  ASSERT_TRUE(none);
  EXPECT_TRUE(None(none->S(0, 0)) && None(none->S(0, 1)));
}

}  // namespace
