/*
 * Holds the table of plot kinds and the lookups over it: by command, by either name, and by
 * window. MakePlotWindow runs a row's factory and then stamps the window with the row's command as
 * a Qt dynamic property, which PlotKindOfWindow later reads back. Windows made any other way carry
 * no such property and map to no kind. The title, short-name list, refusal and port checks read
 * the same rows.
 */
#include "plots/PlotKinds.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "CommandTable.h"
#include "Strings.h"
#include "data/Data.h"
#include "plots/AmplifierPlots.h"
#include "plots/FrequencyPlots.h"
#include "plots/PlotFactory.h"
#include "plots/PolarPlot.h"
#include "plots/QualityPlots.h"
#include "plots/SmithChart.h"
#include "plots/TimePlot.h"
#include "ui/Translated.h"

namespace {

// One instance per window class, so every row holds a plain function pointer of the same signature
// whatever class it builds.
template <class TWindow>
QWidget* Make(QWidget* parent, TDocument& document, const QString& title) {
  return new TWindow(parent, document, title);
}

// Short aliases that keep the table's columns narrow and aligned.
constexpr TPlotPorts Any = TPlotPorts::Any, TwoPort = TPlotPorts::TwoPort;

// clang-format off
const TPlotKind kKinds[] = {
    // command          name                 short name   listed title  ports    single  window   menu
    {CM_SMODULUS,         "s-modulus",         "s",         1,     kTitleSModulus,    Any,     false,  Make<TSModulusPlot>, nullptr},
    {CM_SPHASE,          "s-phase",           "phase",     3,     kTitleSPhase,    Any,     false,  Make<TSPhasePlot>, nullptr},
    {CM_SREAL,          "s-real",            "re",        5,     kTitleSReal,    Any,     false,  Make<TSReal>, nullptr},
    {CM_SIMAGINARY,         "s-imaginary",       "im",        6,     kTitleSImaginary,    Any,     false,  Make<TSImaginaryPlot>, nullptr},
    {CM_ZMODULUS,         "z-modulus",         nullptr,     0,     kTitleZModulus,    Any,     false,  Make<TZModulusPlot>, nullptr},
    {CM_ZPHASE,          "z-phase",           nullptr,     0,     kTitleZPhase,    Any,     false,  Make<TZPhasePlot>, nullptr},
    {CM_ZREAL,          "z-real",            nullptr,     0,     kTitleZReal,    Any,     false,  Make<TZRealPlot>, nullptr},
    {CM_ZIMAGINARY,         "z-imaginary",       nullptr,     0,     kTitleZImaginary,    Any,     false,  Make<TZImaginaryPlot>, nullptr},
    {CM_YMODULUS,         "y-modulus",         nullptr,     0,     kTitleYModulus,    Any,     false,  Make<TYModulusPlot>, nullptr},
    {CM_YPHASE,          "y-phase",           nullptr,     0,     kTitleYPhase,    Any,     false,  Make<TYPhasePlot>, nullptr},
    {CM_YREAL,          "y-real",            nullptr,     0,     kTitleYReal,    Any,     false,  Make<TYRealPlot>, nullptr},
    {CM_YIMAGINARY,         "y-imaginary",       nullptr,     0,     kTitleYImaginary,    Any,     false,  Make<TYImaginaryPlot>, nullptr},
    {CM_SMITH,          "smith",             "smith",     9,     0,     Any,     false,  Make<TSmithChart>, nullptr},
    {CM_SDECIBEL,       "s-db",              "sdb",       2,     kTitleSDecibel,    Any,     false,  Make<TSDecibel>, nullptr},
    {CM_SVSWR,          "vswr",              "vswr",      7,     kTitleVswr,    Any,     false,  Make<TSVswr>, nullptr},
    {CM_SUNWRAPPED,     "s-phase-unwrapped", "unwrapped", 4,     kTitleSUnwrappedPhase,    Any,     false,  Make<TSUnwrapped>, nullptr},
    {CM_GROUPDELAY,     "group-delay",       "gd",        8,     kTitleGroupDelay,    Any,     false,  Make<TGroupDelay>, nullptr},
    {CM_TIMEDOMAIN,     "time-domain",       nullptr,     0,     kTimeDomainTitle,  Any,     false,  Make<TTimePlot>, nullptr},
    {CM_STABILITYPLOT,  "stability",         "stability", 11,    kTitleStability,  TwoPort, true,   Make<TStabilityPlot>, nullptr},
    {CM_GAINPLOT,       "gain",              "gain",      12,    kTitleGain,  TwoPort, true,   Make<TGainPlot>, nullptr},
    {CM_POLARPLOT,      "polar",             "polar",     10,    kTitleSPolar,  Any,     false,  Make<TPolarPlot>, nullptr},
    {CM_SIGMAMAXPLOT,   "sigma-max",         nullptr,     0,     0,     Any,     false,  Make<TSigmaMaxPlot>, N_("Пассивность: σmax(f)")},
    {CM_RECIPROCITYPLOT, "reciprocity-error", nullptr,    0,     0,     Any,     false,  Make<TReciprocityPlot>, N_("Взаимность: ошибка(f)")},
};
// clang-format on

// The property that holds the command of the kind that made a window.
constexpr char kKindProperty[] = "koldranPlot";

}  // namespace

