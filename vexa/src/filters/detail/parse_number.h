// Reading numbers from text for the `int` and `float` filters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vexa::filters::detail {

/// A decimal float: an optional sign, digits with an optional point and
/// fraction (a digit on at least one side), an optional exponent; or inf,
/// infinity or nan in any letter case. The nearest double (overflow gives
/// an infinity, underflow zero).
std::optional<double> parse_decimal_float(std::string_view text);

/// A signed 128-bit integer in `base` (2 to 36): an optional single sign,
/// then digits 0-9 and letters a-z in either case below the base.
std::optional<__int128> parse_integer(std::string_view text, unsigned base);

} // namespace vexa::filters::detail
