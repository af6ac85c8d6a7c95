// The consistency guard between the readers and the program, and the line
// operations handed a data set that breaks it.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>

#include "data/Data.h"
#include "files/Loader.h"

namespace {

using ::testing::HasSubstr;

// Builds a four-element set with Rg 50 and `lines` lines, line i at 1 + i MHz with S11 real part
// 0.1·i and S22 imaginary part −0.1·i; CountFrequency is set explicitly to the line count, because
// the guard compares it with the list lengths.
TData TwoPort(int lines) {
  TData d(4, 50.0f);
  for (int i = 0; i < lines; ++i) d.AddFrequency(1.0f + i, {0.1 * i, 0}, {0.2, 0}, {0.3, 0}, {0.4, -0.1 * i});
  d.CountFrequency = static_cast<std::int32_t>(lines);
  return d;
}

// Keeps the first `plots` element lists and empties the rest. For example, OnePort(2, 2) leaves
// Matrix[0] and Matrix[1] with two samples each and Matrix[2] and Matrix[3] empty, a shape the
// guard accepts.
TData OnePort(std::uint16_t plots, int lines) {
  TData d = TwoPort(lines);
  d.CountPlots = plots;
  for (unsigned k = plots; k < 4; ++k) d.Matrix[k].clear();
  return d;
}

TEST(DataSetGuard, ConsistentSetsPass) {
  // Empty sets, TwoPort(0) and OnePort(1, 0), count as consistent too.
  for (const TData& d : {TwoPort(0), TwoPort(3), OnePort(1, 2), OnePort(2, 2), OnePort(3, 1), OnePort(1, 0)}) {
    EXPECT_EQ(DataSetFault(d), "");
    TLoadResult loaded;
    loaded.Data = std::make_unique<TData>(d);
    // A passing check hands the data set back inside the result, so its frequencies can still be
    // compared.
    const TLoadResult checked = CheckLoadedDataSet(std::move(loaded), "/d/x.dev");
    ASSERT_TRUE(checked) << checked.Message;
    EXPECT_EQ(checked.Data->Frequencies, d.Frequencies);
  }
}

TEST(DataSetGuard, EveryBreachIsRefusedWithItsReason) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct {
    const char* what;
    std::function<void(TData&)> breach;
    const char* reason;
  } cases[] = {
      {"short S22", [](TData& d) { d.Matrix[3].pop_back(); }, "в списке S22 2 значения, а частот 3"},
      {"long S12", [](TData& d) { d.Matrix[1].push_back({}); }, "в списке S12 4 значения, а частот 3"},
      {"short frequencies", [](TData& d) { d.Frequencies.resize(1); }, "в списке частот 1 значение, а частот 3"},
      {"count too high", [](TData& d) { d.CountFrequency = 5; }, "в списке частот 3 значения, а частот 5"},
      {"negative count", [](TData& d) { d.CountFrequency = -1; }, "отрицательное число частот (-1)"},
      {"one-port with S21", [](TData& d) { d.CountPlots = 1; d.Matrix[3].clear(); d.Matrix[1].clear(); },
       "в списке S21 3 значения, а у однополюсника этот список пуст"},
      {"no element lists", [](TData& d) { d.CountPlots = 0; }, "число элементов матрицы 0 вне пределов 1..4"},
      {"five element lists", [](TData& d) { d.CountPlots = 5; }, "число элементов матрицы 5 вне пределов 1..4"},
      {"NaN sample", [nan](TData& d) { d.Matrix[2][1].imag(nan); }, "значение S21 в строке 2 не является конечным числом"},
      {"infinite frequency", [inf](TData& d) { d.Frequencies[2] = double(-inf) * 1e6; }, "частота в строке 3 не является конечным числом"},
      {"Rg zero", [](TData& d) { d.Rg = 0.0f; }, "нормировочное сопротивление должно быть > 0"},
      {"Rg negative", [](TData& d) { d.Rg = -50.0f; }, "нормировочное сопротивление должно быть > 0"},
      {"Rg NaN", [nan](TData& d) { d.Rg = nan; }, "нормировочное сопротивление должно быть > 0"},
      {"Rg infinite", [inf](TData& d) { d.Rg = inf; }, "нормировочное сопротивление должно быть > 0"},
  };
  // Each breach starts from a fresh three-line set, so each reason reported comes from that one
  // breach alone.
  for (const auto& c : cases) {
    TData d = TwoPort(3);
    c.breach(d);
    EXPECT_THAT(DataSetFault(d), HasSubstr(c.reason)) << c.what;
    TLoadResult loaded;
    loaded.Data = std::make_unique<TData>(d);
    // A refused set is dropped from the result, which carries TFileError::Malformed and a message
    // naming the path followed by the reason the guard gave.
    const TLoadResult checked = CheckLoadedDataSet(std::move(loaded), "/d/x.s2p");
    EXPECT_FALSE(checked) << c.what;
    EXPECT_EQ(checked.Data, nullptr);
    EXPECT_EQ(checked.Error, TFileError::Malformed);
    EXPECT_THAT(checked.Message, HasSubstr("Файл \"/d/x.s2p\" не прочитан: набор данных несогласован: ")) << c.what;
    EXPECT_THAT(checked.Message, HasSubstr(c.reason)) << c.what;
  }
  // A failed read passes through unchanged.
  TLoadResult failed;
  // A result that already failed holds no data; its message is passed on rather than replaced.
  failed.Error = TFileError::CannotOpen;
  failed.Message = "as it was";
  EXPECT_EQ(CheckLoadedDataSet(std::move(failed), "x").Message, "as it was");
}

// Handed a data set whose lists disagree, or an index past the end, the line
// operations stop in a debug build and stay inside the lists otherwise.
TEST(DataSetGuardDeathTest, LineOperationsStayInsideTheLists) {
  TData shortList = TwoPort(3);
  shortList.Matrix[3].resize(1);
  // The empty pattern accepts any message from the stopped call.
  EXPECT_DEBUG_DEATH(shortList.RemoveLine(2), "");
  EXPECT_DEBUG_DEATH(shortList.MoveLine(2, 0), "");
  TData d = TwoPort(3);
  // Index 3 equals the line count, one past the last line; source 7 of MoveLine is further out
  // still.
  EXPECT_DEBUG_DEATH(d.RemoveLine(3), "");
  EXPECT_DEBUG_DEATH(d.MoveLine(7, 1), "");
  // A count of 9 on a three-line list is clamped to its end, 3.
  EXPECT_EQ(d.InsertPosition(100e6, 9), 3u);  // a count past the list stops at its end
#ifdef NDEBUG
  // What is inside the lists is done; what is outside is left alone.
  EXPECT_EQ(shortList.Frequencies.size(), 2u);
  EXPECT_EQ(shortList.Matrix[0].size(), 2u);
  EXPECT_EQ(shortList.Matrix[3].size(), 1u);
  EXPECT_EQ(shortList.CountFrequency, 2);
  // d is untouched: it still has three lines, and Matrix[0][1] keeps its 0.1, so MoveLine(7, 1)
  // moved nothing.
  EXPECT_EQ(d.Frequencies.size(), 3u);
  EXPECT_EQ(d.CountFrequency, 3);
  EXPECT_EQ(d.Matrix[0][1].real(), 0.1f);
#endif
}

}  // namespace
