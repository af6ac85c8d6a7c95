// The data set's lines and the plot series records.
#include <gtest/gtest.h>

#include <sstream>

#include "data/Data.h"
#include "data/PlotSeries.h"

namespace {

// Adds a line as the table does: append an empty line, fill it, place it
// before the first line with a higher frequency, then count it.
unsigned InsertLine(TData& d, float f, float s11) {
  d.AppendEmptyLine();
  const unsigned n = static_cast<unsigned>(d.Frequencies.size()) - 1;
  EXPECT_EQ(n, static_cast<unsigned>(d.CountFrequency));
  d.Frequencies[n] = double(f) * 1e6;
  d.Matrix[0][n] = {s11, -s11};
  if (d.IsTwoPort())
    for (unsigned k = 1; k < 4; ++k) d.Matrix[k][n] = {s11 + k, 0.0f};
  const unsigned p = d.InsertPosition(double(f) * 1e6, static_cast<unsigned>(d.CountFrequency));
  d.MoveLine(n, p);
  ++d.CountFrequency;
  return p;
}

std::vector<float> Frequencies(const TData& d) {
  std::vector<float> f;
  for (const double p : d.Frequencies) f.push_back(float(p / 1e6));
  return f;
}

void ExpectAligned(const TData& d) {
  ASSERT_EQ(d.Frequencies.size(), static_cast<std::size_t>(d.CountFrequency));
  for (unsigned k = 0; k < 4; ++k)
    EXPECT_EQ(d.Matrix[k].size(), k < d.ElementLists() ? d.Frequencies.size() : 0u) << "list " << k;
}

TEST(TData, NewDataSetIsEmpty) {
  for (std::uint16_t count : {1, 4}) {
    const TData d(count, 75.0f);
    EXPECT_EQ(d.Rg, 75.0f);
    EXPECT_EQ(d.CountPlots, count);
    EXPECT_EQ(d.CountFrequency, 0);
    ExpectAligned(d);
  }
}

TEST(TData, InsertKeepsAscendingOrderAndValuesTravelWithTheirLine) {
  TData d(4, 50.0f);
  EXPECT_EQ(InsertLine(d, 2.0f, 0.2f), 0u);
  EXPECT_EQ(InsertLine(d, 1.0f, 0.1f), 0u);   // below all: first
  EXPECT_EQ(InsertLine(d, 3.0f, 0.3f), 2u);   // above all: last
  EXPECT_EQ(InsertLine(d, 2.5f, 0.25f), 2u);  // between
  EXPECT_EQ(InsertLine(d, 2.0f, 0.21f), 2u);  // equal frequency goes after the existing one
  EXPECT_EQ(InsertLine(d, 0.0f, 0.0f), 0u);   // a cancelled editor leaves frequency 0
  EXPECT_EQ(Frequencies(d), (std::vector<float>{0.0f, 1.0f, 2.0f, 2.0f, 2.5f, 3.0f}));
  ExpectAligned(d);
  const float s11[] = {0.0f, 0.1f, 0.2f, 0.21f, 0.25f, 0.3f};
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(d.Matrix[0][i], (TComplexPoint{s11[i], -s11[i]})) << i;
    EXPECT_EQ(d.Matrix[3][i].real(), s11[i] + 3) << i;
  }
}

TEST(TData, RemoveLinesDownToEmpty) {
  TData d(4, 50.0f);
  for (float f : {1.0f, 2.0f, 3.0f}) InsertLine(d, f, f / 10);
  d.RemoveLine(1);
  EXPECT_EQ(Frequencies(d), (std::vector<float>{1.0f, 3.0f}));
  EXPECT_EQ(d.Matrix[0][1].real(), 0.3f);
  ExpectAligned(d);
  d.RemoveLine(1);
  d.RemoveLine(0);
  EXPECT_EQ(d.CountFrequency, 0);
  ExpectAligned(d);
}

TEST(TData, OnePortKeepsListsOneToThreeEmpty) {
  TData d(1, 75.0f);
  for (float f : {5.0f, 1.0f, 3.0f, 2.0f}) InsertLine(d, f, f);
  d.RemoveLine(0);
  InsertLine(d, 4.0f, 4.0f);
  d.RemoveLine(3);
  EXPECT_EQ(Frequencies(d), (std::vector<float>{2.0f, 3.0f, 4.0f}));
  ExpectAligned(d);
  // A one-port read with element count 2 moves both of its lists.
  TData two(2, 75.0f);
  InsertLine(two, 2.0f, 0.5f);
  InsertLine(two, 1.0f, 0.25f);
  EXPECT_EQ(two.Matrix[1].size(), 2u);
  two.RemoveLine(0);
  ExpectAligned(two);
  EXPECT_EQ(two.Matrix[0][0].real(), 0.5f);
}

TEST(TData, MoveLineToItsOwnPlaceChangesNothing) {
  TData d(4, 50.0f);
  for (float f : {1.0f, 2.0f}) InsertLine(d, f, f);
  const TData before = d;
  d.MoveLine(1, 1);
  EXPECT_EQ(Frequencies(d), Frequencies(before));
  EXPECT_EQ(d.Matrix[2], before.Matrix[2]);
}

TEST(TData, AddFrequencyFillsAllFourListsAndLeavesTheCount) {
  TData d(4, 50.0f);
  for (float f : {1.0f, 2.0f, 3.0f}) InsertLine(d, f, 0.0f);
  d.AddFrequency(0.5f, {0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}, {1.0 / 3.0, -2.0 / 3.0});
  for (const auto& list : d.Matrix) EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(d.Frequencies.size(), 4u);
  EXPECT_EQ(d.CountFrequency, 3);
  // Appended at the end, not in frequency order; values rounded to float.
  EXPECT_EQ(d.Mhz(3), 0.5f);
  EXPECT_EQ(d.Matrix[3][3], (TComplexPoint{1.0f / 3.0f, -2.0f / 3.0f}));
}

TEST(TData, PrintDataWritesTheFrequencyAndFourRealParts) {
  TData d(1, 75.0f);
  InsertLine(d, 2.5f, 0.5f);
  std::ostringstream out;
  d.PrintData(0, out);  // a one-port has no samples in lists 1..3: printed as 0
  EXPECT_EQ(out.str(), "2.5\n0.5\n0\n0\n0\n");
}

TEST(PlotSeries, FreshRecordAndEquality) {
  TPlot p;
  EXPECT_TRUE(p.IsShow);
  EXPECT_EQ(p.RowIndex, 0);
  EXPECT_EQ(p.ColumnIndex, 0);
  EXPECT_EQ(p.PlotColor, 0u);
  EXPECT_TRUE(p.UniquePoints.empty());
  TPlot q;
  q.RowIndex = 1;
  q.ColumnIndex = 2;
  q.PlotColor = RGB(255, 0, 0);
  q.UniquePoints.push_back({1.0f, 2.0f});
  TPlot r;
  r.RowIndex = 1;
  r.ColumnIndex = 2;
  EXPECT_EQ(q, r);  // the same element, whatever the points and colour
  EXPECT_FALSE(p == q);
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
  EXPECT_EQ((TPoint{1.0f, 2.0f}), (TPoint{1.0f, 2.0f}));
}

}  // namespace