// The rows in table order; the lookups below scan them in this order.
std::span<const TPlotKind> PlotKinds() { return kKinds; }

const TPlotKind* PlotKindOf(int command) {
  // Linear scan; if two rows shared a command, the first would win.
  for (const TPlotKind& kind : kKinds)
    if (kind.Command == command) return &kind;
  return nullptr;
}

const TPlotKind* PlotKindNamed(const QString& name) {
  // Matching is exact and case-sensitive. ShortName is tested only when non-null, so rows such as
  // "z-modulus" answer to their Name alone.
  for (const TPlotKind& kind : kKinds)
    if (name == QLatin1String(kind.Name) || (kind.ShortName && name == QLatin1String(kind.ShortName))) return &kind;
  return nullptr;
}

const TPlotKind* PlotKindOfWindow(const QWidget* window) {
  if (!window) return nullptr;
  // The property is invalid for any window MakePlotWindow did not make, giving null.
  const QVariant command = window->property(kKindProperty);
  // A stored command that no row holds also yields null through PlotKindOf.
  return command.isValid() ? PlotKindOf(command.toInt()) : nullptr;
}

QString PlotKindTitle(const TPlotKind& kind) {
  // A non-zero Title is read from the string table and decoded as UTF-8.
  if (kind.Title) return QString::fromUtf8(LoadString(kind.Title));
  // Title 0 with a Menu text uses that text as the title; otherwise, as for the smith row, a fixed
  // text; both go through translation.
  return kind.Menu ? TrQ(kind.Menu) : TrQ("Годограф S");
}

QString PlotKindShortNames() {
  std::vector<const TPlotKind*> listed;
  for (const TPlotKind& kind : kKinds)
    if (kind.Listed > 0 && kind.ShortName) listed.push_back(&kind);
  // Ordered by Listed, not by table position: with the rows above this gives
  // "s|sdb|phase|unwrapped|re|im|vswr|gd|smith|polar|stability|gain". Rows with Listed 0 or no
  // ShortName were dropped before sorting.
  std::sort(listed.begin(), listed.end(), [](const TPlotKind* a, const TPlotKind* b) { return a->Listed < b->Listed; });
  QStringList names;
  for (const TPlotKind* kind : listed) names << QString::fromLatin1(kind->ShortName);
  return names.join(QLatin1Char('|'));
}

TPlotRefusal PlotKindRefusal(const TPlotKind& kind, const TData* data) {
  if (!data) return TPlotRefusal::NoData;
  // Both the data's CountFrequency and its Frequencies vector must hold at least two lines. The
  // checks run in order, so missing data is reported before too few lines, and those before a port
  // mismatch.
  if (data->CountFrequency <= 1 || data->Frequencies.size() < 2) return TPlotRefusal::TooFewLines;
  if (!PlotKindTakes(kind, data)) return TPlotRefusal::NeedsTwoPort;
  return TPlotRefusal::None;
}

bool PlotKindTakes(const TPlotKind& kind, const TData* data) {
  switch (kind.Ports) {
    case TPlotPorts::Any: return true;
    // Null data is refused for a two-port kind but accepted for Any.
    case TPlotPorts::TwoPort: return data && data->IsTwoPort();
  }
  // Reached only for a value outside both enumerators.
  return false;
}

QWidget* MakePlotWindow(const TPlotKind& kind, TDocument& document, const QString& title, QWidget* parent) {
  QWidget* window = kind.Make(parent, document, title);
  // Set after the factory returns, so the window's constructor cannot see its own kind yet.
  window->setProperty(kKindProperty, kind.Command);
  return window;
}

QWidget* CreatePlotWindow(int commandId, TDocument& document, const QString& title, QWidget* parent) {
  const TPlotKind* kind = PlotKindOf(commandId);
  // An unknown command makes no window and returns null.
  return kind ? MakePlotWindow(*kind, document, title, parent) : nullptr;
}
