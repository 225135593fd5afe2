// The built-in grammar and theme bundle as linked into the library. Apart
// from bundle.h, since the program that packs the bundle decompresses
// without it.
#pragma once

#include <string_view>

namespace textmate {

// The built-in bundle, its bodies each a zstd frame (made at build time
// from the vendored data/bundle.zst).
std::string_view builtin_bundle();

} // namespace textmate
