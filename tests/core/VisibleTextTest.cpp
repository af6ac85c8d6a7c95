// File text made fit to quote in a message.
#include <gtest/gtest.h>

#include "text/Visible.h"

namespace {

TEST(VisibleText, InvisibleCharactersAndStrayBytesBecomeTheirCodes) {
  struct {
    std::string in, out;
  } cases[] = {
      {"0.5", "0.5"},
      {"Частота", "Частота"},
      {"a\x07z", "a[символ U+0007]z"},
      {"\x7F", "[символ U+007F]"},
      {"1\xC2\xA0" "2", "1[символ U+00A0]2"},
      {"\xE2\x80\x8E", "[символ U+200E]"},
      {"\xEF\xBB\xBF", "[символ U+FEFF]"},
      {"\xC3\xA9", "\xC3\xA9"},                             // é is a visible letter
      {"\xE9t\xE9", "[байт 0xE9]t[байт 0xE9]"},            // Latin-1, not UTF-8
      {"\xC0\xAF", "[байт 0xC0][байт 0xAF]"},              // overlong form
      {"\xED\xA0\x80", "[байт 0xED][байт 0xA0][байт 0x80]"},  // a surrogate
      {"\xE2\x82", "[байт 0xE2][байт 0x82]"},              // cut sequence
  };
  // Valid UTF-8 for a visible letter (Cyrillic, é) passes unchanged, and invisible code points
  // (controls, DEL, no-break space, direction mark, byte-order mark) become their U+ code. Any
  // byte outside valid UTF-8 becomes its own hex code, one per byte, for Latin-1, overlong forms,
  // surrogates and cut sequences alike.
  for (const auto& c : cases) EXPECT_EQ(VisibleText(c.in), c.out) << c.in;
}

// The default limit is 40 characters: exactly 40 stay whole, 41 are cut to 40 followed by "...".
TEST(VisibleText, LongTextIsCutAfterTheLimitInCharactersNotBytes) {
  EXPECT_EQ(VisibleText(std::string(41, 'x')), std::string(40, 'x') + "...");
  EXPECT_EQ(VisibleText(std::string(40, 'x')), std::string(40, 'x'));
  std::string cyrillic;
  for (int i = 0; i < 45; ++i) cyrillic += "ж";
  std::string kept;
  for (int i = 0; i < 40; ++i) kept += "ж";
  // Forty-five two-byte Cyrillic letters keep 40 letters, which are 80 bytes.
  EXPECT_EQ(VisibleText(cyrillic), kept + "...");
  // The second argument replaces the default limit.
  EXPECT_EQ(VisibleText("abc", 2), "ab...");
}

}  // namespace
