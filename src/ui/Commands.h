// One QAction per menu command, keyed by command number, shared by the
// frame (which builds the menu from them) and the windows that enable,
// grey and tick commands when they gain the focus.
#pragma once

#include <QList>
#include <QObject>

#include <vector>

#include "CommandTable.h"

class QAction;

class TCommands : public QObject {
  Q_OBJECT
 public:
  // Created on first use; needs a QApplication.
  static TCommands& Instance();

  // The first action with this id (206 has two: the "&Данные" item and the
  // top-level "&Выход!"); null for an unknown id.
  QAction* Action(int id) const;
  QList<QAction*> Actions(int id) const;
  void Enable(int id, bool enabled);
  void Check(int id, bool checked);
  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;
  // Every action back to its state at program start, its text in the
  // current language (a test that changes the language resets them).
  void Reset();
  // A command the command table does not hold (a plot kind's own, PlotKinds.h):
  // its action, made from `def` as the table's are, follows theirs. An id
  // already known changes nothing.
  void Add(const TCommandDef& def);

 signals:
  // Emitted when the user triggers a command (menu or accelerator).
  void Command(int id);

 private:
  TCommands();
  void MakeAction(const TCommandDef& def);
  QList<QPair<int, QAction*>> Items;
  std::vector<TCommandDef> Added;  // what Add made, after the table's items
};

inline TCommands& Commands() { return TCommands::Instance(); }
