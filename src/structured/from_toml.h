// The mapping of parsed TOML values to StructuredValues, shared by
// structured text and by the `extra` tables of pages and directories.
#pragma once

#include "src/structured/structured_value.h"

#include "lib/toml/document.h"
#include "lib/toml/parse.h"

#include <expected>

namespace zarvo::structured {

// Strings, booleans and arrays map directly; an integer becomes unsigned
// from zero up and signed below zero; a finite float stays a float, while
// nan and the infinities become null; a date-time of any kind becomes an
// object with the one key "$__toml_private_datetime" holding its TOML
// notation (toml::to_toml_text); a table becomes an object.
//
// The TOML reader keeps integers up to 128 bits; one outside both 64-bit
// ranges fails with "integer N does not fit in a 64-bit integer" at its span
// rather than losing digits.
std::expected<StructuredValue, toml::Error> structured_from_toml(const toml::Value &value);

// The object that a table becomes.
std::expected<StructuredValue, toml::Error> structured_from_toml(const toml::Table &table);

// The key under which a TOML date-time's text stands in its object.
inline constexpr std::string_view toml_datetime_key = "$__toml_private_datetime";

} // namespace zarvo::structured
