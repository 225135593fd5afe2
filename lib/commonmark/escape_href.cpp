/*
 * Writes a URL for use in an HTML attribute, byte by byte: table bytes pass through, "&" and the
 * single quote become character references, and the rest is percent-encoded.
 */
#include "lib/commonmark/html.h"

#include <array>

namespace commonmark {
namespace {

constexpr std::array<bool, 256> href_safe_table() {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c)
    t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c)
    t[c] = t[c - 32] = true;
  // "%" is included so that escapes already in the URL, such as "%20", are not encoded twice.
  for (char c : std::string_view("-_.!~*();/?:@=+$,%#"))
    t[static_cast<unsigned char>(c)] = true;
  return t;
}

constexpr auto href_safe = href_safe_table();

} // namespace

void escape_href(std::string &out, std::string_view url) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (href_safe[c]) {
      out += ch;
    } else if (ch == '&') {
      out += "&amp;";
    } else if (ch == '\'') {
      out += "&#x27;";
    } else {
      // The two bytes of "é", 0xC3 and 0xA9, become "%C3%A9".
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

} // namespace commonmark
