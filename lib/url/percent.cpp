#include "lib/url/percent.h"

#include "lib/url/detail/hex.h"

namespace url {
namespace {

using detail::hex_value;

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
    if (input[i] == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 &&
        hex_value(input[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

std::string percent_encode_path_segment(std::string_view segment) {
  static constexpr std::string_view digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (const char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    if (encoded_in_segment(byte)) {
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace url
