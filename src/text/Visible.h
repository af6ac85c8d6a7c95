// Text taken from a file, made fit to quote in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` with every character one cannot see replaced by its code: control
// characters, spaces other than the plain one, zero-width and direction marks,
// the byte-order mark (U+FEFF) become "[символ U+0007]"; bytes that are not
// UTF-8 become "[байт 0xE9]". At most `limit` characters are kept; "..."
// marks a cut.
std::string VisibleText(std::string_view text, std::size_t limit = 40);
