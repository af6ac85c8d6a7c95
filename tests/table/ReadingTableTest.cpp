// The table as data in the GHz range reads: the frequency list as wide as its
// rows and the view commands following the view at once.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "CommandTable.h"
#include "table/ChildTable.h"
#include "table/TableFixture.h"
#include "table/TableRows.h"
#include "ui/Commands.h"
#include "ui/Messages.h"

namespace {

using C = std::complex<double>;

TEST(WidestFrequenceRow, MostCharactersWin) {
  // 75000.00 has 8 characters, 110000.00 has 9; a negative КБВ (|S11| > 1) adds one.
  auto ghz = MakeData(1, 50.0f, {{75000.0f, {C(0.5, 0)}}, {110000.0f, {C(0.5, 0)}}, {99999.0f, {C(0, 0)}}});
  EXPECT_EQ(WidestFrequenceRow(*ghz), 1u);
  auto kbv = MakeData(1, 50.0f, {{100.0f, {C(0.5, 0)}}, {100.0f, {C(2.0, 0)}}});
  EXPECT_EQ(FrequenceRowText(*kbv, 1), "100.00      -0.33");
  EXPECT_EQ(WidestFrequenceRow(*kbv), 1u);
  // Rounding carries into another digit: 9.996 prints as 10.00.
  auto carry = MakeData(1, 50.0f, {{9.0f, {C(0, 0)}}, {9.996f, {C(0, 0)}}});
  EXPECT_EQ(WidestFrequenceRow(*carry), 1u);
  EXPECT_EQ(WidestFrequenceRow(*MakeData(1, 50.0f, {})), 0u);
}

TEST(ReadingTable, FrequencyListFitsItsWidestRowAndKeepsItsPlace) {
  TDataScope scope(MakeData(4, 50.0f, {{75000.0f, {C(0.5, 0), C(0, 0), C(0.9, 0), C(0, 0)}},
                                       {110000.0f, {C(0.5, 0), C(0, 0), C(0.9, 0), C(0, 0)}}}));
  TChildTable table;
  table.resize(500, 300);
  const QFontMetrics fm(table.PTFrequenceBox->font());
  const int text = fm.horizontalAdvance(QString::fromStdString(FrequenceRowText(*MainData, 1)));
  EXPECT_GT(table.PTFrequenceBox->width(), text);  // КБВ stays in view
  EXPECT_GT(table.PTFrequenceBox->width(), 110);
  // The table list starts where the frequency list ends.
  EXPECT_EQ(table.PTableBox->x(), table.PTFrequenceBox->width());
  EXPECT_EQ(table.PText1->width(), table.PTFrequenceBox->width());

  // Data in MHz with short rows keeps the 110 pixels.
  MainData = MakeData(1, 50.0f, {{2.5f, {C(0.5, 0)}}, {5.0f, {C(0, 0)}}});
  SendMessage(&table, UM_RESHOW);
  EXPECT_EQ(table.PTFrequenceBox->width(), 110);
}

TEST(ReadingTable, ViewCommandsFollowTheViewAtOnce) {
  Commands().Reset();
  TDataScope scope(MakeData(1, 50.0f, {{100.0f, {C(0.5, 0)}}, {200.0f, {C(0, 0)}}}));
  TChildTable table;
  SendMessage(&table, UM_ZDEFINITION);
  EXPECT_FALSE(Commands().IsEnabled(CM_ZVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_SVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_YVIEW));
  SendMessage(&table, UM_SDEFINITION);
  EXPECT_FALSE(Commands().IsEnabled(CM_SVIEW));
  EXPECT_TRUE(Commands().IsEnabled(CM_ZVIEW));
}

}  // namespace
