// Tags of a chosen length, for tests of the longest locale ICU takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bcp47::testing {

/// A canonical tag of exactly `length` characters: `prefix` (a canonical
/// tag, "en" or "sr-Latn-RS") followed by distinct made-up variants, which
/// no locale data knows, so that ICU serves it with the data of `prefix`.
/// Any length of at least the prefix's and 5 more can be made.
std::string tag_of_length(std::string_view prefix, std::size_t length);

/// A canonical tag of `count` distinct variants: `prefix` (a canonical tag
/// without variants) followed by "-v0000000", "-v0000001" and so on.
std::string tag_with_variants(std::string_view prefix, std::size_t count);

} // namespace bcp47::testing
