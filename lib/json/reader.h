// Reading JSON text (RFC 8259) into a Value.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "lib/json/value.h"

namespace json {

// Why a text is not JSON, and where.
struct ParseError {
  std::string message; // a bare description, e.g. "expected `:`"
  // The place of the fault: `line` counts from 1; `column` counts the bytes
  // of that line up to and including the offending byte, so it is 0 for a
  // fault at the very start of an empty last line (the end of a text that
  // ends with a line feed).
  std::size_t line = 0;
  std::size_t column = 0;
  // The byte offset of that place: the start of the line plus column - 1
  // (plus 0 when column is 0). It may equal the text's length.
  std::size_t offset = 0;

  friend bool operator==(const ParseError &, const ParseError &) = default;
};

// Parses one JSON value; only white space (space, tab, carriage return,
// line feed) may follow it. Of a key repeated in one object the last value
// wins. Numbers are classed as Value says, "-0" as a double; a number
// beyond the double range is refused. Arrays and objects nest at most 127
// levels deep. Strings must be valid UTF-8.
std::expected<Value, ParseError> parse(std::string_view text);

// "<message> at line <line> column <column>".
std::string describe(const ParseError &error);

} // namespace json
