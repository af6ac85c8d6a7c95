/*
 * Chooses the interface language of a run and keeps the --lang option away from later argument
 * parsing. TakeLanguageOption compacts argv in place, removing each --lang, -lang and --lang=
 * argument that comes before a "--" and keeping its value. ChooseLanguage then takes that value,
 * else the code stored in the InterfaceLanguage setting, else LanguageFromEnvironment.
 */
#include "shell/Language.h"

#include <cstring>
#include <string_view>

#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

// "ru" or "en" exactly: the values of --lang and of the setting.
std::optional<TLanguage> FromCode(std::string_view code) {
  for (const TLanguage language : {TLanguage::Russian, TLanguage::English})
    if (code == LanguageCode(language)) return language;
  return std::nullopt;
}

}  // namespace

TLanguageOption TakeLanguageOption(int& argc, char** argv) {
  TLanguageOption result;
  // kept is the next free slot: argv[0] stays put, and every argument that is not a --lang form is
  // copied down into it, closing the gaps.
  int kept = 1;
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    const char* value = nullptr;
    if (std::strcmp(arg, "--lang") == 0 || std::strcmp(arg, "-lang") == 0) {
      // A trailing "--lang" with no value takes "", which FromCode rejects, so Unknown becomes an
      // empty string.
      value = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(arg, "--lang=", 7) == 0) {
      value = arg + 7;
    } else {
      argv[kept++] = argv[i];
      continue;
    }
    result.Language = FromCode(value);
    if (!result.Language) result.Unknown = QString::fromLocal8Bit(value);
  }
  for (; i < argc; ++i) argv[kept++] = argv[i];
  argc = kept;
  // argc only shrinks, so this slot lies inside the original vector; the null entry keeps argv
  // terminated.
  argv[argc] = nullptr;
  return result;
}

QString TLanguageOption::Error() const {
  return Unknown ? TrQ("--lang ждёт ru или en, а не «%1»").arg(*Unknown) : QString();
}

std::optional<TLanguage> RememberedLanguage() {
  return FromCode(Settings::Text(SettingKey::InterfaceLanguage).toStdString());
}

void RememberLanguage(std::optional<TLanguage> language) {
  Settings::SetText(SettingKey::InterfaceLanguage,
                    language ? QString::fromLatin1(LanguageCode(*language)) : QString());
}

TLanguage ChooseLanguage(const TLanguageOption& option) {
  if (option.Language) return *option.Language;
  if (auto remembered = RememberedLanguage()) return *remembered;
  return LanguageFromEnvironment();
}
