#include "src/site/page/prepare_markdown.h"

#include <openssl/evp.h>

#include <array>
#include <cstdlib>

namespace zarvo::site {
namespace {

constexpr std::string_view base64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard Base64 without the "=" padding.
std::string unpadded_base64(const unsigned char *bytes, std::size_t size) {
  std::string text;
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < size; ++i) {
    bits = (bits << 8) | bytes[i];
    count += 8;
    while (count >= 6) {
      count -= 6;
      text.push_back(base64_alphabet[(bits >> count) & 0x3f]);
    }
  }
  if (count > 0) {
    text.push_back(base64_alphabet[(bits << (6 - count)) & 0x3f]);
  }
  return text;
}

void append_little_endian(std::string &bytes, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  }
}

} // namespace

std::string renderer_marker_text(std::uint64_t start, std::uint64_t end, std::string_view html) {
  std::string input;
  append_little_endian(input, start);
  append_little_endian(input, end);
  input.append(html);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
    // The digest of bytes in memory does not fail short of a broken library.
    std::abort();
  }
  return "\u27e6zarvo-renderer-" + unpadded_base64(digest.data(), size) + "\u27e7";
}

} // namespace zarvo::site
