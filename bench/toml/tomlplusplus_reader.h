// The yardstick: parses a document with toml++. Kept in its own file, since
// toml++ and lib/toml both use the namespace `toml`.
#pragma once

#include <cstddef>
#include <string_view>

namespace toml_bench {

// The number of top-level keys, or 0 when toml++ refuses the text.
std::size_t parse_with_tomlplusplus(std::string_view text);

} // namespace toml_bench
