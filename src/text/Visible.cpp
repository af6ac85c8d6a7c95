#include "text/Visible.h"

#include <cstdio>

#include "text/Translate.h"

namespace {

// Length of the UTF-8 sequence at the start of `s` and its code point; 0 when
// the bytes there are not well-formed UTF-8.
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t n;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Characters that show nothing or move the text about: controls, spaces other
// than U+0020, zero-width characters, direction marks and the byte-order mark.
bool Invisible(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x34F || cp == 0x61C ||
         cp == 0x115F || cp == 0x1160 || cp == 0x17B4 || cp == 0x17B5 || cp == 0x180E ||
         (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
         cp == 0x3000 || cp == 0x3164 || cp == 0xFEFF || cp == 0xFFA0 || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

}  // namespace

std::string VisibleText(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t shown = 0;
  while (!text.empty()) {
    if (shown == limit) {
      out += "...";
      break;
    }
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(text, cp);
    char code[32];
    if (n == 0) {
      std::snprintf(code, sizeof code, Tr("[байт 0x%02X]"), static_cast<unsigned char>(text[0]));
      out += code;
    } else if (Invisible(cp)) {
      std::snprintf(code, sizeof code, Tr("[символ U+%04X]"), static_cast<unsigned>(cp));
      out += code;
    } else {
      out.append(text.data(), n);
    }
    text.remove_prefix(n == 0 ? 1 : n);
    ++shown;
  }
  return out;
}
