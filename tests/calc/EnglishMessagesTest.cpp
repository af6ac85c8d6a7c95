// Verdicts and refusals of the calculations in English: whole texts, so a
// text left in Russian, a lost catalogue entry or a placeholder filled with
// the wrong piece shows up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "calc/Cascade.h"
#include "calc/LimitLines.h"
#include "calc/TimeDomainData.h"
#include "text/Translate.h"

namespace {

// Each test switches the texts to English before it runs and returns them to Russian afterwards,
// so the whole-text comparisons below see English and the language is restored even when an
// expectation fails.
class EnglishMessages : public ::testing::Test {
 protected:
  void SetUp() override { SetLanguage(TLanguage::English); }
  void TearDown() override { SetLanguage(TLanguage::Russian); }
};

// The set has four elements at 50 ohms; each pair adds one frequency line with the matrix elements
// in index order, and the count is set to match because DataSetFault compares the list size with
// it.
TData TwoPort(const std::vector<std::pair<float, Matrix2>>& lines) {
  TData d(4, 50.0f);
  for (const auto& [f, s] : lines) d.AddFrequency(f, s[0], s[1], s[2], s[3]);
  d.CountFrequency = static_cast<std::int32_t>(lines.size());
  return d;
}

TEST_F(EnglishMessages, LimitVerdicts) {
  const std::vector<double> f{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TLimitSegment upper = TLimitSegment{0, TLimitQuantity::Decibel, TLimitKind::Upper, 1, 0, 10, 0};
  EXPECT_EQ(DescribeVerdict(upper, JudgeSegment(upper, f, {1, 1, -1, 2, -1, -1, 1, 1, 1, -1})),
            "S11 upper db 1…10 MHz: fail, margin -2 dB at 4 MHz, first failure at 1 MHz, 6 lines in 3 stretches");
  // Only the 3 MHz line exceeds the limit, so the counts come out singular.
  EXPECT_EQ(DescribeVerdict(upper, JudgeSegment(upper, f, {-1, -1, 1, -1, -1, -1, -1, -1, -1, -1})),
            "S11 upper db 1…10 MHz: fail, margin -1 dB at 3 MHz, first failure at 3 MHz, 1 line in 1 stretch");
  const TLimitSegment delay = TLimitSegment{2, TLimitQuantity::GroupDelay, TLimitKind::Lower, 2, 0, 3, 0};
  EXPECT_EQ(DescribeVerdict(delay, JudgeSegment(delay, f, {0, 0.5, 0.25, 0, 0, 0, 0, 0, 0, 0})),
            "S21 lower delay 2…3 MHz: pass, margin 0.25 ns at 3 MHz");
  const TLimitSegment beyond = TLimitSegment{0, TLimitQuantity::Decibel, TLimitKind::Lower, 20, 0, 30, 0};
  // The data stop at 10 MHz, so the 20…30 MHz band holds no line and the verdict is fail.
  EXPECT_EQ(DescribeVerdict(beyond, JudgeSegment(beyond, f, std::vector<double>(10, 0.0))),
            "S11 lower db 20…30 MHz: fail; no data line in the band 20…30 MHz");
  EXPECT_EQ(LimitSegmentFault(TLimitSegment{1, TLimitQuantity::Vswr, TLimitKind::Upper, 1, 2, 3, 2}),
            "only the reflections S11 and S22 have a VSWR");

  TData one(1, 50.0f);
  std::string error;
  EXPECT_FALSE(JudgeLimits({TLimitSegment{2, TLimitQuantity::Decibel, TLimitKind::Upper, 1, 0, 2, 0}}, one, error));
  EXPECT_EQ(error, "the data have no element S21: they are a one-port");
}

TEST_F(EnglishMessages, NetworkRefusals) {
  const Matrix2 good = {0.1, 0.8, 0.8, 0.1};
  const TData measured = TwoPort({{1000.0f, good}, {1500.0f, good}, {2000.0f, good}});
  // The fixture's S21 is zero at the middle line only, and the refusal names that frequency.
  const TData fixture = TwoPort({{1000.0f, good}, {1500.0f, {0.9, 0.0, 0.0, 0.9}}, {2000.0f, good}});
  EXPECT_EQ(DeembedInData(measured, fixture, "fix.s2p").Reason,
            "“fix.s2p” has S21 = 0 at 1500 MHz: the circuit cannot be seen through such a fixture, so it cannot be "
            "de-embedded.");
  // The grid is given in Hz while the stored frequencies read as MHz; 900 MHz lies below the first
  // line, 1000 MHz.
  EXPECT_EQ(ResampleData(measured, {900.0e6, 1200.0e6}, "m.s2p").Reason,
            "the grid 900…1200 MHz goes beyond the frequencies of “m.s2p” (1000…2000 MHz): the values are not "
            "extended past their ends.");
  std::string reason;
  EXPECT_TRUE(LinearGrid(2000.0, 1000.0, 3, reason).empty());
  EXPECT_EQ(reason, "the stop of the grid (1000 MHz) must be greater than the start (2000 MHz).");

  TData one(1, 50.0f);
  EXPECT_EQ(CascadeData(measured, one, "one.s1p").Reason, "“one.s1p” is a one-port, but a two-port is needed.");
  EXPECT_EQ(FlipData(one).Reason, "the data are a one-port, but only the ports of a two-port can be swapped.");
  // An empty one-port has zero lines and a zero count, which agree; setting the count to 1 makes
  // them disagree.
  EXPECT_EQ(DataSetFault(one), "");
  one.CountFrequency = 1;
  EXPECT_EQ(DataSetFault(one), "the frequency list has 0 values, but the frequency count is 1.");

  TData copy = measured;
  EXPECT_EQ(GateElement(copy, 3, TTimeOptions{}, TGate{5.0, 1.0}), "the gate stop must be later than its start");
}

}  // namespace
