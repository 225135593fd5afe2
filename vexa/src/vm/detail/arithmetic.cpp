// Operators: arithmetic, comparison, concatenation, containment, negation.
#include "vexa/src/value/compare.h"
#include "vexa/src/vm/detail/machine.h"
#include "vexa/src/vm/operators.h"

namespace vexa::vm::detail {
namespace {

using Apply = std::expected<Value, Error> (*)(const Value &, const Value &);

Apply operator_function(OpCode op) {
  switch (op) {
  case OpCode::Mul:
    return apply_mul;
  case OpCode::Div:
    return apply_div;
  case OpCode::FloorDiv:
    return apply_floor_div;
  case OpCode::Mod:
    return apply_mod;
  case OpCode::Add:
    return apply_add;
  case OpCode::Sub:
    return apply_sub;
  // Power is the fallback, so callers must pass arithmetic opcodes: any other opcode would be
  // computed as a power.
  default:
    return apply_pow;
  }
}

std::string kind_text(const StackEntry &entry) {
  return std::string(kind_name(entry.value));
}

Span merged_span(const Machine &m, const StackEntry &left, const StackEntry &right) {
  const auto [first, last] = Machine::merged(left, right);
  return range_span(m.chunk(), first, last, m.pc);
}

// Expects an ordering that is not Unordered, which exec_comparison rules out first. Unordered
// would answer false for each operator.
bool ordered_as(OpCode op, Ordering ordering) {
  switch (op) {
  case OpCode::Lt:
    return ordering == Ordering::Less;
  case OpCode::Gt:
    return ordering == Ordering::Greater;
  case OpCode::Lte:
    return ordering == Ordering::Less || ordering == Ordering::Equal;
  default:
    return ordering == Ordering::Greater || ordering == Ordering::Equal;
  }
}

} // namespace

Step exec_arithmetic(Machine &m, OpCode op) {
  StackEntry right = m.pop();
  StackEntry left = m.pop();
  // A bad `+` names both kinds and marks the whole expression. The other operators blame a single
  // operand.
  if (op == OpCode::Add) {
    if (!is_number(left.value) || !is_number(right.value))
      return m.fail_at("`+` requires both operands to be numbers, found `" + kind_text(left) +
                           "` and `" + kind_text(right) + "`",
                       merged_span(m, left, right));
  } else {
    // The left operand is tried first, so if neither is a number the left one is reported.
    for (const StackEntry *operand : {&left, &right})
      if (!is_number(operand->value))
        return m.fail_at("Math operations can only be done on numbers, found `" +
                             kind_text(*operand) + "`",
                         m.span_of(*operand));
  }
  auto result = operator_function(op)(left.value, right.value);
  if (!result) {
    std::string message = result.error().display();
    // The division error is recognised by its wording. Changing that text where it is produced
    // would move the error from the divisor to the whole expression.
    const bool at_divisor = message.find("divide by 0") != std::string::npos;
    const Span span = at_divisor ? m.span_of(right) : merged_span(m, left, right);
    return m.fail_at(std::move(message), span);
  }
  const auto [first, last] = Machine::merged(left, right);
  m.push(std::move(*result), first, last);
  return {};
}

Step exec_comparison(Machine &m, OpCode op) {
  StackEntry right = m.pop();
  StackEntry left = m.pop();
  const auto [first, last] = Machine::merged(left, right);
  bool answer;
  if (op == OpCode::Eq || op == OpCode::NotEq) {
    // One comparison serves both operators: for NotEq, unequal values give `false == false`, which
    // is true.
    answer = values_equal(left.value, right.value) == (op == OpCode::Eq);
  } else {
    const Ordering ordering = compare_values(left.value, right.value);
    // Values without an order between them are an error, not a false answer. Equality above has no
    // such failure.
    if (ordering == Ordering::Unordered)
      return m.fail_at("Cannot compare `" + kind_text(left) + "` with `" + kind_text(right) + "`",
                       merged_span(m, left, right));
    answer = ordered_as(op, ordering);
  }
  m.push(Value::from_bool(answer), first, last);
  return {};
}

// Takes operands of any kind, since both are formatted as text into one buffer, left then right.
// Nothing here reports an error, hence no Step result.
void exec_str_concat(Machine &m) {
  StackEntry right = m.pop();
  StackEntry left = m.pop();
  std::string text;
  left.value.format(text);
  right.value.format(text);
  const auto [first, last] = Machine::merged(left, right);
  m.push(Value::from_string(text), first, last);
}

Step exec_in(Machine &m) {
  // The needle was pushed first, so the container is on top. A failed test is reported at the
  // container, but the result covers both operands.
  StackEntry container = m.pop();
  StackEntry needle = m.pop();
  auto found = test_containment(container.value, needle.value);
  if (!found)
    return m.fail_at(found.error().display(), m.span_of(container));
  const auto [first, last] = Machine::merged(needle, container);
  m.push(Value::from_bool(*found), first, last);
  return {};
}

Step exec_negate(Machine &m) {
  StackEntry operand = m.pop();
  auto negated = negate_value(operand.value);
  if (!negated)
    return m.fail_at(negated.error().display(), m.span_of(operand));
  // The result keeps the operand's instruction range, so a later error about it points at the
  // operand's source.
  m.push(std::move(*negated), operand.first_instruction, operand.last_instruction);
  return {};
}

} // namespace vexa::vm::detail
