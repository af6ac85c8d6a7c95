// The language of the interface and the translation of its texts.
//
// Every text the user sees is written in the sources in Russian and goes
// through Tr() where it is shown. In Russian Tr() hands back the very text it
// was given, so the Russian interface is the sources' own bytes; in English it
// looks the text up in the catalogue compiled from po/en.po (keyed by the
// Russian text, as gettext does), and a text missing there stays Russian.
// A test keeps the catalogue complete: every Russian literal in src/ and
// resources/ must be marked (Tr, TrQ, N_ or RU_) and, unless RU_, have an
// English entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TLanguage { Russian, English };

// The language chosen for this run (Russian until SetLanguage is called, so
// tests and tools that never choose see the sources' texts).
TLanguage CurrentLanguage();
void SetLanguage(TLanguage language);

// The text in the current language; `russian` itself when the language is
// Russian or the catalogue lacks it. The result lives as long as the program.
const char* Tr(const char* russian);
std::string Tr(std::string_view russian);

// The English entry for `russian`, or nullptr when the catalogue has none.
const char* EnglishFor(std::string_view russian);

// Marks a text that is translated later, where it is shown (tables of texts).
#define N_(text) text
// Marks a Russian text that stays Russian in every language: what files hold
// or readers accept.
#define RU_(text) text

// "ru", "ru_RU.UTF-8", "en", "en_GB", "C" … : Russian for ru, English for any
// other language; nothing for an empty value.
std::optional<TLanguage> LanguageFromCode(std::string_view code);

// The desktop's language: the first set one of LANGUAGE (a colon-separated
// list; its first known entry counts), LC_ALL, LC_MESSAGES and LANG; English
// when none is set. The arguments are those variables' values (nullptr when unset).
TLanguage LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages, const char* lang);
TLanguage LanguageFromEnvironment();  // the same, from this process's environment

// "ru" or "en".
const char* LanguageCode(TLanguage language);
