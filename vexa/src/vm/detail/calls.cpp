// Calls of registered functions, filters and tests.
#include "vexa/src/vm/detail/machine.h"

namespace vexa::vm::detail {
namespace {

void mark_if_safe(Value &result, bool results_safe) {
  // The flag affects string results alone; values of other kinds pass through unchanged.
  if (results_safe && result.is(ValueKind::String))
    result.set_string_kind(StringKind::Safe);
}

// Finalisation guarantees every name a finalised template calls exists; a
// name missing anyway fails like a failing call instead of crashing.
template <class Table>
auto find_callable(const Table &table, std::string_view name) -> decltype(&table.begin()->second) {
  // Returns the address of the stored entry, or null. Taking the pointer type from the table lets
  // functions, filters and tests share this lookup although their entries differ.
  const auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

// A filter or test that refuses its input's kind is reported at the input.
std::unexpected<Error> call_failure(Machine &m, const Error &error, const StackEntry &input) {
  const bool at_input = error.is<errors::InvalidArgument>();
  return m.fail_at(error.display(), at_input ? m.span_of(input) : m.instruction_span());
}

std::unexpected<Error> unknown(Machine &m, std::string_view what, std::string_view name) {
  return m.fail_at("Unknown " + std::string(what) + " `" + std::string(name) + "`",
                   m.instruction_span());
}

// Filters and tests: the arguments are popped, then the input.
template <class Table, class Call>
Step call_on_input(Machine &m, const Table &table, std::string_view what, Call call) {
  const std::string_view name = m.entry().instruction.name();
  // The arguments lie on top as a single value, with the input beneath. The input is kept as a
  // whole stack entry because a failure may need its span.
  Kwargs kwargs(m.pop().value);
  StackEntry input = m.pop();
  const auto *entry = find_callable(table, name);
  if (entry == nullptr)
    return unknown(m, what, name);
  // The callback hides what differs between filters and tests. It must return a Value or an Error,
  // which is then handled the same way for both.
  std::expected<Value, Error> result = call(*entry, input.value, std::move(kwargs));
  if (!result)
    return call_failure(m, result.error(), input);
  m.push(std::move(*result));
  return {};
}

} // namespace

Step exec_call_function(Machine &m) {
  const std::string_view name = m.entry().instruction.name();
  // A function has no input value, so the arguments are the one thing popped and errors are placed
  // at the call itself.
  Kwargs kwargs(m.pop().value);
  const FunctionEntry *entry = find_callable(m.run.registry->functions, name);
  if (entry == nullptr)
    return unknown(m, "function", name);
  auto result = entry->function->call(std::move(kwargs), m.state);
  if (!result)
    return m.fail_at(result.error().display(), m.instruction_span());
  // Must follow the error check, since it dereferences the result.
  mark_if_safe(*result, entry->results_safe);
  m.push(std::move(*result));
  return {};
}

Step exec_apply_filter(Machine &m) {
  return call_on_input(m, m.run.registry->filters, "filter",
                       [&](const FilterEntry &entry, const Value &input, Kwargs kwargs) {
                         auto result = entry.filter->call(input, std::move(kwargs), m.state);
                         // Marking is done inside the callback because `results_safe` belongs to
                         // the filter entry. The shared code also serves tests, whose entries have
                         // no such flag.
                         if (result)
                           mark_if_safe(*result, entry.results_safe);
                         return result;
                       });
}

Step exec_run_test(Machine &m) {
  return call_on_input(m, m.run.registry->tests, "test",
                       [&](const std::shared_ptr<const Test> &test, const Value &input,
                           Kwargs kwargs) -> std::expected<Value, Error> {
                         auto answer = test->call(input, std::move(kwargs), m.state);
                         // The error is wrapped again because a test yields a bool where the
                         // shared code expects a Value. A test that fails is thus an error and
                         // does not count as false.
                         if (!answer)
                           return std::unexpected(std::move(answer).error());
                         return Value::from_bool(*answer);
                       });
}

} // namespace vexa::vm::detail
