// The built-in grammar and theme bundle: one zstd frame linked into the
// library, and its decompression.
#pragma once

#include "lib/textmate/error.h"

#include <expected>
#include <string>
#include <string_view>

namespace textmate {

// The compressed bundle as linked into the program.
std::string_view builtin_bundle();

// Unpacks a zstd stream into memory. A context that zstd cannot create or a
// stream it refuses gives an Error of kind Decompress with zstd's error name.
std::expected<std::string, Error> decompress(std::string_view compressed);

// The bytes [offset, offset + size) of what a zstd stream unpacks to,
// unpacking no further than their end and keeping nothing else. A stream
// that ends before them is a Decompress error.
std::expected<std::string, Error> decompress_range(std::string_view compressed, std::size_t offset,
                                                   std::size_t size);

} // namespace textmate
