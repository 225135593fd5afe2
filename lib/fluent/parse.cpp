/*
 * Runs a parser made for this one text and returns its result.
 */
#include "lib/fluent/parse.h"

#include "lib/fluent/detail/parser.h"

namespace fluent {

ParseResult parse(std::string_view text) {
  return detail::Parser(text).run();
}

} // namespace fluent
