#include "lib/fluent/detail/resolver.h"

#include <charconv>
#include <cstdint>

namespace fluent::detail {

namespace {

void append_utf8(std::uint32_t code_point, std::string &out) {
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
    code_point = 0xFFFD;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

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
      append_utf8(code_point, out);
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
