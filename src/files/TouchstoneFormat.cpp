// What tells a Touchstone file: its name, or its first line that is neither
// blank nor a comment.
#include <charconv>
#include <system_error>

#include "files/Touchstone.h"
#include "files/TouchstoneLexing.h"

using namespace touchstone;

int TouchstonePortsFromName(std::string_view path) {
  // Only '/' separates directories here, so the base name is whatever follows the last slash.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return -1;
  const std::string_view ext = base.substr(dot + 1);
  if (EqualNoCase(ext, "ts") || EqualNoCase(ext, "snp")) return 0;
  // Any other extension needs at least three characters, starting with 's' and ending with 'p'.
  // For "S2P" the middle digits are "2".
  if (ext.size() < 3 || Lower(ext.front()) != 's' || Lower(ext.back()) != 'p') return -1;
  const std::string_view digits = ext.substr(1, ext.size() - 2);
  int ports = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), ports);
  // The digits must be read whole as a number of at least 1, so "s0p", "sxp" and "s2.p" give -1,
  // while "s12p" gives 12.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || ports < 1) return -1;
  return ports;
}

bool LooksLikeTouchstone(std::string_view bytes) {
  TFirstContent first;
  // TFirstContent judges the text's first content line.
  first.Feed(WithoutWindowsMarks(bytes));
  return first.Touchstone();
}
