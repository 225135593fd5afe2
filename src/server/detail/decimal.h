// The unsigned decimal numbers of request headers and queries.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zarvo::server::detail {

// An optional leading "+", then one or more ASCII digits and nothing else,
// at most 18446744073709551615. Nothing for any other text.
std::optional<std::uint64_t> parse_u64_decimal(std::string_view text);

} // namespace zarvo::server::detail
