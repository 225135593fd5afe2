#include "lib/utf8/utf8.h"

#include <cstdint>
#include <cstring>

namespace utf8 {
namespace {

// What a lead byte announces: how many continuation bytes follow, its own
// payload bits, and the range of the second byte, which is where overlong
// forms, surrogates and values above U+10FFFF are refused (Unicode Table
// 3-7). Later continuation bytes are always 0x80..0xBF.
struct Lead {
  int continuation_bytes; // -1 for a byte that cannot lead
  char32_t bits;
  unsigned char second_low;
  unsigned char second_high;
};

Lead read_lead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF)
    return {1, static_cast<char32_t>(b & 0x1F), 0x80, 0xBF};
  if (b >= 0xE0 && b <= 0xEF)
    return {2, static_cast<char32_t>(b & 0x0F), static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
  if (b >= 0xF0 && b <= 0xF4)
    return {3, static_cast<char32_t>(b & 0x07), static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
  return {-1, 0, 0, 0};
}

Decoded ill_formed(std::size_t length, bool truncated) {
  return {replacement_character, length, false, truncated};
}

// Where the run of ASCII bytes that starts at `pos` ends, eight bytes at a
// time: most texts are mostly ASCII.
std::size_t skip_ascii(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  while (pos + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, sizeof word);
    if ((word & high_bits) != 0)
      break;
    pos += 8;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
    ++pos;
  return pos;
}

} // namespace

Decoded decode(std::string_view text, std::size_t pos) {
  const auto first = static_cast<unsigned char>(text[pos]);
  if (first < 0x80)
    return {first, 1, true, false};
  const Lead lead = read_lead(first);
  if (lead.continuation_bytes < 0)
    return ill_formed(1, false);
  char32_t scalar = lead.bits;
  unsigned char low = lead.second_low;
  unsigned char high = lead.second_high;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(lead.continuation_bytes); ++i) {
    if (pos + i >= text.size())
      return ill_formed(i, true);
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (byte < low || byte > high)
      return ill_formed(i, false);
    scalar = (scalar << 6) | (byte & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {scalar, static_cast<std::size_t>(lead.continuation_bytes) + 1, true, false};
}

Decoded decode_before(std::string_view text, std::size_t pos) {
  // A sequence is a lead byte and at most three continuation bytes.
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  const Decoded step = decode(text, start);
  return start + step.length == pos ? step : ill_formed(1, false);
}

std::size_t valid_prefix_length(std::string_view text) {
  std::size_t pos = 0;
  while ((pos = skip_ascii(text, pos)) < text.size()) {
    const Decoded step = decode(text, pos);
    if (!step.valid)
      return pos;
    pos += step.length;
  }
  return pos;
}

bool is_valid(std::string_view text) {
  return valid_prefix_length(text) == text.size();
}

std::string to_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t valid = valid_prefix_length(text.substr(pos));
    out.append(text.substr(pos, valid));
    pos += valid;
    if (pos == text.size())
      break;
    append(out, replacement_character);
    pos += decode(text, pos).length;
  }
  return out;
}

void append(std::string &out, char32_t scalar) {
  if (scalar < 0x80) {
    out += static_cast<char>(scalar);
  } else if (scalar < 0x800) {
    out += static_cast<char>(0xC0 | (scalar >> 6));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else if (scalar < 0x10000) {
    out += static_cast<char>(0xE0 | (scalar >> 12));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (scalar >> 18));
    out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  }
}

std::string encode(char32_t scalar) {
  std::string out;
  append(out, scalar);
  return out;
}

} // namespace utf8
