/*
 * Chains tokenizing, parsing and writing, and hands the first failure on unchanged as a value, so
 * writing starts only from a complete tree.
 */
#include "lib/texmath/texmath.h"

#include "lib/texmath/detail/lexer.h"
#include "lib/texmath/detail/parser.h"
#include "lib/texmath/detail/writer.h"

namespace texmath {

std::string ParseError::text() const {
  return reason + " at byte " + std::to_string(offset);
}

std::expected<Formula, ParseError> parse(std::string_view tex, const ParseOptions &options) {
  auto tokens = detail::tokenize(tex);
  if (!tokens)
    return std::unexpected(std::move(tokens).error());
  auto nodes = detail::Parser(*tokens, options.max_depth).parse_formula();
  if (!nodes)
    return std::unexpected(std::move(nodes).error());
  return Formula{std::move(*nodes)};
}

std::string write_mathml(const Formula &formula, std::string_view tex,
                         const WriteOptions &options) {
  std::string out;
  // An estimate that saves reallocations: 10 bytes of TeX reserve 208. Longer output still grows
  // the string.
  out.reserve(tex.size() * 8 + 128);
  detail::write_formula(out, formula.nodes, tex, options);
  return out;
}

std::expected<std::string, ParseError> tex_to_mathml(std::string_view tex,
                                                     const WriteOptions &options) {
  // Parse options stay at their defaults here, so nesting is limited to 64; a caller who needs
  // another limit calls parse and write_mathml.
  auto formula = parse(tex);
  if (!formula)
    return std::unexpected(std::move(formula).error());
  return write_mathml(*formula, tex, options);
}

} // namespace texmath
