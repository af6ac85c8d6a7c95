// The table of plot kinds: every command of the plot menu has its row, the
// names of workspaces and of the command line each find one kind, every row
// makes a window that knows its kind, and the data a kind needs decides both
// the greying of its command and whether a window opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QSet>
#include <QWidget>

#include <cstring>
#include <memory>
#include <set>

#include "CommandTable.h"
#include "PlotFixture.h"
#include "plots/BasePlot.h"
#include "plots/PlotFactory.h"
#include "plots/PlotKinds.h"
#include "plots/SmithChart.h"
#include "plots/TimePlot.h"
#include "ui/Commands.h"
#include "ui/Translated.h"

namespace {

TEST(PlotKinds, EveryCommandOfThePlotMenuHasOneRowAndEveryRowAMenuCommand) {
  // The plot menu's commands that act on the plots open already.
  const std::set<int> acting{CM_COMPARE, CM_UNCOMPARE, CM_TRACEDIFF, CM_TRACERATIO, CM_TIMESETTINGS};
  std::set<int> menu, table;
  for (const TCommandDef& def : CommandTable()) {
    table.insert(def.Id);
    if (def.Popup && std::strcmp(def.Popup, "&Графики") == 0 && !acting.count(def.Id)) menu.insert(def.Id);
  }
  std::set<int> rows;
  for (const TPlotKind& kind : PlotKinds()) {
    EXPECT_TRUE(rows.insert(kind.Command).second) << "two rows for command " << kind.Command;
    // A kind with its own menu text brings a command the table does not hold.
    if (kind.Menu)
      EXPECT_FALSE(table.count(kind.Command)) << kind.Name << " has a menu text and a command of the table";
    else
      EXPECT_TRUE(menu.count(kind.Command)) << kind.Name << " is no command of the plot menu";
    EXPECT_EQ(PlotKindOf(kind.Command), &kind);
  }
  for (int id : menu) EXPECT_TRUE(rows.count(id)) << "command " << id << " of the plot menu has no plot kind";
  EXPECT_EQ(PlotKindOf(CM_SVIEW), nullptr);
  EXPECT_EQ(PlotKindOf(0), nullptr);
}

// A kind outside the command table: its command gets an action with its
// menu text (as the frame adds it to "&Графики"), which a reset keeps and a
// second Add of the same number leaves alone; its windows take the text as
// their title.
TEST(PlotKinds, AKindOutsideTheCommandTableBringsItsCommandAndTitle) {
  constexpr int kOwn = 4990;
  const TPlotKind kind{kOwn, "own", nullptr, 0, 0, TPlotPorts::Any, false, nullptr, N_("Полярная диаграмма S")};
  EXPECT_EQ(PlotKindTitle(kind), TrQ("Полярная диаграмма S"));
  ASSERT_EQ(Commands().Action(kOwn), nullptr);
  Commands().Add({kOwn, kind.Menu, RU_("&Графики"), nullptr, false, false, {nullptr, nullptr}});
  QAction* action = Commands().Action(kOwn);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), TrQ("Полярная диаграмма S"));
  EXPECT_FALSE(action->isEnabled());
  Commands().Enable(kOwn, true);
  Commands().Reset();
  EXPECT_FALSE(Commands().IsEnabled(kOwn));
  Commands().Add({kOwn, N_("Годограф S"), RU_("&Графики"), nullptr, true, false, {nullptr, nullptr}});
  Commands().Add({CM_SMITH, N_("Годограф S"), RU_("&Графики"), nullptr, true, false, {nullptr, nullptr}});
  EXPECT_EQ(Commands().Actions(kOwn), QList<QAction*>{action});
  EXPECT_EQ(action->text(), TrQ("Полярная диаграмма S"));
  EXPECT_EQ(Commands().Actions(CM_SMITH).size(), 1);
}

