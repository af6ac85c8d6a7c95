// The quantity each of the twelve plots computes for one element and line.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "PlotFixture.h"
#include "calc/Conversions.h"
#include "data/Data.h"
#include "document/Document.h"
#include "plots/FrequencyPlots.h"

namespace {

const TFrequencyPlotKind* const kKinds[12] = {
    &TSModulusPlot::KindOf,          &TSPhasePlot::KindOf,           &TSReal::KindOf,
    &TSImaginaryPlot::KindOf,          &TZModulusPlot::KindOf, &TZPhasePlot::KindOf,
    &TZRealPlot::KindOf,  &TZImaginaryPlot::KindOf, &TYModulusPlot::KindOf,
    &TYPhasePlot::KindOf,   &TYRealPlot::KindOf,   &TYImaginaryPlot::KindOf};

float Value(TDocument& Doc, int kind, unsigned j = 0, unsigned i = 0) {
  return TFrequencyPlot::Value(*Doc.Data(), *kKinds[kind], i, j);
}

void ExpectClose(float actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-5 + 1e-5 * std::fabs(expected)) << what;
}

TEST(ProcessingPlot, OnePortHalfPlusJHalf) {
  TDocument Doc;
  MakeOnePort(Doc, {0.5, 0.5}, 50.0f);
  // |S|, arg S, Re S, Im S, |Z|, arg Z, Re Z, Im Z, |Y|, arg Y, Re Y, Im Y.
  const double expected[12] = {0.70710678, 45.0,  0.5,   0.5,      111.80340, 63.434949,
                               50.0,       100.0, 0.0089442719, -63.434949, 0.004, -0.008};
  for (int k = 0; k < 12; ++k) ExpectClose(Value(Doc, k), expected[k], kKinds[k]->ClassName);
  // The modulus takes the root of the sum of squares held in single precision.
  EXPECT_EQ(Value(Doc, 0), static_cast<float>(std::sqrt(static_cast<float>(0.5))));
}

TEST(ProcessingPlot, OnePortSpecialValues) {
  TDocument Doc;
  struct Case {
    std::complex<double> s11;
    int kind;
    double expected;
  } cases[] = {
      {{-0.5, 0.0}, 1, 0.0},        // arg S of a negative real value is 0, not 180
      {{-0.5, 0.0}, 6, 16.666667},  // Re Z
      {{-0.5, 0.0}, 5, 0.0},        // arg Z
      {{-0.5, 0.0}, 10, 0.06},      // Re Y
      {{0.0, 0.5}, 1, 90.0},        // purely imaginary: phase ±90 in the plots
      {{0.0, -0.5}, 1, -90.0},
      {{0.0, 0.0}, 4, 50.0},        // matched load: |Z| = Rg, above the initial −20 .. 20
      {{0.0, 0.0}, 8, 0.02},        // |Y| = 1/Rg
  };
  for (const Case& c : cases) {
    MakeOnePort(Doc, c.s11, 50.0f);
    ExpectClose(Value(Doc, c.kind), c.expected, kKinds[c.kind]->ClassName);
  }
  // Open circuit: all four Z plots show 0; short circuit: all four Y plots.
  MakeOnePort(Doc, {1.0, 0.0}, 50.0f);
  for (int k = 4; k < 8; ++k) EXPECT_EQ(Value(Doc, k), 0.0f) << kKinds[k]->ClassName;
  MakeOnePort(Doc, {-1.0, 0.0}, 50.0f);
  for (int k = 8; k < 12; ++k) EXPECT_EQ(Value(Doc, k), 0.0f) << kKinds[k]->ClassName;
}

TEST(ProcessingPlot, OnePortFromFileHasZeroSecondElement) {
  TDocument Doc;
  // Element count 2: element 1.2 is 0 in every plot, whatever its list holds.
  MakeOnePort(Doc, {0.3, 0.4}, 50.0f, 2, 2);
  Doc.Data()->Matrix[1][0] = {0.7f, 0.1f};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(Value(Doc, k, 1), 0.0f) << kKinds[k]->ClassName;
}

