#include "vexa/src/parsing/ast.h"

namespace vexa::parsing {

std::string_view display(UnaryOperator op) {
  return op == UnaryOperator::Not ? "not" : "-";
}

ComponentCall::ComponentCall() = default;
ComponentCall::ComponentCall(ComponentCall &&) noexcept = default;
ComponentCall &ComponentCall::operator=(ComponentCall &&) noexcept = default;
ComponentCall::~ComponentCall() = default;

If::~If() {
  // A long elif chain is a long chain of nested Ifs: unlink it one link at a
  // time so that dropping it does not recurse once per branch.
  Body rest = std::move(else_body);
  while (rest.size() == 1 && rest.front().is<If>()) {
    Body next = std::move(rest.front().as<If>().else_body);
    rest = std::move(next);
  }
}

} // namespace vexa::parsing
