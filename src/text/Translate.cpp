/*
 * Holds the interface language and translates Russian source texts to English. Tr and PluralForm
 * both go through EnglishFor, a binary search of EnglishCatalogue, which must be sorted by the
 * Russian text compared byte by byte, exactly as the comparison in std::lower_bound here orders
 * it. LanguageFromEnvironment applies LanguageFromCode to the usual locale variables in order.
 */
#include "text/Translate.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "text/Catalogue.h"

namespace {

// Relaxed ordering is enough because the language value is the only thing shared between threads.
std::atomic<TLanguage> Language{TLanguage::Russian};

}  // namespace

TLanguage CurrentLanguage() { return Language.load(std::memory_order_relaxed); }

void SetLanguage(TLanguage language) { Language.store(language, std::memory_order_relaxed); }

const char* EnglishFor(std::string_view russian) {
  const TCatalogueEntry* begin = EnglishCatalogue;
  const TCatalogueEntry* end = EnglishCatalogue + EnglishCatalogueSize;
  const TCatalogueEntry* it = std::lower_bound(
      begin, end, russian, [](const TCatalogueEntry& e, std::string_view key) { return std::string_view(e.Russian) < key; });
  // lower_bound stops at the first entry not less than the key, so an entry with a different text
  // there means the key is absent.
  if (it == end || std::string_view(it->Russian) != russian) return nullptr;
  return it->English;
}

const char* Tr(const char* russian) {
  // A null pointer passes through unchanged.
  if (russian == nullptr || CurrentLanguage() == TLanguage::Russian) return russian;
  const char* english = EnglishFor(russian);
  return english ? english : russian;
}

std::string Tr(std::string_view russian) {
  if (CurrentLanguage() == TLanguage::Russian) return std::string(russian);
  const char* english = EnglishFor(russian);
  return english ? std::string(english) : std::string(russian);
}

std::optional<TLanguage> LanguageFromCode(std::string_view code) {
  if (code.empty()) return std::nullopt;
  // "ru", "RU_ru.UTF-8" and "ru-x" are Russian; "rus" is not, because its third character is not a
  // separator.
  if (code.size() >= 2 && (code[0] == 'r' || code[0] == 'R') && (code[1] == 'u' || code[1] == 'U') &&
      (code.size() == 2 || code[2] == '_' || code[2] == '.' || code[2] == '@' || code[2] == '-'))
    return TLanguage::Russian;
  return TLanguage::English;
}

TLanguage LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
  if (language != nullptr) {
    std::string_view list(language);
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      // Every non-empty code yields a language, so the first non-empty entry decides; empty
      // entries, as in "::en", are skipped.
      if (auto chosen = LanguageFromCode(entry)) return *chosen;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  // An empty LANGUAGE, or one whose entries are all empty, falls through to these variables, and
  // an empty value among them is skipped too.
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr) continue;
    if (auto chosen = LanguageFromCode(value)) return *chosen;
  }
  return TLanguage::English;
}

TLanguage LanguageFromEnvironment() {
  return LanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

const char* LanguageCode(TLanguage language) { return language == TLanguage::Russian ? "ru" : "en"; }