TEST(PlotKinds, EachNameFindsItsOwnKind) {
  QSet<QString> names;
  for (const TPlotKind& kind : PlotKinds()) {
    ASSERT_NE(kind.Name, nullptr);
    QSet<QString> own{QString::fromLatin1(kind.Name)};
    if (kind.ShortName) own.insert(QString::fromLatin1(kind.ShortName));
    for (const QString& name : own) {
      EXPECT_FALSE(names.contains(name)) << name.toStdString() << " names two kinds";
      EXPECT_EQ(PlotKindNamed(name), &kind) << name.toStdString();
    }
    names.unite(own);
  }
  EXPECT_FALSE(names.contains(QStringLiteral("table")));  // the workspace's name of the table window
  for (const char* unknown : {"", "table", "radar", "S-DB", "sdb "})
    EXPECT_EQ(PlotKindNamed(QString::fromLatin1(unknown)), nullptr) << unknown;
}

TEST(PlotKinds, TheCommandLineListsItsKindsInItsOwnOrder) {
  EXPECT_EQ(PlotKindShortNames(),
            QStringLiteral("s|sdb|phase|unwrapped|re|im|vswr|gd|smith|polar|stability|gain"));
  // The names of today's files and command lines, each to its plot command.
  const std::pair<const char*, int> names[] = {
      {"s", CM_SMODULUS},           {"s-modulus", CM_SMODULUS},       {"sdb", CM_SDECIBEL},    {"s-db", CM_SDECIBEL},
      {"phase", CM_SPHASE},        {"s-phase", CM_SPHASE},          {"unwrapped", CM_SUNWRAPPED},
      {"s-phase-unwrapped", CM_SUNWRAPPED},                       {"re", CM_SREAL},        {"im", CM_SIMAGINARY},
      {"gd", CM_GROUPDELAY},      {"group-delay", CM_GROUPDELAY}, {"z-imaginary", CM_ZIMAGINARY},
      {"y-phase", CM_YPHASE},      {"time-domain", CM_TIMEDOMAIN}, {"polar", CM_POLARPLOT}, {"gain", CM_GAINPLOT},
  };
  for (const auto& [name, command] : names) {
    const TPlotKind* kind = PlotKindNamed(QString::fromLatin1(name));
    ASSERT_NE(kind, nullptr) << name;
    EXPECT_EQ(kind->Command, command) << name;
  }
}

class PlotKindsWindowTest : public testing::Test {
 protected:
  void SetUp() override { Commands().Reset(); }
  void TearDown() override { Doc.SetData(nullptr); }
  TDocument Doc;
};

TEST_F(PlotKindsWindowTest, EveryRowMakesAWindowThatKnowsItsKind) {
  MakeTwoPort(Doc);
  for (const TPlotKind& kind : PlotKinds()) {
    const QString title = PlotKindTitle(kind);
    EXPECT_FALSE(title.isEmpty()) << kind.Name;
    std::unique_ptr<QWidget> window(MakePlotWindow(kind, Doc, title));
    ASSERT_NE(qobject_cast<TBasePlot*>(window.get()), nullptr) << kind.Name;
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(PlotKindOfWindow(window.get()), &kind) << kind.Name;
    // The factory of the plot commands makes the same.
    std::unique_ptr<QWidget> made(CreatePlotWindow(kind.Command, Doc, title));
    EXPECT_EQ(PlotKindOfWindow(made.get()), &kind) << kind.Name;
    // Its workspace record names its kind and carries its own part; a new
    // window of the kind given that record writes the same again.
    auto* plot = qobject_cast<TBasePlot*>(window.get());
    plot->GridShown = false;
    plot->BackGroundBrush = 0x00102030;
    TWorkspaceWindow record;
    plot->SaveState(record);
    EXPECT_EQ(record.Kind, QLatin1String(kind.Name));
    EXPECT_EQ(record.Smith.has_value(), qobject_cast<TComplexPlanePlot*>(plot) != nullptr) << kind.Name;
    EXPECT_EQ(record.Time.has_value(), qobject_cast<TTimePlot*>(plot) != nullptr) << kind.Name;
    EXPECT_TRUE(qobject_cast<TBasePlot*>(made.get())->RestoreState(record).isEmpty()) << kind.Name;
    TWorkspaceWindow again;
    qobject_cast<TBasePlot*>(made.get())->SaveState(again);
    EXPECT_EQ(again.Grid, std::optional<bool>(false)) << kind.Name;
    EXPECT_EQ(again.Background, std::optional<std::uint32_t>(0x00102030)) << kind.Name;
    EXPECT_EQ(again.Series.size(), record.Series.size()) << kind.Name;
    EXPECT_EQ(again.FMin, record.FMin) << kind.Name;
    EXPECT_EQ(again.VMax, record.VMax) << kind.Name;
  }
  EXPECT_EQ(CreatePlotWindow(CM_SVIEW, Doc, QStringLiteral("x")), nullptr);
  QWidget plain;
  EXPECT_EQ(PlotKindOfWindow(&plain), nullptr);
  EXPECT_EQ(PlotKindOfWindow(nullptr), nullptr);
}

