// The kinds of plot window, one row each: the command that opens it, its
// window title, its names in workspace files and on the command line, the
// data it needs and the function that makes it. The frame's menus and their
// greying, workspaces, the command line's plot reports and the gallery tool
// all read this table; a new kind of plot is its window class and one row
// (with its menu text, Menu, and the text's English in po/en.po).
#pragma once

#include <QString>

#include <span>

class QWidget;
class TData;
class TDocument;

// The data a kind of plot shows.
enum class TPlotPorts {
  Any,      // a one-port or a two-port
  TwoPort,  // a two-port only: the command is grey for a one-port
};

struct TPlotKind {
  int Command;            // the menu command that opens it; its menu text is that command's
  const char* Name;       // its name in workspace files, as they are written ("s-db")
  const char* ShortName;  // its name in the command line's list of kinds ("sdb"); read wherever Name is
  int Listed;             // its place in that list, from 1; 0 for a kind the list leaves out
  unsigned Title;         // string-table number of the window title; 0 for "Годограф S"
  TPlotPorts Ports;
  bool Single;            // open at most once: the command is grey while one is open
  QWidget* (*Make)(QWidget* parent, TDocument& document, const QString& title);
  // A kind whose command the command table does not hold (its Command then
  // a number of its own): the text of its item, which comes after the
  // table's items of "&Графики", and its window title (Title 0). Null for
  // the kinds of the command table.
  const char* Menu;
};

// Every kind, in the order a workspace file's fault lists their names.
std::span<const TPlotKind> PlotKinds();
// The kind of plot command `command`; null for another command.
const TPlotKind* PlotKindOf(int command);
// The kind called `name` (either of its names, as written); null for none.
const TPlotKind* PlotKindNamed(const QString& name);
// The kind of a window `MakePlotWindow` made; null for any other window.
const TPlotKind* PlotKindOfWindow(const QWidget* window);

// The window title of a kind in the interface's language.
QString PlotKindTitle(const TPlotKind& kind);
// The kinds of the command line's list, as its help and messages give them ("s|sdb|…").
QString PlotKindShortNames();

// Why a kind's window cannot show `data`.
enum class TPlotRefusal {
  None,
  NoData,       // no data set
  TooFewLines,  // a plot needs two frequency lines at least
  NeedsTwoPort, // the kind shows two-ports only
};
TPlotRefusal PlotKindRefusal(const TPlotKind& kind, const TData* data);
// Whether the command of a kind is offered while the frame holds `data` (it
// is grey otherwise): a kind of any data always, a two-port kind for a
// two-port. Lines are counted on opening (PlotKindRefusal).
bool PlotKindTakes(const TPlotKind& kind, const TData* data);

// A new window of `kind` showing the data set of `document` with the caption
// `title`, marked with its kind (PlotKindOfWindow).
QWidget* MakePlotWindow(const TPlotKind& kind, TDocument& document, const QString& title, QWidget* parent = nullptr);
