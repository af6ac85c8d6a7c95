#include "text/Plural.h"

#include "text/Translate.h"

std::string_view PluralForm(long long n, std::string_view one, std::string_view few, std::string_view many) {
  if (CurrentLanguage() == TLanguage::English) {
    // English has two forms: the singular (the English of `one`) after 1 and
    // the plural after any other number, taken from `few`, which is never the
    // same word as `one` ("байт", "байта", "байт").
    const std::string_view form = (n == 1 || n == -1) ? one : few;
    const char* english = EnglishFor(form);
    return english ? std::string_view(english) : form;
  }
  const unsigned long long a = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const unsigned long long tens = a % 100, units = a % 10;
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

std::string CountOf(long long n, std::string_view one, std::string_view few, std::string_view many) {
  std::string text = std::to_string(n);
  text += ' ';
  text += PluralForm(n, one, few, many);
  return text;
}
