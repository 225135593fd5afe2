// Field reads, indexing, slicing and dotted paths.
#include "vexa/include/value/arguments.h"
#include "vexa/src/vm/detail/machine.h"
#include "vexa/src/vm/indexing.h"
#include "vexa/src/vm/variables.h"

namespace vexa::vm::detail {
namespace {

// The bases for which optional indexing and slicing give undefined instead of going on.
bool is_missing(const Value &value) {
  return value.is(ValueKind::Undefined) || value.is(ValueKind::None);
}

// A slice bound: none is absent; integers up to the largest i128 count.
std::expected<std::optional<__int128>, Error> slice_bound(Machine &m, const StackEntry &bound,
                                                          std::string_view which) {
  const Value &value = bound.value;
  if (value.is(ValueKind::None))
    return std::nullopt;
  // Kept apart from none: a bound left as none is simply absent, but an undefined one is reported
  // as an error.
  if (value.is(ValueKind::Undefined))
    return m.fail_at("Slice " + std::string(which) + " is undefined", m.span_of(bound));
  if (const auto integer = integer_as_i128(value))
    return integer;
  return m.fail_at("Slice " + std::string(which) + " must be an integer, got `" +
                       std::string(kind_name(value)) + "`",
                   m.span_of(bound));
}

} // namespace

Step exec_get_attr(Machine &m, bool optional) {
  const std::string_view name = m.entry().instruction.name();
  StackEntry base = m.pop();
  // Just an undefined base fails here. A field that is not found gives undefined, and any
  // complaint is left to the code that uses the value.
  if (base.value.is(ValueKind::Undefined) && !optional)
    return m.fail_at("Field `" + std::string(name) + "` is not defined", m.span_of(base));
  const Value *field = get_field(base.value, name);
  // `field` can point into `base`, which ends with this function, so the value is copied onto the
  // stack.
  m.push(field ? *field : Value());
  return {};
}

Step exec_get_item(Machine &m, bool optional) {
  // Operands come off in reverse: the index was pushed after the base.
  StackEntry index = m.pop();
  StackEntry base = m.pop();
  const auto [first, last] = Machine::merged(base, index);
  // Tested before the index is looked at, so a missing base gives undefined even if the index is
  // undefined too.
  if (optional && is_missing(base.value)) {
    m.push(Value(), first, last);
    return {};
  }
  if (base.value.is(ValueKind::Undefined))
    return m.fail_at("Cannot index into an undefined value", m.span_of(base));
  if (index.value.is(ValueKind::Undefined))
    return m.fail_at("Index expression is undefined", m.span_of(index));
  auto item = get_item(base.value, index.value);
  if (!item)
    return m.fail_at(item.error().display(), m.span_of(index));
  m.push(std::move(*item), first, last);
  return {};
}

Step exec_slice(Machine &m, bool optional) {
  // The push order was base, start, end, step. All four are popped before any check, so the
  // optional exit below leaves the stack balanced.
  StackEntry step = m.pop();
  StackEntry end = m.pop();
  StackEntry start = m.pop();
  StackEntry base = m.pop();
  if (optional && is_missing(base.value)) {
    m.push(Value(), base.first_instruction, base.last_instruction);
    return {};
  }
  if (base.value.is(ValueKind::Undefined))
    return m.fail_at("Cannot slice an undefined value", m.span_of(base));
  // Bounds are checked in source order, so with several bad ones the first is reported, at its own
  // span.
  auto from = slice_bound(m, start, "start");
  if (!from)
    return std::unexpected(std::move(from).error());
  auto to = slice_bound(m, end, "end");
  if (!to)
    return std::unexpected(std::move(to).error());
  auto by = slice_bound(m, step, "step");
  if (!by)
    return std::unexpected(std::move(by).error());
  auto sliced = slice_value(base.value, *from, *to, *by);
  if (!sliced)
    return m.fail_at(sliced.error().display(), m.span_of(base));
  m.push(std::move(*sliced), base.first_instruction, base.last_instruction);
  return {};
}

// LoadPath and WritePath: a variable, then fields of maps. An undefined
// variable and a missing field are errors, except that a missing last field
// of a LoadPath gives undefined (so conditions can test it).
Step exec_path(Machine &m, bool write) {
  const ChunkEntry &entry = m.entry();
  // Path parts and spans run in parallel: `spans[i]` is where `path[i]` stands in the source,
  // which lets an error point at the exact part.
  const auto path = entry.instruction.path();
  const std::string_view variable = path.front();
  // This one name stands for the whole context gathered into a value, and skips the variable
  // lookup.
  Value current = variable == "__vexa_context" ? collect_context_value(m.state)
                                               : lookup_variable(m.state, variable);
  // A lone undefined variable on a load passes through as undefined. With a field after it, or
  // when writing, it is an error.
  if (current.is(ValueKind::Undefined) && (path.size() > 1 || write))
    return std::unexpected(
        report_undefined_variable(m.run, m.state, m.chunk().name, variable, entry.spans[0]));
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Value *field = current.is(ValueKind::Undefined) ? nullptr : get_field(current, path[i]);
    const bool last = i + 1 == path.size();
    // For `a.b.c`, a map `b` without `c` gives undefined, since `c` is last. If `b` itself is
    // missing, the error is at `spans[1]`. A write accepts neither.
    if (field == nullptr && !(last && !write && !current.is(ValueKind::Undefined)))
      return std::unexpected(
          report_undefined_field(m.run, current, m.chunk().name, path[i], entry.spans[i]));
    // `field` can point into `current`, so the value is copied out before `current` is
    // overwritten.
    Value next = field ? *field : Value();
    current = std::move(next);
  }
  if (write)
    return write_value(m, current);
  m.push(std::move(current));
  return {};
}

} // namespace vexa::vm::detail
