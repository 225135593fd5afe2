/*
 * Encodes bytes three at a time as four characters of six bits each, padding a short last group
 * with "=".
 */
#include "src/asset/base64.h"

#include <string_view>

namespace zarvo::asset {

std::string base64_encode(std::span<const unsigned char> bytes) {
  static constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    // Missing bytes count as zero bits: the single byte 0x01 gives "AQ==".
    std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
    if (left > 1) {
      group |= static_cast<std::uint32_t>(bytes[at + 1]) << 8;
    }
    if (left > 2) {
      group |= bytes[at + 2];
    }
    text += alphabet[group >> 18 & 63];
    text += alphabet[group >> 12 & 63];
    text += left > 1 ? alphabet[group >> 6 & 63] : '=';
    text += left > 2 ? alphabet[group & 63] : '=';
  }
  return text;
}

} // namespace zarvo::asset
