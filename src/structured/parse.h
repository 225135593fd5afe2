// Structured data text: a TOML or JSON file's text as one StructuredValue.
#pragma once

#include "src/structured/format.h"
#include "src/structured/structured_value.h"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace zarvo::structured {

// Where and why a text is not valid in its format. `offset` and `length`
// point into the parsed text; the range may end one byte past it (a fault
// at the very end of a text that ends with a line feed).
struct StructuredTextError {
  std::string message;
  std::size_t offset = 0;
  std::size_t length = 0;

  friend bool operator==(const StructuredTextError &, const StructuredTextError &) = default;
};

// Toml: the whole text as a TOML 1.1 document (an empty text is an empty
// document), always an object; a failure carries the reader's bare message
// and its byte range. Json: one JSON value of any kind, followed only by
// white space; of a repeated key the last value wins; at most 127 levels of
// nesting; a failure carries the reader's description followed by " at
// line L column C", the offset of that place and length 1. Pure: the
// result refers to nothing in `text`.
std::expected<StructuredValue, StructuredTextError>
parse_structured_text(StructuredTextFormat format, std::string_view text);

} // namespace zarvo::structured
