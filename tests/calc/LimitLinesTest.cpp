// Limit lines: margins worked by hand, the band edges, jumps and overlaps
// between segments, values with no number, and the quantities read off S.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "calc/LimitLines.h"

namespace {

TLimitSegment Segment(unsigned element, TLimitKind kind, double f1, double y1, double f2, double y2,
                      TLimitQuantity q = TLimitQuantity::Decibel) {
  TLimitSegment s;
  s.Element = element;
  s.Kind = kind;
  s.Quantity = q;
  s.F1 = f1;
  s.Y1 = y1;
  s.F2 = f2;
  s.Y2 = y2;
  return s;
}

// A two-port whose S21 has the given |S21| in dB at the given frequencies
// (real, positive samples); S11 = S22 = 0.1, S12 = S21.
TData TwoPortWithS21(const std::vector<float>& f, const std::vector<double>& s21Db) {
  TData data(4, 50.0f);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const double m = std::pow(10.0, s21Db[i] / 20.0);
    data.AddFrequency(f[i], 0.1, m, m, 0.1);
  }
  data.CountFrequency = std::int32_t(f.size());
  return data;
}

TEST(LimitLines, MarginsWorkedByHandAndLinesOutsideTheBandNotJudged) {
  // Upper limit from −10 dB at 100 MHz to −20 dB at 200 MHz: −15 dB at 150.
  const TLimitSegment s = Segment(2, TLimitKind::Upper, 100, -10, 200, -20);
  EXPECT_DOUBLE_EQ(LimitAt(s, 150), -15.0);
  EXPECT_DOUBLE_EQ(LimitAt(s, 125), -12.5);
  // 50 and 250 MHz lie far above the limit but outside its band.
  const std::vector<double> f{50, 100, 150, 200, 250};
  const std::vector<double> y{0, -6, -20, -40, 0};
  const TSegmentVerdict v = JudgeSegment(s, f, y);
  EXPECT_FALSE(v.Pass);
  EXPECT_EQ(v.Judged, 3u);
  EXPECT_DOUBLE_EQ(v.WorstMargin, -4.0);  // −10 − (−6) at 100 MHz
  EXPECT_DOUBLE_EQ(v.WorstF, 100.0);
  EXPECT_EQ(v.WorstLine, 1u);
  EXPECT_DOUBLE_EQ(v.FirstFailF, 100.0);
  EXPECT_EQ(v.Failing, (std::vector<TLimitStretch>{{1, 1}}));
  EXPECT_TRUE(v.Reason.empty());

  // The same curve against a lower limit of −30 … −30 dB: margins value + 30:
  // 24, 10, −10; worst −10 at 200 MHz.
  const TSegmentVerdict lower = JudgeSegment(Segment(2, TLimitKind::Lower, 100, -30, 200, -30), f, y);
  EXPECT_FALSE(lower.Pass);
  EXPECT_DOUBLE_EQ(lower.WorstMargin, -10.0);
  EXPECT_DOUBLE_EQ(lower.WorstF, 200.0);
  EXPECT_DOUBLE_EQ(lower.FirstFailF, 200.0);

  // A curve inside: the least margin is reported where it is.
  const TSegmentVerdict pass = JudgeSegment(s, f, {0, -11, -16, -21.5, 0});
  EXPECT_TRUE(pass.Pass);
  EXPECT_DOUBLE_EQ(pass.WorstMargin, 1.0);
  EXPECT_DOUBLE_EQ(pass.WorstF, 100.0);
  EXPECT_TRUE(std::isnan(pass.FirstFailF));
  EXPECT_TRUE(pass.Failing.empty());
}

TEST(LimitLines, BandEdgesAreIncludedAndAValueOnTheLimitPasses) {
  const TLimitSegment s = Segment(2, TLimitKind::Upper, 900.1, -3, 1000, -5);
  // Data of ".dev" precision: 900.1 as a float is 900.0999755…, below the
  // double 900.1, yet judged (the edges are rounded to float for them).
  const std::vector<double> f{900.0f, 900.1f, 950.0f, 1000.0f, 1000.01f};
  const TSegmentVerdict v = JudgeSegment(s, f, {100, -3, LimitAt(s, 950.0), -5, 100}, true);
  EXPECT_EQ(v.Judged, 3u);
  // Data in double: the line written as 900.1 is the double 900.1, judged;
  // the float's 900.0999755… lies outside.
  EXPECT_EQ(JudgeSegment(s, {900.0, 900.1, 950.0, 1000.0, 1000.01}, {100, -3, -4, -5, 100}).Judged, 3u);
  EXPECT_EQ(JudgeSegment(s, {double(900.1f), 950.0}, {-3, -4}).Judged, 1u);
  EXPECT_TRUE(v.Pass);
  EXPECT_NEAR(v.WorstMargin, 0.0, 1e-12);
  // Just above the limit at either edge fails there.
  const TSegmentVerdict edge = JudgeSegment(s, f, {100, -3, -10, -4.999, 100}, true);
  EXPECT_FALSE(edge.Pass);
  EXPECT_DOUBLE_EQ(edge.FirstFailF, 1000.0);
  EXPECT_EQ(edge.Failing, (std::vector<TLimitStretch>{{3, 3}}));
}

