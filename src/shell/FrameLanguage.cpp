// "Язык интерфейса": the language the program speaks from its next start —
// as the desktop's locale, Russian or English. The menus, windows and
// messages of a running program keep the language it started in.
#include <QMessageBox>

#include "CommandTable.h"
#include "shell/Frame.h"
#include "shell/Language.h"
#include "ui/Commands.h"
#include "text/Translate.h"

void TMainFrame::ShowLanguageChoice() {
  const std::optional<TLanguage> remembered = RememberedLanguage();
  Commands().Check(CM_LANG_DESKTOP, !remembered);
  Commands().Check(CM_LANG_RUSSIAN, remembered == TLanguage::Russian);
  Commands().Check(CM_LANG_ENGLISH, remembered == TLanguage::English);
}

void TMainFrame::CMLanguage(int id) {
  const std::optional<TLanguage> chosen = id == CM_LANG_RUSSIAN   ? std::optional(TLanguage::Russian)
                                          : id == CM_LANG_ENGLISH ? std::optional(TLanguage::English)
                                                                  : std::nullopt;
  const bool changed = chosen != RememberedLanguage();
  RememberLanguage(chosen);
  ShowLanguageChoice();
  if (!changed) return;
  // The message is in the language the program starts in next time.
  const TLanguage next = chosen ? *chosen : LanguageFromEnvironment();
  const char* russian = N_("Язык интерфейса сменится при следующем запуске программы.");
  const char* english = EnglishFor(russian);
  const QString text = QString::fromUtf8(next == TLanguage::English && english ? english : russian);
  QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, this);
  box.setAccessibleName(text);
  box.exec();
}
