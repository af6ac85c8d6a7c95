#include "shell/Language.h"

#include <cstring>

#include "ui/Settings.h"
#include "ui/Translated.h"

namespace {

std::optional<TLanguage> FromOptionValue(const char* value) {
  if (std::strcmp(value, "ru") == 0) return TLanguage::Russian;
  if (std::strcmp(value, "en") == 0) return TLanguage::English;
  return std::nullopt;
}

}  // namespace

TLanguageOption TakeLanguageOption(int& argc, char** argv) {
  TLanguageOption result;
  int kept = 1;
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    const char* value = nullptr;
    if (std::strcmp(arg, "--lang") == 0 || std::strcmp(arg, "-lang") == 0) {
      value = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(arg, "--lang=", 7) == 0) {
      value = arg + 7;
    } else {
      argv[kept++] = argv[i];
      continue;
    }
    result.Language = FromOptionValue(value);
    if (!result.Language) result.Unknown = QString::fromLocal8Bit(value);
  }
  for (; i < argc; ++i) argv[kept++] = argv[i];
  argc = kept;
  argv[argc] = nullptr;
  return result;
}

QString TLanguageOption::Error() const {
  return Unknown ? TrQ("--lang ждёт ru или en, а не «%1»").arg(*Unknown) : QString();
}

std::optional<TLanguage> RememberedLanguage() {
  const QString code = Settings::Text(SettingKey::InterfaceLanguage);
  if (code == QLatin1String("ru")) return TLanguage::Russian;
  if (code == QLatin1String("en")) return TLanguage::English;
  return std::nullopt;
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