TEST(LimitLines, FailingStretchesAreRunsOfConsecutiveLines) {
  const TLimitSegment s = Segment(0, TLimitKind::Upper, 1, 0, 10, 0);
  const std::vector<double> f{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TSegmentVerdict v = JudgeSegment(s, f, {1, 1, -1, 2, -1, -1, 1, 1, 1, -1});
  EXPECT_EQ(v.Failing, (std::vector<TLimitStretch>{{0, 1}, {3, 3}, {6, 8}}));
  EXPECT_DOUBLE_EQ(v.WorstMargin, -2.0);
  EXPECT_DOUBLE_EQ(v.WorstF, 4.0);
  EXPECT_EQ(DescribeVerdict(s, v),
            "S11 upper db 1…10 МГц: не годен, запас -2 дБ на 4 МГц, первый отказ 1 МГц, 6 строк в 3 участках");
}

TEST(LimitLines, NoValueAndNoLineInTheBandFailWithTheirReason) {
  const TLimitSegment s = Segment(2, TLimitKind::Lower, 100, -1, 200, -1);
  const TSegmentVerdict nan = JudgeSegment(s, {100, 150, 200}, {0, NAN, 0});
  EXPECT_FALSE(nan.Pass);
  EXPECT_DOUBLE_EQ(nan.WorstMargin, 1.0);  // the lines with a value are inside
  EXPECT_DOUBLE_EQ(nan.FirstFailF, 150.0);
  EXPECT_EQ(nan.Failing, (std::vector<TLimitStretch>{{1, 1}}));
  EXPECT_EQ(nan.Reason, "нет значения на 150 МГц");

  const TSegmentVerdict none = JudgeSegment(s, {10, 20, 300}, {0, 0, 0});
  EXPECT_FALSE(none.Pass);
  EXPECT_EQ(none.Judged, 0u);
  EXPECT_TRUE(std::isnan(none.WorstMargin));
  EXPECT_TRUE(none.Failing.empty());
  EXPECT_EQ(none.Reason, "в полосе 100…200 МГц нет ни одной строки данных");
}

TEST(LimitLines, AVerticalJumpBetweenSegmentsJudgesTheSharedLineByBoth) {
  // A stop band up to 900 MHz at −40 dB, then the pass band at −3 dB: the
  // line at 900 MHz itself must meet both, i.e. the stricter −40 dB.
  const TLimitLines mask{Segment(2, TLimitKind::Upper, 800, -40, 900, -40),
                         Segment(2, TLimitKind::Upper, 900, -3, 1000, -3)};
  std::string error;
  const auto onEdge = JudgeLimits(mask, TwoPortWithS21({850, 900, 950}, {-45, -10, -5}), error);
  ASSERT_TRUE(onEdge) << error;
  EXPECT_FALSE(onEdge->Pass);
  EXPECT_FALSE(onEdge->Segments[0].Pass);
  EXPECT_NEAR(onEdge->Segments[0].WorstMargin, -30.0, 1e-5);
  EXPECT_DOUBLE_EQ(onEdge->Segments[0].FirstFailF, 900.0);
  EXPECT_TRUE(onEdge->Segments[1].Pass);
  EXPECT_NEAR(onEdge->Segments[1].WorstMargin, 2.0, 1e-5);

  const auto below = JudgeLimits(mask, TwoPortWithS21({850, 900, 950}, {-45, -41, -5}), error);
  ASSERT_TRUE(below);
  EXPECT_TRUE(below->Pass);
}

TEST(LimitLines, OverlappingSegmentsEachJudgeTheirOwnBand) {
  const TLimitLines mask{Segment(2, TLimitKind::Upper, 800, -3, 1000, -3),
                         Segment(2, TLimitKind::Upper, 900, -10, 1100, -10)};
  std::string error;
  const auto v = JudgeLimits(mask, TwoPortWithS21({850, 950, 1050}, {-5, -5, -12}), error);
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->Pass);
  EXPECT_EQ(v->Segments[0].Judged, 2u);
  EXPECT_TRUE(v->Segments[0].Pass);
  EXPECT_EQ(v->Segments[1].Judged, 2u);
  EXPECT_FALSE(v->Segments[1].Pass);
  EXPECT_NEAR(v->Segments[1].WorstMargin, -5.0, 1e-5);
  EXPECT_EQ(v->Segments[1].Failing, (std::vector<TLimitStretch>{{1, 1}}));
}

TEST(LimitLines, AnEmptyListPassesAndAMissingElementIsAnError) {
  std::string error;
  const auto empty = JudgeLimits({}, TwoPortWithS21({1, 2}, {0, 0}), error);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Pass);
  EXPECT_TRUE(empty->Segments.empty());

  TData onePort(1, 50.0f);
  onePort.AddFrequency(1, 0.5, 0, 0, 0);
  onePort.AddFrequency(2, 0.5, 0, 0, 0);
  onePort.CountFrequency = 2;
  EXPECT_FALSE(JudgeLimits({Segment(2, TLimitKind::Upper, 1, 0, 2, 0)}, onePort, error));
  EXPECT_EQ(error, "элемента S21 нет в данных: это двухполюсник");
  EXPECT_TRUE(JudgeLimits({Segment(0, TLimitKind::Upper, 1, 0, 2, 0)}, onePort, error));
}

