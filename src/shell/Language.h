// The interface language of a run: "--lang ru|en", else the remembered
// setting "Язык интерфейса", else the desktop's (text/Translate.h).
#pragma once

#include <QString>
#include <optional>

#include "text/Translate.h"

struct TLanguageOption {
  std::optional<TLanguage> Language;  // the value of --lang, when given and known
  std::optional<QString> Unknown;     // the value of a --lang that is neither ru nor en ("" when missing)
  // The message for Unknown, in the current language: made after the language
  // of the run is chosen without the option.
  QString Error() const;
};

// Takes "--lang VALUE" and "--lang=VALUE" out of argv (names after "--" are
// left alone), so that neither the toolkit nor the option parser sees them.
TLanguageOption TakeLanguageOption(int& argc, char** argv);

// The remembered choice: nullopt for "as the desktop" (or nothing remembered).
std::optional<TLanguage> RememberedLanguage();
void RememberLanguage(std::optional<TLanguage> language);

// The option, else the setting, else the environment.
TLanguage ChooseLanguage(const TLanguageOption& option);
