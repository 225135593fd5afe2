// The words with which reading failures describe what they found and what
// they expected, so that every reader words its messages alike.
#pragma once

#include "lib/toml/document.h"

#include <span>
#include <string>
#include <string_view>

namespace zarvo::config {

// What a value is, as messages show it: string "x" (quoted with only its
// control characters escaped, quoted_form::controls_only), integer `5`, integer `N` as i128 / as
// u128 for integers outside the 64-bit ranges, floating point `2.0`, boolean `true`, sequence, or
// map (for tables and for date-times alike).
std::string describe_found(const toml::Value &value);

// The integer part of describe_found: integer `N`, or integer `N` as i128 /
// as u128 when it lies outside both 64-bit ranges.
std::string describe_integer(const toml::Integer &value);

// A float as messages show it: the shortest plain decimal that reads back
// as the same double, with ".0" when it has no fractional digits; NaN, inf
// and -inf for the values without digits.
std::string describe_float(double value);

// A list of names for "expected ..." texts: "`a`" for one, "`a` or `b`"
// for two, "one of `a`, `b`, `c`" for three or more.
std::string expected_names(std::span<const std::string_view> names);

} // namespace zarvo::config