TEST(ProcessingPlot, TwoPortMatchesTheMatrixConversions) {
  TDocument Doc;
  MakeTwoPort(Doc);
  Doc.Data()->Matrix[1][4] = {0.2f, -0.1f};  // make S12 non-zero on line 4
  Matrix2 s;
  for (unsigned k = 0; k < 4; ++k) s[k] = Doc.Data()->S(k, 4);
  const Matrix2 z = SToZ2(s, 50.0), y = SToY2(s, 50.0);
  for (unsigned j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const Matrix2* m[3] = {&s, &z, &y};
    for (int mat = 0; mat < 3; ++mat) {
      const Complex e = (*m[mat])[j];
      ExpectClose(Value(Doc, 4 * mat + 0, j, 4), std::abs(e), "modulus");
      ExpectClose(Value(Doc, 4 * mat + 1, j, 4), PhaseOf(e), "phase");
      ExpectClose(Value(Doc, 4 * mat + 2, j, 4), e.real(), "real");
      ExpectClose(Value(Doc, 4 * mat + 3, j, 4), e.imag(), "imaginary");
    }
  }
}

TEST(ProcessingPlot, SingularTwoPortGivesZeroImpedances) {
  TDocument Doc;
  MakeTwoPort(Doc);
  Doc.Data()->Matrix[0][0] = {1.0f, 0.0f};
  Doc.Data()->Matrix[2][0] = {0.0f, 0.0f};  // S12 = S21 = 0, S11 = 1
  for (unsigned j = 0; j < 4; ++j)
    for (int k = 4; k < 8; ++k) EXPECT_EQ(Value(Doc, k, j, 0), 0.0f) << j << " " << kKinds[k]->ClassName;
}

TEST(ProcessingPlot, FaseGenTestsTheImaginaryPart) {
  EXPECT_EQ(TFrequencyPlot::PhaseOf({-1.0, 0.0}), 0.0f);
  EXPECT_EQ(TFrequencyPlot::PhaseOf({0.0, 2.0}), 90.0f);
  EXPECT_EQ(TFrequencyPlot::PhaseOf({-1.0, -1e-30}), static_cast<float>(-180.0));
}

// A plot of S builds its whole series in runs (in vector registers where
// the processor has them, on every core): each value must be that of its own
// line, bit for bit, at special values, on a one-port's missing elements and
// across the pieces and the cores' stretches.
template <class T>
void ExpectSeriesAreTheLinesValues(TDocument& Doc, const char* what) {
  T plot(nullptr, Doc, QStringLiteral("plot"));
  int wrong = 0;
  for (std::size_t n = 0; n < plot.Plots.size(); ++n)
    for (std::size_t i = 0; i < Doc.Data()->Frequencies.size() && wrong < 5; ++i) {
      const float want = TFrequencyPlot::Value(*Doc.Data(), T::KindOf, unsigned(i), unsigned(n));
      const float got = plot.Plots[n].UniquePoints[i].Y;
      if (std::memcmp(&want, &got, sizeof want) != 0)
        ADD_FAILURE() << what << ", element " << n << ", line " << i << ": " << got << " instead of " << want, ++wrong;
    }
}

TEST(ProcessingPlot, SeriesOfSPlotsAreTheirLinesValuesBitForBit) {
  TDocument Doc;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::complex<float> special[] = {{0, 0},     {-0.0f, 0}, {1, 0},    {-1, -0.0f}, {0, 1},     {0.6f, 0.8f},
                                         {3, 4},     {inf, 0},   {nan, 1},  {1, 1e-5f},  {-1, 1e-30f}, {1e-40f, 0},
                                         {0.5f, -0.5f}};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> part(-1.2f, 1.2f);
  for (const std::uint16_t ports : {4, 1}) {
    SCOPED_TRACE(ports);
    auto data = std::make_unique<TData>(ports, 50.0f);
    const int lines = 140'001;
    for (int i = 0; i < lines; ++i) {
      std::complex<double> s[4];
      for (std::complex<double>& e : s) e = i % 97 < 13 ? std::complex<double>(special[i % 97]) : std::complex<double>(part(random), part(random));
      data->AddFrequency(100.0f + 0.01f * i, s[0], s[1], s[2], s[3]);
    }
    data->CountFrequency = lines;
    Doc.SetData(std::move(data));
    ExpectSeriesAreTheLinesValues<TSModulusPlot>(Doc, "|S|");
    ExpectSeriesAreTheLinesValues<TSPhasePlot>(Doc, "arg S");
    ExpectSeriesAreTheLinesValues<TSReal>(Doc, "Re S");
    ExpectSeriesAreTheLinesValues<TSImaginaryPlot>(Doc, "Im S");
    ExpectSeriesAreTheLinesValues<TSDecibel>(Doc, "|S| dB");
    ExpectSeriesAreTheLinesValues<TSVswr>(Doc, "VSWR");
  }
  Doc.SetData(nullptr);
}

}  // namespace
