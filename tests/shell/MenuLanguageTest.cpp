// The menus of the main frame in both languages: every popup and nested popup
// of the menu bar walked. In English no item or popup title keeps a Russian
// letter and the mnemonics of each popup are unique; in Russian the menus are
// the command table's own texts, byte for byte, where the table puts them.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <memory>

#include "CommandTable.h"
#include "plots/PlotKinds.h"
#include "shell/Frame.h"
#include "text/Translate.h"
#include "ui/Commands.h"

namespace {

// One item met on the walk: where it is, its text and the command it runs.
struct TItem {
  QString Popup, SubPopup;  // titles; empty on the menu bar itself
  QString Text;
  int Id = 0;            // the command number; 0 for a popup title or an item of no command
  bool IsPopup = false;  // a popup's title
};

bool HasCyrillic(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  return false;
}

// The mnemonic of a menu text, lower case; a null character when it has none.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

class MenuLanguage : public ::testing::Test {
 protected:
  void Open(TLanguage language) {
    SetLanguage(language);
    Commands().Reset();  // the actions' texts in the new language
    Frame = std::make_unique<TMainFrame>();
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
  }
  void TearDown() override {
    Frame.reset();
    SetLanguage(TLanguage::Russian);
    Commands().Reset();
  }

  // Every popup of the menu bar, and every popup inside one, opened (so that
  // the items made on opening are there too), with its items in menu order;
  // each popup's mnemonics are checked for clashes on the way.
  std::vector<TItem> Walk() {
    std::vector<TItem> items;
    CheckMnemonics(Frame->menuBar()->actions(), QStringLiteral("menu bar"));
    for (QAction* top : Frame->menuBar()->actions()) {
      QMenu* popup = top->menu();
      if (!popup) {
        items.push_back({QString(), QString(), top->text(), top->data().toInt()});
        continue;
      }
      items.push_back({QString(), QString(), top->text(), 0, true});
      emit popup->aboutToShow();
      CheckMnemonics(popup->actions(), top->text());
      for (QAction* action : popup->actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* sub = action->menu()) {
          items.push_back({top->text(), QString(), action->text(), 0, true});
          emit sub->aboutToShow();
          CheckMnemonics(sub->actions(), top->text() + " / " + action->text());
          for (QAction* inner : sub->actions())
            if (!inner->isSeparator()) items.push_back({top->text(), action->text(), inner->text(), inner->data().toInt()});
          continue;
        }
        items.push_back({top->text(), QString(), action->text(), action->data().toInt()});
      }
    }
    return items;
  }

  static void CheckMnemonics(const QList<QAction*>& actions, const QString& where) {
    std::map<QChar, QString> seen;
    for (QAction* action : actions) {
      if (action->isSeparator() || !action->isVisible()) continue;
      const QChar key = Mnemonic(action->text());
      if (key.isNull()) continue;
      const auto [it, fresh] = seen.emplace(key, action->text());
      EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << it->second.toStdString() << "\" and \""
                         << action->text().toStdString() << "\" share the mnemonic " << QString(key).toStdString();
    }
  }

  std::unique_ptr<TMainFrame> Frame;
};

}  // namespace

TEST_F(MenuLanguage, EnglishMenusHaveNoRussianAndUniqueMnemonics) {
  Open(TLanguage::English);
  const std::vector<TItem> items = Walk();
  ASSERT_GT(items.size(), CommandTable().size());  // the table's items and the popup titles
  for (const TItem& item : items) {
    // "Русский" names the language in itself, in both interfaces.
    if (item.Id == CM_LANG_RUSSIAN) continue;
    EXPECT_FALSE(HasCyrillic(item.Text)) << item.Popup.toStdString() << " / " << item.SubPopup.toStdString()
                                         << " / " << item.Text.toStdString();
    EXPECT_FALSE(item.Text.contains(QLatin1Char('\t'))) << item.Text.toStdString();
  }
  // The menu bar in the glossary's words, and the items keep their keys.
  QStringList titles;
  for (QAction* a : Frame->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&Data", "&Plots", "&Table", "&Markers", "&Settings", "&Windows", "&Exit!"}));
  EXPECT_EQ(Commands().Action(CM_FILEOPEN)->text(), QStringLiteral("&Open Data ..."));
  EXPECT_EQ(Commands().Action(CM_FILEOPEN)->shortcut(), QKeySequence(QStringLiteral("F3")));
  EXPECT_EQ(Commands().Action(CM_EXIT)->text(), QStringLiteral("Exit"));
  EXPECT_EQ(Commands().Action(CM_EXIT)->shortcut(), QKeySequence(QStringLiteral("Esc")));
  // The item switches the element labels on the curves; the axes are numbered either way.
  EXPECT_EQ(Commands().Action(CM_NAMES)->text(), QStringLiteral("Curve &Labels"));
}

TEST_F(MenuLanguage, RussianMenusAreTheCommandTable) {
  Open(TLanguage::Russian);
  const std::vector<TItem> items = Walk();
  // Each entry of the table once, in its popup and nested popup, with the
  // table's text up to the key name (a tab, or the blanks before "ESC").
  std::vector<int> found(CommandTable().size(), 0);
  int commands = 0;
  for (const TItem& item : items) {
    if (item.Id == 0) continue;
    // A plot kind's own item (its text in the plot-kind table) follows "&Графики".
    if (const TPlotKind* kind = PlotKindOf(item.Id); kind && kind->Menu) {
      EXPECT_EQ(item.Popup, QString::fromUtf8("&Графики"));
      EXPECT_EQ(item.Text.toUtf8().toStdString(), kind->Menu);
      continue;
    }
    ++commands;
    bool matched = false;
    for (std::size_t k = 0; k < CommandTable().size(); ++k) {
      const TCommandDef& def = CommandTable()[k];
      if (def.Id != item.Id || QString::fromUtf8(def.Popup ? def.Popup : "") != item.Popup ||
          QString::fromUtf8(def.SubPopup ? def.SubPopup : "") != item.SubPopup)
        continue;
      std::string text = def.Text;
      text = text.substr(0, text.find('\t'));
      if (def.Keys[0] && text.find("  ") != std::string::npos) text = text.substr(0, text.find("  "));
      EXPECT_EQ(item.Text.toUtf8().toStdString(), text) << def.Id;
      ++found[k];
      matched = true;
    }
    EXPECT_TRUE(matched) << item.Popup.toStdString() << " / " << item.SubPopup.toStdString() << " / "
                         << item.Text.toStdString();
  }
  EXPECT_EQ(commands, static_cast<int>(CommandTable().size()));
  for (std::size_t k = 0; k < found.size(); ++k) EXPECT_EQ(found[k], 1) << CommandTable()[k].Text;
  // The popup titles are the table's, bytes and all.
  QStringList titles;
  for (const TItem& item : items)
    if (item.IsPopup && item.Popup.isEmpty()) titles << item.Text;
  EXPECT_EQ(titles, QStringList({"&Данные", "&Графики", "&Таблица", "М&етки", "&Установки", "&Окна"}));
  QStringList nested;
  for (const TItem& item : items)
    if (item.IsPopup && !item.Popup.isEmpty()) nested << item.Popup + " / " + item.Text;
  EXPECT_EQ(nested, QStringList({"&Установки / &Цвета", "&Установки / Единицы частоты", "&Установки / Язык интерфейса"}));
}
