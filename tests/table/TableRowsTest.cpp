// Header and row texts of the table, measured with one cell per character so
// that every cell is padded to ten characters.
#include <gtest/gtest.h>

#include "table/TableFixture.h"
#include "table/TableRows.h"

namespace {
// With this measure the expected strings count in characters: "|S1.1|" is six characters and four
// spaces of padding, one cell.
const TFixedMeasure kCells(1);

// Each element gives two columns, magnitude and argument in the S view, real and imaginary parts
// in Z and Y, so an element count of 4 gives eight headers and a count of 1 gives two.
TEST(TableCaption, HeadersPerViewAndElementCount) {
  struct Case {
    unsigned CountPlots, Mode;
    const char* Expected;
  } cases[] = {
      {4, ViewS,
       "|S1.1|    arg(S1.1) |S1.2|    arg(S1.2) |S2.1|    arg(S2.1) |S2.2|    arg(S2.2) "},
      {4, ViewZ, "Re[Z1.1]  Im[Z1.1]  Re[Z1.2]  Im[Z1.2]  Re[Z2.1]  Im[Z2.1]  Re[Z2.2]  Im[Z2.2]  "},
      {4, ViewY, "Re[Y1.1]  Im[Y1.1]  Re[Y1.2]  Im[Y1.2]  Re[Y2.1]  Im[Y2.1]  Re[Y2.2]  Im[Y2.2]  "},
      {1, ViewS, "|S1.1|    arg(S1.1) "},
      {1, ViewY, "Re[Y1.1]  Im[Y1.1]  "},
      // A one-port read back from a file carries two elements: (1,1) and (2,1).
      {2, ViewS, "|S1.1|    arg(S1.1) |S2.1|    arg(S2.1) "},
      {2, ViewZ, "Re[Z1.1]  Im[Z1.1]  Re[Z2.1]  Im[Z2.1]  "},
  };
  // The streamed count and view name the failing case, since the expected strings differ only in
  // spacing.
  for (const Case& c : cases)
    EXPECT_EQ(CaptionText(c.CountPlots, c.Mode, kCells), c.Expected) << c.CountPlots << " " << c.Mode;
}

// Worked example for Rg 50: S = 0.5 gives Z = 50·(1 + 0.5)/(1 − 0.5) = 150 and Y = 1/150 ≈ 0.007;
// S = −0.5j gives Z = 30 − 40j.
TEST(TableRows, RowTextsPerView) {
  using C = std::complex<double>;
  struct Case {
    const char* Name;
    unsigned CountPlots;
    C S[4];
    // One of the view constants ViewS, ViewZ or ViewY.
    unsigned Mode;
    const char* Expected;
  } cases[] = {
      // Rg = 50 throughout.
      {"one-port 0.5 S", 1, {C(0.5, 0)}, ViewS, " 0.500     0.000     "},
      {"one-port 0.5 Z", 1, {C(0.5, 0)}, ViewZ, " 150.000   0.000     "},
      {"one-port 0.5 Y", 1, {C(0.5, 0)}, ViewY, " 0.007     0.000     "},
      {"one-port j0.5: argument 0 for real part 0", 1, {C(0, 0.5)}, ViewS, " 0.500     0.000     "},
      {"one-port -1: argument 180", 1, {C(-1, 0)}, ViewS, " 1.000     180.000   "},
      {"one-port open circuit Z", 1, {C(1, 0)}, ViewZ, " 0.000     0.000     "},
      {"one-port open circuit Y", 1, {C(1, 0)}, ViewY, " 0.000     0.000     "},
      {"one-port short circuit Z", 1, {C(-1, 0)}, ViewZ, " 0.000     0.000     "},
      {"one-port short circuit Y", 1, {C(-1, 0)}, ViewY, " 0.000     0.000     "},
      {"one-port negative Z", 1, {C(0, -0.5)}, ViewZ, " 30.000    --40.000  "},
      {"two-port S", 4, {C(0.5, 0), C(0, 0), C(-0.001, 0), C(0, -1)}, ViewS,
       " 0.500     0.000     0.000     0.000     0.001     180.000   1.000     0.000     "},
      {"two-port zero S: Z is Rg on the diagonal", 4, {}, ViewZ,
       " 50.000    0.000     0.000     0.000     0.000     0.000     50.000    0.000     "},
      {"two-port zero S: Y is 1/Rg on the diagonal", 4, {}, ViewY,
       " 0.020     0.000     0.000     0.000     0.000     0.000     0.020     0.000     "},
      {"matched through line: Z singular", 4, {C(0, 0), C(1, 0), C(1, 0), C(0, 0)}, ViewZ,
       " 0.000     0.000     0.000     0.000     0.000     0.000     0.000     0.000     "},
      {"matched through line: Y singular", 4, {C(0, 0), C(1, 0), C(1, 0), C(0, 0)}, ViewY,
       " 0.000     0.000     0.000     0.000     0.000     0.000     0.000     0.000     "},
      // Element count 2: two S elements, but Z and Y use the one-port formulas.
      {"count 2 S", 2, {C(0.5, 0), C(0, 0)}, ViewS, " 0.500     0.000     0.000     0.000     "},
      {"count 2 Z", 2, {C(0.5, 0), C(0, 0)}, ViewZ, " 150.000   0.000     "},
  };
  for (const Case& c : cases) {
    // Each case is a single line at 1 MHz, read back as row 0.
    auto data = MakeData(c.CountPlots, 50.0f, {{1.0f, {c.S[0], c.S[1], c.S[2], c.S[3]}}});
    EXPECT_EQ(TableRowText(*data, 0, c.Mode, kCells), c.Expected) << c.Name;
  }
}

// КБВ here is (1 − |S11|)/(1 + |S11|): 0.5 gives 0.33, 0 gives 1.00, and 2 gives −0.33, which is
// how a reflection above 1 turns the value negative.
TEST(TableRows, FrequencyRowHasFrequencyAndKbv) {
  auto data = MakeData(1, 50.0f, {{100.0f, {{0.5, 0}}}, {2.5f, {{0, 0}}}, {0.0f, {{2, 0}}}});
  EXPECT_EQ(FrequencyRowText(*data, 0), "100.00      0.33");
  EXPECT_EQ(FrequencyRowText(*data, 1), "2.50      1.00");
  EXPECT_EQ(FrequencyRowText(*data, 2), "0.00      -0.33");
}

// The header height is HeaderClient + 2, and each list's top is that height. Both list heights
// subtract only HeaderClient: the frequency list also loses the scroll bar (150 − 14 − 16 = 120 in
// the second case), the table list does not (150 − 14 = 136). The caption's third value stays W,
// while the table list's is W minus the frequency width (500 − 110 = 390).
TEST(TableLayout, PlacesHeadersAndLists) {
  struct Case {
    int HeaderClient, W, H, Bar;
    TTableLayout Expected;
    // Left at 110 in all but the last case, the width of the frequency list for short MHz rows.
    int FrequencyWidth = 110;
  } cases[] = {
      // h = 18 + 2 = 20; frequency list 300 − 18 − 16 high; table list 300 − 18 high.
      {18, 500, 300, 16, {{0, 0, 110, 20}, {110, 0, 500, 20}, {0, 20, 110, 266}, {110, 20, 390, 282}}},
      {14, 794, 150, 16, {{0, 0, 110, 16}, {110, 0, 794, 16}, {0, 16, 110, 120}, {110, 16, 684, 136}}},
      // The list heights follow the scroll bar height the style uses.
      {18, 500, 300, 14, {{0, 0, 110, 20}, {110, 0, 500, 20}, {0, 20, 110, 268}, {110, 20, 390, 282}}},
      // A frequency list 150 wide for rows of GHz data: the table list moves right.
      {18, 500, 300, 16, {{0, 0, 150, 20}, {150, 0, 500, 20}, {0, 20, 150, 266}, {150, 20, 350, 282}}, 150},
  };
  // Each rectangle is compared on its own, so a failure shows which part of the layout moved.
  for (const Case& c : cases) {
    const TTableLayout l = TableLayout(c.HeaderClient, c.W, c.H, c.Bar, c.FrequencyWidth);
    EXPECT_EQ(l.FixedHeader, c.Expected.FixedHeader);
    EXPECT_EQ(l.Caption, c.Expected.Caption);
    EXPECT_EQ(l.FrequencyBox, c.Expected.FrequencyBox);
    EXPECT_EQ(l.TableBox, c.Expected.TableBox);
  }
}
}  // namespace
