/*
 * Builds one QAction per command of the command table on first use, plus one per command that Add
 * appends later, all owned by the TCommands object. Items holds (id, action) pairs in creation
 * order, the table's first and then Added's, and Reset depends on that order to pair each
 * definition with its action by position. Every action's triggered signal is re-emitted as
 * Command(id). Lookups scan Items linearly, so Actions returns every entry of an id and Action
 * returns only the first.
 */
#include "ui/Commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

#include "CommandTable.h"
#include "ui/Translated.h"

namespace {
// Only these commands get a tick mark; every other command is a plain menu item.
bool IsCheckable(int id) {
  return id == CM_LINES || id == CM_NAMES || id == CM_LABEL || id == CM_LEVEL || id == CM_SCALE ||
         id == CM_GRIDY || id == CM_CAPTIONS || id == CM_POLAR || id == CM_VSWRCIRCLE ||
         id == CM_AUTOSCALEOPEN || id == CM_SMOOTH || id == CM_FUNIT_MHZ || id == CM_FUNIT_GHZ || id == CM_FUNIT_AUTO ||
         id == CM_STABILITYCIRCLES || id == CM_GAINCIRCLES ||
         id == CM_BANDLEVEL || id == CM_RIPPLE || id == CM_TRACEDIFF || id == CM_TRACERATIO ||
         id == CM_LANG_DESKTOP || id == CM_LANG_RUSSIAN || id == CM_LANG_ENGLISH || id == CM_CLASSICLOOK;
}

// The item's text in the current language, without the key name after a tab.
QString ItemText(const TCommandDef& def) {
  // A tab splits the text from its key name: "Item\tKey" becomes "Item".
  QString text = TrQ(def.Text);
  const int tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) {
    text = text.left(tab);
  } else if (def.Keys[0] && text.contains(QStringLiteral("  "))) {
    // "Выход" padded with blanks up to its key name "ESC": the menu shows
    // the key itself, so the padded name is left out of the item's text.
    text = text.left(text.indexOf(QStringLiteral("  ")));
  }
  return text;
}
}  // namespace

TCommands& TCommands::Instance() {
  // Made once and never deleted here; the constructor makes the application object its parent.
  static TCommands* instance = new TCommands();
  return *instance;
}

TCommands::TCommands() : QObject(QCoreApplication::instance()) {
  // MakeAction sets neither the enabled nor the checked state, so Reset applies both, and the
  // translated text, from the definitions.
  for (const TCommandDef& def : CommandTable()) MakeAction(def);
  Reset();
}

void TCommands::Add(const TCommandDef& def) {
  // Skipping a known id keeps Added free of repeats, which Reset's positional pairing of
  // definitions and actions needs.
  if (Action(def.Id)) return;
  Added.push_back(def);
  MakeAction(def);
  // MakeAction appends, so the last entry is the action just made.
  QAction* a = Items.back().second;
  a->setEnabled(def.Enabled);
  a->setChecked(def.Checked);
}

void TCommands::MakeAction(const TCommandDef& def) {
  auto* action = new QAction(ItemText(def), this);
  // The object name is "cmd" followed by the id, for example "cmd206".
  action->setObjectName(QStringLiteral("cmd%1").arg(def.Id));
  action->setData(def.Id);
  action->setCheckable(IsCheckable(def.Id));
  QList<QKeySequence> keys;
  // Null entries of Keys are skipped; each non-null one is parsed as a QKeySequence from its text.
  for (const char* key : def.Keys)
    if (key) keys << QKeySequence(QString::fromLatin1(key));
  if (!keys.isEmpty()) {
    action->setShortcuts(keys);
    // With an application-wide context the accelerator works in whichever window of the program
    // has the focus.
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  connect(action, &QAction::triggered, this, [this, id = def.Id] { emit Command(id); });
  Items.append({def.Id, action});
}

QAction* TCommands::Action(int id) const {
  for (const auto& item : Items)
    if (item.first == id) return item.second;
  return nullptr;
}

QList<QAction*> TCommands::Actions(int id) const {
  QList<QAction*> result;
  for (const auto& item : Items)
    if (item.first == id) result << item.second;
  return result;
}

void TCommands::Enable(int id, bool enabled) {
  for (QAction* a : Actions(id)) a->setEnabled(enabled);
}

void TCommands::Check(int id, bool checked) {
  for (QAction* a : Actions(id)) a->setChecked(checked);
}

bool TCommands::IsEnabled(int id) const {
  const QAction* a = Action(id);
  return a && a->isEnabled();
}

bool TCommands::IsChecked(int id) const {
  const QAction* a = Action(id);
  return a && a->isChecked();
}

void TCommands::Reset() {
  int index = 0;
  std::vector<TCommandDef> all = CommandTable();
  all.insert(all.end(), Added.begin(), Added.end());
  for (const TCommandDef& def : all) {
    // The index walks Items in step with the table followed by Added, so CommandTable must return
    // the same entries in the same order as when the constructor ran.
    QAction* a = Items[index++].second;
    a->setText(ItemText(def));
    a->setEnabled(def.Enabled);
    a->setChecked(def.Checked);
  }
}