TEST(LimitLines, ValuesOfEachQuantityInDoubleFromTheSamples) {
  TData data(4, 50.0f);
  // S11 = 0.2 (КСВ 1.5, −13.979 dB), S21 = j·0.5, S22 = 0 (−∞ dB), S12 = 1 (КСВ ∞ were it a reflection).
  data.AddFrequency(100, {0.2, 0}, {1, 0}, {0, 0.5}, {0, 0});
  data.AddFrequency(101, {0.2, 0}, {1, 0}, {0, 0.5}, {0, 0});
  data.CountFrequency = 2;
  EXPECT_NEAR(LimitValues(data, 0, TLimitQuantity::Vswr)[0], 1.5, 1e-6);
  EXPECT_NEAR(LimitValues(data, 0, TLimitQuantity::Decibel)[0], 20 * std::log10(0.2), 1e-6);
  EXPECT_DOUBLE_EQ(LimitValues(data, 2, TLimitQuantity::Modulus)[0], 0.5);
  EXPECT_DOUBLE_EQ(LimitValues(data, 2, TLimitQuantity::Phase)[0], 90.0);
  EXPECT_EQ(LimitValues(data, 3, TLimitQuantity::Decibel)[0], -INFINITY);
  EXPECT_EQ(LimitValues(data, 1, TLimitQuantity::Vswr)[0], INFINITY);
  // −∞ dB passes an upper limit and fails a lower one; it is no missing value.
  const std::vector<double> f{100, 101};
  const std::vector<double> s22 = LimitValues(data, 3, TLimitQuantity::Decibel);
  EXPECT_TRUE(JudgeSegment(Segment(3, TLimitKind::Upper, 100, -20, 101, -20), f, s22).Pass);
  const TSegmentVerdict low = JudgeSegment(Segment(3, TLimitKind::Lower, 100, -60, 101, -60), f, s22);
  EXPECT_FALSE(low.Pass);
  EXPECT_TRUE(low.Reason.empty());

  // A delay line of 2 ns: arg S21 = −360°·f·τ (f in MHz, τ in µs), unwrapped
  // from 0 down through many turns; the group delay 2 ns throughout.
  TData line(4, 50.0f);
  for (int k = 0; k <= 100; ++k) {
    const double f = 1000 + 10 * k;
    const double phi = -2 * std::numbers::pi * f * 2e-3;
    line.AddFrequency(float(f), 0, 0, std::polar(1.0, phi), 0);
  }
  line.CountFrequency = 101;
  const std::vector<double> tau = LimitValues(line, 2, TLimitQuantity::GroupDelay);
  for (double t : tau) EXPECT_NEAR(t, 2.0, 1e-4);
  const std::vector<double> unwrapped = LimitValues(line, 2, TLimitQuantity::Unwrapped);
  EXPECT_NEAR(unwrapped.front() - unwrapped.back(), 360.0 * 1000 * 2e-3, 1e-3);  // 720° over 1000 MHz
  EXPECT_TRUE(LimitValues(line, 2, TLimitQuantity::GroupDelay, 3).size() == 101);
}

TEST(LimitLines, SegmentFaultsAndNames) {
  struct Case {
    TLimitSegment s;
    const char* fault;
  } cases[] = {
      {Segment(2, TLimitKind::Upper, 1, 0, 2, 0), ""},
      {Segment(2, TLimitKind::Upper, 2, 0, 2, 0), "начальная частота f1 должна быть меньше конечной f2"},
      {Segment(2, TLimitKind::Upper, 3, 0, 2, 0), "начальная частота f1 должна быть меньше конечной f2"},
      {Segment(2, TLimitKind::Upper, -1, 0, 2, 0), "частота не может быть отрицательной"},
      {Segment(2, TLimitKind::Upper, 1, NAN, 2, 0), "частоты и значения должны быть конечными числами"},
      {Segment(4, TLimitKind::Upper, 1, 0, 2, 0), "элемент должен быть S11, S12, S21 или S22"},
      {Segment(2, TLimitKind::Upper, 1, 1.5, 2, 1.5, TLimitQuantity::Vswr), "КСВ есть только у отражений S11 и S22"},
      {Segment(3, TLimitKind::Upper, 1, 1.5, 2, 1.5, TLimitQuantity::Vswr), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LimitSegmentFault(c.s), c.fault) << DescribeSegment(c.s);
  EXPECT_EQ(LimitElementFromName("s21"), 2u);
  EXPECT_FALSE(LimitElementFromName("S31"));
  EXPECT_EQ(LimitQuantityFromName("VSWR"), TLimitQuantity::Vswr);
  EXPECT_EQ(LimitKindFromName("Lower"), TLimitKind::Lower);
}

}  // namespace
