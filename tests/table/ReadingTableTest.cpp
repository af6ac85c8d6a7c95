// The table as data in the GHz range reads: the frequency list as wide as its
// rows and the view commands following the view at once.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <cmath>
#include <limits>
#include <random>

#include "CommandTable.h"
#include "calc/Conversions.h"
#include "document/Document.h"
#include "table/ChildTable.h"
#include "table/TableFixture.h"
#include "table/TableRows.h"
#include "ui/Commands.h"

namespace {

using C = std::complex<double>;

TEST(WidestFrequencyRow, MostCharactersWin) {
  // 75000.00 has 8 characters, 110000.00 has 9; a negative КБВ (|S11| > 1) adds one.
  auto ghz = MakeData(1, 50.0f, {{75000.0f, {C(0.5, 0)}}, {110000.0f, {C(0.5, 0)}}, {99999.0f, {C(0, 0)}}});
  EXPECT_EQ(WidestFrequencyRow(*ghz), 1u);
  auto kbv = MakeData(1, 50.0f, {{100.0f, {C(0.5, 0)}}, {100.0f, {C(2.0, 0)}}});
  EXPECT_EQ(FrequencyRowText(*kbv, 1), "100.00      -0.33");
  EXPECT_EQ(WidestFrequencyRow(*kbv), 1u);
  // Rounding carries into another digit: 9.996 prints as 10.00.
  auto carry = MakeData(1, 50.0f, {{9.0f, {C(0, 0)}}, {9.996f, {C(0, 0)}}});
  EXPECT_EQ(WidestFrequencyRow(*carry), 1u);
  EXPECT_EQ(WidestFrequencyRow(*MakeData(1, 50.0f, {})), 0u);
}

// The widest row by its definition: one division by 10 per digit and КБВ
// formed for every line.
unsigned WidestByDivision(const TData& data) {
  unsigned best = 0;
  int bestLength = -1;
  for (unsigned i = 0; i < data.Frequencies.size(); ++i) {
    const double f = data.Mhz(i);
    const double kbv = Kbv(data.S(0, i));
    int length = 1000;
    if (std::isfinite(f) && std::isfinite(kbv)) {
      length = (f < 0) + (kbv < 0) + (std::fabs(kbv) >= 9.995);
      for (double a = std::fabs(f); a >= 9.995; a /= 10) ++length;
    }
    if (length > bestLength) {
      bestLength = length;
      best = i;
    }
  }
  return best;
}

TEST(WidestFrequencyRow, AgreesWithTheDefinitionAtDigitAndSignBoundaries) {
  // Frequencies on both sides of every carry into another digit, negative
  // ones, float extremes; |S11| on both sides of 1 (КБВ changes sign there).
  std::vector<float> f = {0.0f, 1.0f, -1.0f, 1e-30f, std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(), NAN};
  for (double p = 10.0; p < 1e38; p *= 10)
    for (double x : {p - 0.005, p - 0.0051, p - 0.0049, p, p * 1.0000001})
      for (float v : {static_cast<float>(x), std::nextafter(static_cast<float>(x), 0.0f),
                      std::nextafter(static_cast<float>(x), std::numeric_limits<float>::infinity())})
        f.insert(f.end(), {v, -v});
  const std::vector<C> s = {C(0, 0), C(0.5, 0), C(1, 0), C(0.6f, 0.8f), C(1.0000001f, 0), C(0.99999994f, 0),
                            C(0, -1.0000001f), C(2, 0), C(-3, 4), C(NAN, 0), C(0, INFINITY)};
  std::mt19937 random(19);
  for (int set = 0; set < 3000; ++set) {
    auto data = std::make_unique<TData>(1, 50.0f);
    const int lines = 1 + set % 6;
    for (int i = 0; i < lines; ++i) {
      data->Frequencies.push_back(double(f[random() % f.size()]) * 1e6);
      const C v = s[random() % s.size()];
      data->Matrix[0].push_back({static_cast<float>(v.real()), static_cast<float>(v.imag())});
    }
    data->CountFrequency = lines;
    ASSERT_EQ(WidestFrequencyRow(*data), WidestByDivision(*data)) << "set " << set;
  }
}

TEST(ReadingTable, FrequencyListFitsItsWidestRowAndKeepsItsPlace) {
  TDocument Doc;
  TDataScope scope(Doc, MakeData(4, 50.0f, {{75000.0f, {C(0.5, 0), C(0, 0), C(0.9, 0), C(0, 0)}},
                                       {110000.0f, {C(0.5, 0), C(0, 0), C(0.9, 0), C(0, 0)}}}));
  TChildTable table(Doc);
  table.resize(500, 300);
  const QFontMetrics fm(table.PTFrequencyBox->font());
  const int text = fm.horizontalAdvance(QString::fromStdString(FrequencyRowText(*Doc.Data(), 1)));
  EXPECT_GT(table.PTFrequencyBox->width(), text);  // КБВ stays in view
  EXPECT_GT(table.PTFrequencyBox->width(), 110);
  // The table list starts where the frequency list ends.
  EXPECT_EQ(table.PTableBox->x(), table.PTFrequencyBox->width());
  EXPECT_EQ(table.PText1->width(), table.PTFrequencyBox->width());

  // Data in MHz with short rows keeps the 110 pixels.
  Doc.SetData(MakeData(1, 50.0f, {{2.5f, {C(0.5, 0)}}, {5.0f, {C(0, 0)}}}));
  table.ReShow();
  EXPECT_EQ(table.PTFrequencyBox->width(), 110);
}

TEST(ReadingTable, ViewCommandsFollowTheViewAtOnce) {
  TDocument Doc;
  Commands().Reset();
  TDataScope scope(Doc, MakeData(1, 50.0f, {{100.0f, {C(0.5, 0)}}, {200.0f, {C(0, 0)}}}));
  TChildTable table(Doc);
  table.SetZDefinition();
  EXPECT_FALSE(Commands().IsEnabled(CM_ZVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_SVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_YVIEW));
  table.SetSDefinition();
  EXPECT_FALSE(Commands().IsEnabled(CM_SVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_ZVIEW));
}

}  // namespace
