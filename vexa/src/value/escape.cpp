/*
 * Applies an escape function to text and checks that what it wrote is still UTF-8.
 */
#include "vexa/src/value/escape.h"

#include "vexa/src/text/utf8.h"

#include <cassert>

namespace vexa {

std::expected<std::string, Error> escape_with(EscapeFn escape, std::string_view text) {
  std::string out;
  // Only a first guess at the size: escaping may lengthen the text, and the string then grows.
  out.reserve(text.size());
  escape(text, out);
  if (const auto failure = text::find_utf8_failure(out))
    return std::unexpected(make_msg_error("String `" + std::string(text) +
                                          "` could not be converted to UTF-8 after escaping: " +
                                          text::describe_utf8_failure(*failure)));
  return out;
}

std::expected<std::string, Error> escape_value_text(const Value &value, EscapeFn escape,
                                                    bool autoescape) {
  assert(value.is(ValueKind::String));
  // Text passed through unescaped is copied as it is and skips the UTF-8 check.
  if (!autoescape || value.string_kind() == StringKind::Safe)
    return std::string(value.as_string());
  return escape_with(escape, value.as_string());
}

} // namespace vexa
