// The built-in grammar and theme bundle as linked into the library, and
// the decompression of its parts.
#pragma once

#include "lib/textmate/error.h"

#include <expected>
#include <string>
#include <string_view>

namespace textmate {

// The built-in bundle, its bodies each a zstd frame (made at build time
// from the vendored data/bundle.zst).
std::string_view builtin_bundle();

// Unpacks a zstd stream into memory. A context that zstd cannot create or a
// stream it refuses gives an Error of kind Decompress with zstd's error name.
std::expected<std::string, Error> decompress(std::string_view compressed);

} // namespace textmate
