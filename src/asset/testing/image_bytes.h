// Test support: the leading bytes of image files, enough for the header
// readers, and the locales that catalogue tests use.
#pragma once

#include "lib/bcp47/bcp47.h"

#include <cstdint>
#include <string>

namespace zarvo::asset::testing {

inline const bcp47::Locale en{"en", {}, {}, {}};
inline const bcp47::Locale fr{"fr", {}, {}, {}};

inline std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A PNG signature and IHDR chunk of a `w` by `h` image.
inline std::string png(std::uint32_t w, std::uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string("\x08\x06\0\0\0", 5);
}

} // namespace zarvo::asset::testing
