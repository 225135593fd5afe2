/*
 * Entry points of the template parser: `parse_template` builds a `detail::Parser` for a single
 * `parse()` call, and `is_reserved_keyword` scans a fixed list by exact match, so `None` is
 * reserved but `NONE` is not.
 */
#include "vexa/src/parsing/parser.h"

#include "vexa/src/parsing/detail/parser.h"

namespace vexa {

std::expected<ParsedTemplate, Error> parse_template(std::string_view name, std::string_view source,
                                                    const Delimiters &delimiters) {
  return parsing::detail::Parser(name, source, delimiters).parse();
}

bool is_reserved_keyword(std::string_view name) {
  static constexpr std::string_view reserved[] = {
      "or",    "is",   "in",   "and",  "not",  "true", "True",  "false",
      "False", "loop", "self", "none", "None", "null", "break", "continue"};
  for (std::string_view word : reserved)
    if (name == word)
      return true;
  return false;
}

} // namespace vexa
