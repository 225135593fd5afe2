/*
 * Builds marker text from a hash of a request's span and HTML, so equal input gives the same
 * marker each time.
 */
#include "src/site/page/renderer_marker.h"

#include "lib/digest/digest.h"

namespace zarvo::site {
namespace {

constexpr std::string_view base64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard Base64 without the "=" padding.
std::string unpadded_base64(std::span<const std::uint8_t> bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t byte : bytes) {
    // Old bits may shift out at the top; at most 12 are still needed.
    bits = (bits << 8) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      text.push_back(base64_alphabet[(bits >> count) & 0x3f]);
    }
  }
  // A 32-byte digest has 256 bits: 42 full characters and 4 bits over, padded with two zero bits
  // into a 43rd.
  if (count > 0) {
    text.push_back(base64_alphabet[(bits << (6 - count)) & 0x3f]);
  }
  return text;
}

// Shifting makes the byte order independent of the host.
void append_little_endian(std::string &bytes, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}

} // namespace

std::string renderer_marker_text(std::uint64_t start, std::uint64_t end, std::string_view html) {
  std::string input;
  // Both numbers take a fixed 8 bytes, so the start of `html` is unambiguous.
  append_little_endian(input, start);
  append_little_endian(input, end);
  input.append(html);
  return "\u27e6zarvo-renderer-" + unpadded_base64(digest::sha256(input).bytes()) + "\u27e7";
}

} // namespace zarvo::site
