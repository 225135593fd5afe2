/*
 * Converts between UTF-8 bytes and code points, one character at a time. Decoding takes the length
 * from the lead byte, gathers six bits from each continuation byte and moves pos only on success,
 * so after nullopt it still marks the failing sequence. Encoding checks nothing: callers must keep
 * out surrogates and values past U+10FFFF.
 */
#include "lib/texmath/detail/utf8.h"

namespace texmath::detail {
namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of a sequence from its lead byte, or 0 for a byte that cannot lead.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  // C0 and C1 could only lead overlong forms of ASCII; refusing them here is why the overlong test
  // below skips length 2.
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

} // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos) {
  // Read before any bounds check, so pos must be below text.size().
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = sequence_length(lead);
  if (length == 0 || pos + length > text.size())
    return std::nullopt;
  if (length == 1) {
    ++pos;
    return lead;
  }
  // The mask drops the length marker: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!is_continuation(byte))
      return std::nullopt;
    c = (c << 6) | (byte & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
    return std::nullopt;
  pos += length;
  return c;
}

void append_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

} // namespace texmath::detail
