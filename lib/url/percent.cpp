/*
 * Converts between raw bytes and their %XX form. Decoding is a single lenient pass; encoding
 * covers '%' itself, so decoding an encoded segment returns the original bytes.
 */
#include "lib/url/percent.h"

#include "lib/ascii/ascii.h"

namespace url {
namespace {

bool encoded_in_segment(unsigned char byte) {
  switch (byte) {
  case ' ':
  case '"':
  case '#':
  case '<':
  case '>':
  case '?':
  case '`':
  case '{':
  case '}':
  case '%':
  case '/':
    return true;
  default:
    return byte < 0x20 || byte > 0x7E;
  }
}

} // namespace

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // The bound makes sure both digits exist: for "%4", 0 + 2 < 2 fails and the '%' is copied as
    // text.
    if (input[i] == '%' && i + 2 < input.size() && ascii::hex_value(input[i + 1]) >= 0 &&
        ascii::hex_value(input[i + 2]) >= 0) {
      out +=
          static_cast<char>(ascii::hex_value(input[i + 1]) * 16 + ascii::hex_value(input[i + 2]));
      // The decoded byte is not looked at again, so "%2541" gives "%41" and not "A".
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

void append_percent_encoded_path_segment(std::string &out, std::string_view segment) {
  static constexpr std::string_view digits = "0123456789ABCDEF";
  // Runs of bytes that stay as they are go in whole.
  std::size_t kept = 0;
  // The bytes from kept up to i are not yet copied; they are flushed before each escape and once
  // more after the loop.
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const auto byte = static_cast<unsigned char>(segment[i]);
    if (encoded_in_segment(byte)) {
      out.append(segment.substr(kept, i - kept));
      const char escape[] = {'%', digits[byte >> 4], digits[byte & 0x0F]};
      out.append(escape, sizeof escape);
      kept = i + 1;
    }
  }
  out.append(segment.substr(kept));
}

} // namespace url
