#include "lib/fluent/ast.h"

namespace fluent {

Span InlineExpression::span() const {
  return std::visit([](const auto &node) { return node.span; }, kind);
}

Span Expression::span() const {
  if (const auto *select = std::get_if<SelectExpression>(&kind))
    return select->span;
  return std::get<InlineExpression>(kind).span();
}

} // namespace fluent
