/*
 * Runs a fresh detail::Reader over the text and returns either its value or its located fault,
 * which describe() turns into readable text.
 */
#include "lib/json/reader.h"

#include "lib/json/detail/reader.h"

namespace json {

std::expected<Value, ParseError> parse(std::string_view text) {
  detail::Reader reader(text);
  Value value;
  if (!reader.run(value))
    return std::unexpected(reader.error());
  return value;
}

std::string describe(const ParseError &error) {
  return error.message + " at line " + std::to_string(error.line) + " column " +
         std::to_string(error.column);
}

} // namespace json