TEST_F(PlotKindsWindowTest, TitlesAreTheWindowsOwn) {
  EXPECT_EQ(PlotKindTitle(*PlotKindOf(CM_SMITH)), TrQ("Годограф S"));
  EXPECT_EQ(PlotKindTitle(*PlotKindOf(CM_POLARPLOT)), QStringLiteral("Полярная диаграмма S"));
  EXPECT_EQ(PlotKindTitle(*PlotKindOf(CM_STABILITYPLOT)), QStringLiteral("Устойчивость (K, μ)"));
}

TEST_F(PlotKindsWindowTest, TheDataDecideGreyingAndOpening) {
  const TPlotKind& any = *PlotKindOf(CM_SDECIBEL);
  const TPlotKind& twoPort = *PlotKindOf(CM_GAINPLOT);
  // No data set: nothing opens; the kinds of any data stay offered (a new
  // data set is still being typed in), the two-port kinds are grey.
  EXPECT_EQ(PlotKindRefusal(any, nullptr), TPlotRefusal::NoData);
  EXPECT_TRUE(PlotKindTakes(any, nullptr));
  EXPECT_FALSE(PlotKindTakes(twoPort, nullptr));
  struct TCase {
    const char* What;
    int Ports;
    int Lines;
    TPlotRefusal Any, TwoPort;
  } cases[] = {
      {"a two-port", 2, 11, TPlotRefusal::None, TPlotRefusal::None},
      {"a one-port", 1, 3, TPlotRefusal::None, TPlotRefusal::NeedsTwoPort},
      {"one line of a two-port", 2, 1, TPlotRefusal::TooFewLines, TPlotRefusal::TooFewLines},
      {"one line of a one-port", 1, 1, TPlotRefusal::TooFewLines, TPlotRefusal::TooFewLines},
  };
  for (const TCase& c : cases) {
    if (c.Ports == 2) {
      MakeTwoPort(Doc);
      Doc.Data()->CountFrequency = c.Lines;
      Doc.Data()->Frequencies.resize(size_t(c.Lines));
    } else {
      MakeOnePort(Doc, {0.5, 0.0}, 50.0f, c.Lines);
    }
    EXPECT_EQ(PlotKindRefusal(any, Doc.Data()), c.Any) << c.What;
    EXPECT_EQ(PlotKindRefusal(twoPort, Doc.Data()), c.TwoPort) << c.What;
    EXPECT_TRUE(PlotKindTakes(any, Doc.Data())) << c.What;
    EXPECT_EQ(PlotKindTakes(twoPort, Doc.Data()), c.Ports == 2) << c.What;
  }
  // Only the amplifier plots need a two-port, and they open once at a time.
  for (const TPlotKind& kind : PlotKinds()) {
    const bool amplifier = kind.Command == CM_STABILITYPLOT || kind.Command == CM_GAINPLOT;
    EXPECT_EQ(kind.Ports == TPlotPorts::TwoPort, amplifier) << kind.Name;
    EXPECT_EQ(kind.Single, amplifier) << kind.Name;
  }
}

}  // namespace
