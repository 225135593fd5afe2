// Test helper: a compact, canonical text of a parsed document, so that tests
// can compare whole trees in one line. Tables print as {key=value,...} in key
// order, arrays as [a,b], strings quoted with \" \\ and \u{hex} escapes,
// integers in decimal, floats as f:<shortest>, date-times in TOML notation.
#pragma once

#include <string>
#include <string_view>

#include "lib/toml/toml.h"

namespace toml::testing {

std::string dump(Value value);

// Parses and dumps; on failure gives "error: <message> @<start>-<end>".
std::string parse_and_dump(std::string_view text);

} // namespace toml::testing
