/*
 * Answers two questions about a parsed tree: which source bytes an expression came from, by asking
 * the alternative its variant holds, and which pattern an attribute name stands for.
 */
#include "lib/fluent/ast.h"

#include <algorithm>

namespace fluent {

Span InlineExpression::span() const {
  return std::visit([](const auto &node) { return node.span; }, kind);
}

Span Expression::span() const {
  if (const auto *select = std::get_if<SelectExpression>(&kind))
    return select->span;
  return std::get<InlineExpression>(kind).span();
}

const Pattern *find_attribute(const std::vector<Attribute> &attributes, std::string_view name) {
  // Searched from the back, so the last of several attributes with one name is met first.
  const auto found =
      std::find_if(attributes.rbegin(), attributes.rend(),
                   [&](const Attribute &attribute) { return attribute.id.name == name; });
  return found == attributes.rend() ? nullptr : &found->value;
}

} // namespace fluent
