// The decompression of the grammar and theme bundle's parts.
#pragma once

#include "lib/textmate/error.h"

#include <expected>
#include <string>
#include <string_view>

namespace textmate {

// Unpacks a zstd stream into memory. A context that zstd cannot create or a
// stream it refuses gives an Error of kind Decompress with zstd's error name.
std::expected<std::string, Error> decompress(std::string_view compressed);

} // namespace textmate
