// The Fluent syntax 1.0 parser.
#pragma once

#include "lib/fluent/ast.h"
#include "lib/fluent/parse_error.h"

#include <string_view>
#include <vector>

namespace fluent {

/// A parsed resource and the syntax errors met on the way. Parsing never
/// fails as a whole: every entry that cannot be read becomes Junk, and
/// `errors` holds one error per junk entry, in source order. A text is valid
/// Fluent when `errors` is empty.
struct ParseResult {
  Resource resource;
  std::vector<ParseError> errors;
};

/// Parses the text of one .ftl file. The text is read as bytes; "\r\n" and
/// "\n" end lines, and spans are byte offsets into `text`. Placeables and
/// call arguments nested more than 100 deep are refused, so that no input
/// exhausts the stack of the parser or of the formatter.
ParseResult parse(std::string_view text);

} // namespace fluent
