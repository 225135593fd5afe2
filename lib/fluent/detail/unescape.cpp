#include "lib/fluent/detail/resolver.h"

#include "lib/utf8/utf8.h"

#include <charconv>
#include <cstdint>

namespace fluent::detail {

namespace {

/// Reads the hex digits of \uXXXX or \UXXXXXX at raw[at]; false when they
/// are not all there (only a tree built by hand can hold such an escape).
bool read_hex(std::string_view raw, std::size_t at, std::size_t digits, std::uint32_t &value) {
  if (at + digits > raw.size())
    return false;
  const char *first = raw.data() + at;
  const auto result = std::from_chars(first, first + digits, value, 16);
  return result.ec == std::errc() && result.ptr == first + digits;
}

} // namespace

void append_unescaped(std::string_view raw, std::string &out) {
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t backslash = raw.find('\\', at);
    out.append(raw.substr(at, backslash - at));
    if (backslash == std::string_view::npos || backslash + 1 >= raw.size()) {
      if (backslash != std::string_view::npos)
        out += '\\';
      return;
    }
    const char kind = raw[backslash + 1];
    const std::size_t digits = kind == 'u' ? 4 : kind == 'U' ? 6 : 0;
    std::uint32_t code_point = 0;
    if (digits && read_hex(raw, backslash + 2, digits, code_point)) {
      const bool scalar = code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
      utf8::append(out, scalar ? code_point : utf8::replacement_character);
      at = backslash + 2 + digits;
    } else {
      // \" and \\ stand for the character; anything else is kept as written.
      if (kind != '"' && kind != '\\')
        out += '\\';
      out += kind;
      at = backslash + 2;
    }
  }
}

} // namespace fluent::detail
