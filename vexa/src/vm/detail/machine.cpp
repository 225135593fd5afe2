/*
 * Carries out template instructions on a value stack. A handler reads the instruction at `m.pc`,
 * pops its operands in the reverse of the order they were pushed, and pushes a result tagged with
 * an instruction range, from which later errors find their source span. Text goes to `m.target()`,
 * and failures travel back as an unexpected Error. Blocks and super() swap the state's chunk and
 * save the old one in `m.bodies`; leave_body undoes the innermost swap, and unwind_bodies undoes
 * all of them after a failure. Includes and components start nested runs instead.
 */
#include "vexa/src/vm/detail/machine.h"

#include "vexa/include/registry/lookup.h"
#include "vexa/include/value/arguments.h"
#include "vexa/include/value/map.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/value/compare.h"
#include "vexa/src/vm/components.h"
#include "vexa/src/vm/indexing.h"
#include "vexa/src/vm/interpreter.h"
#include "vexa/src/vm/operators.h"
#include "vexa/src/vm/variables.h"

#include <algorithm>

namespace vexa::vm::detail {

// Writing values to the output target, escaped under autoescape.

Step write_value(Machine &m, const Value &value) {
  std::string &out = m.target();
  switch (value.kind()) {
  case ValueKind::String:
    // Only Normal strings are escaped. A Safe one is appended as it is, which keeps captured or
    // already rendered text from being escaped twice.
    if (m.autoescape && value.string_kind() == StringKind::Normal)
      m.state.escape_fn(value.as_string(), out);
    else
      out += value.as_string();
    return {};
  case ValueKind::Array:
  case ValueKind::Map:
  case ValueKind::Bytes:
    if (m.autoescape) {
      // A container has to be formatted in full before it can be escaped, so it goes through a
      // scratch buffer kept on the state. The buffer holds the previous text until it is cleared.
      std::string &text = m.state.format_buffer;
      text.clear();
      value.format(text);
      m.state.escape_fn(text, out);
      return {};
    }
    break;
  // The remaining kinds are written unescaped even under autoescape, so a new kind whose text can
  // hold markup needs a case above.
  default:
    break;
  }
  value.format(out);
  return {};
}

// The captured text becomes a string, safe under autoescape (it was escaped
// as it was written).
Step exec_end_capture(Machine &m) {
  // Needs an open capture, as back() on an empty vector is undefined. The buffer is removed before
  // the text is checked, so a failure does not leave it behind as the write target.
  std::string text = std::move(m.state.capture_buffers.back());
  m.state.capture_buffers.pop_back();
  if (!text::find_utf8_failure(text).has_value()) {
    m.push(Value::from_string(text, m.autoescape ? StringKind::Safe : StringKind::Normal));
    return {};
  }
  return std::unexpected(utf8_error_to_error(text));
}

// Field reads, indexing, slicing and dotted paths.

namespace {

// What an optional access treats as absent: none counts here as well as undefined, while the plain
// accesses below reject only undefined themselves.
bool is_missing(const Value &value) {
  return value.is(ValueKind::Undefined) || value.is(ValueKind::None);
}

// A slice bound: none is absent; integers up to the largest i128 count.
std::expected<std::optional<__int128>, Error> slice_bound(Machine &m, const StackEntry &bound,
                                                          std::string_view which) {
  // The result has two layers: an unexpected is a failure, while an empty optional is a bound left
  // open.
  const Value &value = bound.value;
  if (value.is(ValueKind::None))
    return std::nullopt;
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
  // Only an undefined base fails here. A field that is missing from a defined base gives
  // undefined, with or without `optional`.
  if (base.value.is(ValueKind::Undefined) && !optional)
    return m.fail_at("Field `" + std::string(name) + "` is not defined", m.span_of(base));
  const Value *field = get_field(base.value, name);
  // The field is copied because it may live inside `base`, which is destroyed on return.
  m.push(field ? *field : Value());
  return {};
}

Step exec_get_item(Machine &m, bool optional) {
  StackEntry index = m.pop();
  StackEntry base = m.pop();
  // The result covers both operands, so a later error about it marks the whole expression and not
  // just the index.
  const auto [first, last] = Machine::merged(base, index);
  // Comes before the index is looked at, so an optional access on a missing base gives undefined
  // even when the index is undefined too.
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
  // The base was pushed first and the step last, so the four pops run backwards through the source
  // order.
  StackEntry step = m.pop();
  StackEntry end = m.pop();
  StackEntry start = m.pop();
  StackEntry base = m.pop();
  // Returns before the bounds are examined, so an undefined or non-integer bound goes unreported
  // when the base is missing.
  if (optional && is_missing(base.value)) {
    m.push(Value(), base.first_instruction, base.last_instruction);
    return {};
  }
  if (base.value.is(ValueKind::Undefined))
    return m.fail_at("Cannot slice an undefined value", m.span_of(base));
  // Bounds are checked in source order, although they were popped in reverse, so with two bad
  // bounds the earlier one is reported.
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
  const auto path = entry.instruction.path();
  const std::string_view variable = path.front();
  // This one name stands for the collected context as a value; any other is looked up as a
  // variable.
  Value current = variable == "__vexa_context" ? collect_context_value(m.state)
                                               : lookup_variable(m.state, variable);
  // A lone undefined variable in a LoadPath is let through and pushed as undefined. The spans run
  // parallel to the path: spans[0] belongs to the variable and spans[i] to path[i].
  if (current.is(ValueKind::Undefined) && (path.size() > 1 || write))
    return std::unexpected(
        report_undefined_variable(m.run, m.state, m.chunk().name, variable, entry.spans[0]));
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Value *field = current.is(ValueKind::Undefined) ? nullptr : get_field(current, path[i]);
    const bool last = i + 1 == path.size();
    // For `a.b.c`, a missing `b` fails in both forms, while a missing `c` fails only when writing.
    // The lookup is skipped for an undefined value, which is then an error as well.
    if (field == nullptr && !(last && !write && !current.is(ValueKind::Undefined)))
      return std::unexpected(
          report_undefined_field(m.run, current, m.chunk().name, path[i], entry.spans[i]));
    // `field` may point into `current`, so the copy has to be complete before `current` is
    // overwritten and lets go of its old contents.
    Value next = field ? *field : Value();
    current = std::move(next);
  }
  // The write form sends the value straight to the output and leaves nothing on the stack.
  if (write)
    return write_value(m, current);
  m.push(std::move(current));
  return {};
}

// Map and array literals, spreads, and the appends of list comprehensions.

namespace {

// The top `count` stack entries, in the order they were pushed.
std::vector<StackEntry> pop_items(Machine &m, std::size_t count) {
  std::vector<StackEntry> items;
  items.reserve(count);
  auto &stack = m.state.stack;
  // `count` must not exceed the stack's size, or the start of the range lies before the stack. The
  // entries are moved out first, and the resize then drops the emptied shells.
  std::move(stack.end() - static_cast<std::ptrdiff_t>(count), stack.end(),
            std::back_inserter(items));
  stack.resize(stack.size() - count);
  return items;
}

// How many stack entries each spread item uses: a pair two, a spread one.
std::size_t entries_of(std::span<const std::uint8_t> flags) {
  // Flags of 0, 1, 0 (pair, spread, pair) give 2 + 1 + 2 = 5 entries.
  std::size_t count = 0;
  for (std::uint8_t flag : flags)
    count += flag ? 1 : 2;
  return count;
}

} // namespace

Step exec_build_map(Machine &m) {
  const std::size_t count = m.entry().instruction.count();
  if (count == 0) {
    // An empty literal reuses the registry's ready-made empty map and pops nothing.
    m.push(m.run.registry->empty_map);
    return {};
  }
  std::vector<StackEntry> items = pop_items(m, count * 2);
  Map map(count);
  // Keys and values alternate: for two pairs, items 0 and 2 are keys and items 1 and 3 their
  // values.
  for (std::size_t i = 0; i < items.size(); i += 2) {
    auto key = value_to_key(items[i].value);
    if (!key)
      return std::unexpected(std::move(key).error());
    map.insert(std::move(*key), std::move(items[i + 1].value));
  }
  m.push(Value::from_map(std::move(map)));
  return {};
}

// Items are taken from the last to the first and a key is inserted only
// when absent, so the item written last in the source wins.
Step exec_build_map_spread(Machine &m) {
  const auto flags = m.entry().instruction.flags();
  std::vector<StackEntry> items = pop_items(m, entries_of(flags));
  Map map(flags.size());
  // One past the entries not yet used. It moves down by two for a pair and by one for a spread,
  // keeping step with `f`. With flags 0, 1, 0 it starts at 5, the last pair sits at 3 and 4, the
  // spread at 2 and the first pair at 0 and 1.
  std::size_t end = items.size();
  // The test reads `f` before lowering it, so the body sees the last index down to 0 and an empty
  // flag list runs no pass.
  for (std::size_t f = flags.size(); f-- > 0;) {
    if (!flags[f]) {
      end -= 2;
      auto key = value_to_key(items[end].value);
      if (!key)
        return std::unexpected(std::move(key).error());
      if (map.find(*key) == nullptr)
        map.insert(std::move(*key), std::move(items[end + 1].value));
      continue;
    }
    StackEntry &spread = items[--end];
    if (!spread.value.is(ValueKind::Map))
      return m.fail_at("Spread operator requires a map, found `" +
                           std::string(kind_name(spread.value)) + "`",
                       m.span_of(spread));
    // The dereference relies on the kind check just above.
    const Map source = *std::move(spread.value).take_map();
    for (const MapEntry &entry : source.entries())
      if (map.find(entry.key) == nullptr)
        map.insert(entry.key, entry.value);
  }
  m.push(Value::from_map(std::move(map)));
  return {};
}

Step exec_build_list(Machine &m) {
  std::vector<StackEntry> items = pop_items(m, m.entry().instruction.count());
  std::vector<Value> list;
  list.reserve(items.size());
  for (StackEntry &item : items)
    list.push_back(std::move(item.value));
  m.push(Value::from_array(std::move(list)));
  return {};
}

Step exec_build_list_spread(Machine &m) {
  const auto flags = m.entry().instruction.flags();
  std::vector<StackEntry> items = pop_items(m, flags.size());
  std::vector<Value> list;
  // Here an item takes one stack entry whether it is spread or not, so flags and items share an
  // index, unlike in the map form.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!flags[i]) {
      list.push_back(std::move(items[i].value));
      continue;
    }
    if (!items[i].value.is(ValueKind::Array))
      return m.fail_at("Spread operator requires an array, found `" +
                           std::string(kind_name(items[i].value)) + "`",
                       m.span_of(items[i]));
    // Array kind was checked above, so the optional result can be dereferenced. The elements are
    // then moved in at the spread's own place, which keeps source order.
    std::vector<Value> spread = *std::move(items[i].value).take_array();
    std::move(spread.begin(), spread.end(), std::back_inserter(list));
  }
  m.push(Value::from_array(std::move(list)));
  return {};
}

void exec_append_to_list(Machine &m) {
  // The item must be popped first, as the list lies directly under it. The list stays on the stack
  // and grows in place, ready for the next pass.
  Value item = m.pop().value;
  m.state.stack.back().value.make_list_unique().push_back(std::move(item));
}

// Calls of registered functions, filters and tests.

namespace {

// Only strings carry the kind that write_value consults, so results of other kinds are left as
// they are.
void mark_if_safe(Value &result, bool results_safe) {
  if (results_safe && result.is(ValueKind::String))
    result.set_string_kind(StringKind::Safe);
}

// Finalisation guarantees every name a finalised template calls exists; a
// name missing anyway fails like a failing call instead of crashing.
template <class Table>
auto find_callable(const Table &table, std::string_view name) -> decltype(&table.begin()->second) {
  // The pointer leads into the table itself, so nothing is copied, and it holds only as long as
  // the entry stays in the table.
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
  Kwargs kwargs(m.pop().value);
  StackEntry input = m.pop();
  const auto *entry = find_callable(table, name);
  if (entry == nullptr)
    return unknown(m, what, name);
  // `input` is lent to the call, not given away, because call_failure still needs its instruction
  // range to place the error.
  std::expected<Value, Error> result = call(*entry, input.value, std::move(kwargs));
  if (!result)
    return call_failure(m, result.error(), input);
  m.push(std::move(*result));
  return {};
}

} // namespace

Step exec_call_function(Machine &m) {
  const std::string_view name = m.entry().instruction.name();
  Kwargs kwargs(m.pop().value);
  const FunctionEntry *entry = find_callable(m.run.registry->functions, name);
  if (entry == nullptr)
    return unknown(m, "function", name);
  // A function has no input value to point at, so its failures are reported at the call
  // instruction whatever their type.
  auto result = entry->function->call(std::move(kwargs), m.state);
  if (!result)
    return m.fail_at(result.error().display(), m.instruction_span());
  mark_if_safe(*result, entry->results_safe);
  m.push(std::move(*result));
  return {};
}

Step exec_apply_filter(Machine &m) {
  return call_on_input(m, m.run.registry->filters, "filter",
                       [&](const FilterEntry &entry, const Value &input, Kwargs kwargs) {
                         auto result = entry.filter->call(input, std::move(kwargs), m.state);
                         // The result is marked here, inside the callback, because call_on_input
                         // pushes it without knowing about `results_safe`.
                         if (result)
                           mark_if_safe(*result, entry.results_safe);
                         return result;
                       });
}

Step exec_run_test(Machine &m) {
  return call_on_input(m, m.run.registry->tests, "test",
                       [&](const std::shared_ptr<const Test> &test, const Value &input,
                           Kwargs kwargs) -> std::expected<Value, Error> {
                         // A test that fails is passed on as an error and not taken as a false
                         // answer. The bool is wrapped because call_on_input pushes a Value.
                         auto answer = test->call(input, std::move(kwargs), m.state);
                         if (!answer)
                           return std::unexpected(std::move(answer).error());
                         return Value::from_bool(*answer);
                       });
}

// Loop frames: starting, stepping.

Step exec_start_iterate(Machine &m, bool comprehension) {
  const bool has_key = m.entry().instruction.has_key();
  StackEntry iterable = m.pop();
  const ValueKind kind = iterable.value.kind();
  const std::string kind_text(kind_name(kind));
  // These four kinds are the only ones that can be looped over. Undefined and none are turned away
  // too, and do not count as empty loops.
  if (kind != ValueKind::String && kind != ValueKind::Array && kind != ValueKind::Map &&
      kind != ValueKind::Bytes)
    return m.fail_at("Iteration not possible on type `" + kind_text + "`", m.span_of(iterable));
  if (has_key && kind != ValueKind::Map)
    return m.fail_at("Key/value iteration is not possible on type `" + kind_text +
                         "`, only on maps.",
                     m.span_of(iterable));
  ForLoop frame = start_for_loop(std::move(iterable.value));
  frame.comprehension = comprehension;
  // The frame is added only after both checks have passed, so a failed start leaves no stray frame
  // on the state.
  m.state.loop_frames.push_back(std::move(frame));
  return {};
}

std::uint32_t exec_iterate(Machine &m) {
  const std::uint32_t exit = m.entry().instruction.target();
  // With no frame to step, control just moves to the next instruction; back() on the empty vector
  // would be undefined.
  if (m.state.loop_frames.empty())
    return m.pc + 1;
  ForLoop &frame = m.state.loop_frames.back();
  auto element = advance_for_loop(frame);
  // The finished frame is left in place for the code at the exit. Its `taken` is set only below,
  // so this step does not set it for a loop without elements.
  if (!element)
    return exit;
  frame.current_key = std::move(element->first);
  frame.current_value = std::move(element->second);
  frame.taken = true;
  // `end_target` doubles as a marker: it is zero until the first element has been taken, so
  // position and flags move only from the second element on. This needs a loop's exit target never
  // to be 0.
  if (frame.end_target != 0) {
    ++frame.position;
    frame.first = false;
    // For a length of 2, the second element has position 1, and 1 + 1 == 2 makes it the last.
    frame.last = frame.position + 1 == frame.length;
    if (!frame.own_variables.empty())
      clear_loop_variables(frame);
  }
  frame.end_target = exit;
  return m.pc + 1;
}

// Operators: arithmetic, comparison, concatenation, containment, negation.

namespace {

using Apply = std::expected<Value, Error> (*)(const Value &, const Value &);

// Any opcode not listed falls to the power function, so a new arithmetic opcode needs its own case
// or it will silently compute a power.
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

// Unordered must be dealt with by the caller, as it would give false for all four operators. The
// default case is greater-or-equal.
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
  // `+` names both kinds and marks both operands. The other operators mark just the operand that
  // is not a number, the left one first if neither is.
  if (op == OpCode::Add) {
    if (!is_number(left.value) || !is_number(right.value))
      return m.fail_at("`+` requires both operands to be numbers, found `" + kind_text(left) +
                           "` and `" + kind_text(right) + "`",
                       merged_span(m, left, right));
  } else {
    for (const StackEntry *operand : {&left, &right})
      if (!is_number(operand->value))
        return m.fail_at("Math operations can only be done on numbers, found `" +
                             kind_text(*operand) + "`",
                         m.span_of(*operand));
  }
  auto result = operator_function(op)(left.value, right.value);
  if (!result) {
    std::string message = result.error().display();
    // Division by zero is recognised by the wording of its message, so a change to that text in
    // the operators would move the mark from the divisor to the whole expression.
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
    // Comparing the two bools flips the answer for NotEq: equal values give true == false, which
    // is false. Equality has no error path, so values of different kinds can be compared this way.
    answer = values_equal(left.value, right.value) == (op == OpCode::Eq);
  } else {
    const Ordering ordering = compare_values(left.value, right.value);
    if (ordering == Ordering::Unordered)
      return m.fail_at("Cannot compare `" + kind_text(left) + "` with `" + kind_text(right) + "`",
                       merged_span(m, left, right));
    answer = ordered_as(op, ordering);
  }
  m.push(Value::from_bool(answer), first, last);
  return {};
}

void exec_str_concat(Machine &m) {
  StackEntry right = m.pop();
  StackEntry left = m.pop();
  std::string text;
  // Both operands append to the same string, so the left one must be formatted first. No kind is
  // refused, which is why this handler returns nothing.
  left.value.format(text);
  right.value.format(text);
  const auto [first, last] = Machine::merged(left, right);
  m.push(Value::from_string(text), first, last);
}

Step exec_in(Machine &m) {
  // The needle is written first and so lies deeper, but test_containment takes the container
  // first. Mixing up the two would reverse the test.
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
  // The result keeps the operand's range, so a later error about it points at the operand's
  // instructions.
  m.push(std::move(*negated), operand.first_instruction, operand.last_instruction);
  return {};
}

// Blocks, super() and includes: nested runs started by an instruction.

namespace {

// How many times the lineage is running on this state already. A block
// starts again inside its own body only through a parent's body that
// renders it, and only variables the bodies share can end that.
std::size_t runs_of(const VmState &state, const BlockLineage &lineage) {
  // Frames are matched by the lineage's address and not by name. A super() body raises the level
  // of an existing frame instead of adding one, so it does not count as another run.
  return static_cast<std::size_t>(
      std::count_if(state.block_frames.begin(), state.block_frames.end(),
                    [&](const BlockFrame &frame) { return frame.lineage == &lineage; }));
}

// Puts back what starting the body changed, and the program counter at the
// instruction that started it.
void put_back(Machine &m, NestedBody &body) {
  VmState &state = m.state;
  state.chunk = body.chunk;
  m.pc = body.pc;
  // Bodies must be handed in innermost first, because a block simply drops the last frame. A
  // super() body added no frame: it lowers the level it raised and gives back the captures it set
  // aside, replacing any its body left open.
  if (body.super) {
    state.capture_buffers = std::move(body.captures);
    state.block_frames[body.frame].level = body.level;
    m.super_body = body.outer_super;
  } else {
    state.block_frames.pop_back();
    state.current_block = body.block;
  }
}

// Runs the template `name` resolves to, by itself (not through its extends
// chain), on a new state that shares the including state's context and
// sees its variables, with the including run's resolved autoescape, writing
// to `buffer`. A missing template is TemplateNotFound with the name.
std::expected<void, Error> include_template(const RenderRun &run, std::string_view name,
                                            const VmState &state, std::string &buffer) {
  const Template *included = get_template(*run.registry, name);
  if (included == nullptr)
    return std::unexpected(Error{errors::TemplateNotFound{std::string(name)}, nullptr});
  const bool autoescape = run.autoescape();
  const RenderRun nested{run.registry, included, run.component_depth,
                         autoescape ? AutoescapeMode::On : AutoescapeMode::Off};
  VmState nested_state = make_vm_state(*run.registry, included->chunk, *state.context, autoescape);
  // These are plain pointers to the including state, which outlives the nested state because the
  // nested run ends before this function returns.
  nested_state.caller = &state;
  nested_state.include_parent = &state;
  // exec_include compares this with the limit, which is how a template that includes itself is
  // stopped.
  nested_state.include_depth = state.include_depth + 1;
  return run_vm_nested(nested, nested_state, buffer);
}

} // namespace

std::expected<std::uint32_t, Error> enter_block(Machine &m) {
  const std::string_view name = m.entry().instruction.name();
  const auto &lineages = m.run.tpl->block_lineage;
  const auto found = lineages.find(std::string(name));
  if (found == lineages.end() || found->second.empty())
    return std::unexpected(make_msg_error("Block '" + std::string(name) +
                                          "' has no block lineage in template '" + m.run.tpl->name +
                                          "'. This usually means the template was not properly "
                                          "finalized."));
  // Counted before the new frame is added, so a lineage never has more than max_block_recursion
  // frames here at once.
  if (runs_of(m.state, found->second) >= max_block_recursion)
    return m.fail_at("Maximum render recursion depth for blocks exceeded.", m.instruction_span());
  VmState &state = m.state;
  m.bodies.push_back(NestedBody{.chunk = state.chunk,
                                .pc = m.pc,
                                .super = false,
                                .block = state.current_block,
                                .frame = 0,
                                .level = 0,
                                .captures = {},
                                .buffer = {},
                                .outer_super = std::nullopt});
  // Growing `bodies` can move its elements, and `output` may point at a buffer inside one of them,
  // so it has to be set again before anything is written.
  m.refresh_output();
  state.chunk = found->second.front().get();
  state.current_block = name;
  // The frame starts at level 0, matching the front of the lineage chosen above; each super()
  // moves one place further along.
  state.block_frames.push_back(BlockFrame{name, &found->second, 0});
  return 0;
}

std::expected<std::uint32_t, Error> enter_super(Machine &m) {
  m.pop(); // super() takes no arguments
  VmState &state = m.state;
  std::size_t index = state.block_frames.size();
  // Looks for the innermost frame of the current block. If none matches, the last test lowers
  // `index` from 0 and it wraps to the largest value; without a current block it stays at the
  // size. The range check below catches both.
  while (state.current_block && index-- > 0 &&
         state.block_frames[index].name != *state.current_block) {
  }
  if (!state.current_block || index >= state.block_frames.size())
    return m.fail_at("super() called outside of a block", m.instruction_span());
  const std::size_t level = state.block_frames[index].level;
  const BlockLineage &lineage = *state.block_frames[index].lineage;
  // In a lineage of two bodies, super() works at level 0, where 1 < 2, and fails at level 1, where
  // 2 >= 2.
  if (level + 1 >= lineage.size())
    return m.fail_at("Tried to use super() in the top level block", m.instruction_span());
  // The parent's body renders into a buffer of its own, outside any capture.
  NestedBody &body =
      m.bodies.emplace_back(NestedBody{.chunk = state.chunk,
                                       .pc = m.pc,
                                       .super = true,
                                       .block = std::nullopt,
                                       .frame = index,
                                       .level = level,
                                       .captures = std::exchange(state.capture_buffers, {}),
                                       .buffer = {},
                                       .outer_super = m.super_body});
  body.buffer.reserve(128);
  // Must follow the emplace, which saved the previous value in `outer_super`, and come before
  // refresh_output, which reads the new one.
  m.super_body = m.bodies.size() - 1;
  m.refresh_output();
  state.chunk = lineage[level + 1].get();
  // The raised level makes a super() inside the parent's body reach the one after it. leave_body
  // restores it, so a second super() in the same body finds the same parent.
  state.block_frames[index].level = level + 1;
  return 0;
}

std::expected<std::uint32_t, Error> leave_body(Machine &m) {
  // Moved out before the pop because its saved state and its buffer are both still needed. Once
  // popped, it cannot be put back again by unwind_bodies if the text check fails.
  NestedBody body = std::move(m.bodies.back());
  m.bodies.pop_back();
  put_back(m, body);
  m.refresh_output();
  if (body.super) {
    if (text::find_utf8_failure(body.buffer))
      return std::unexpected(utf8_error_to_error(body.buffer));
    // Pushed after put_back, so the entry carries the position of the super() call and not one in
    // the parent's chunk. It is Safe even without autoescape, unlike a capture.
    m.push(Value::from_string(body.buffer, StringKind::Safe));
  }
  return m.pc + 1;
}

void unwind_bodies(Machine &m) {
  while (!m.bodies.empty()) {
    // Going innermost first brings each saved value back in turn, until `super_body` is empty and
    // the final refresh points at the run's own output. Text in unfinished super() buffers is
    // dropped.
    put_back(m, m.bodies.back());
    m.bodies.pop_back();
  }
  m.refresh_output();
}

Step exec_include(Machine &m) {
  if (m.state.include_depth >= max_include_depth)
    return m.fail_at("Maximum render recursion depth for includes exceeded.", m.instruction_span());
  const ChunkEntry &entry = m.entry();
  // The included text goes directly into the current target, so whatever was written before a
  // failure stays there.
  auto result = include_template(m.run, entry.instruction.name(), m.state, m.target());
  if (result)
    return result;
  return std::unexpected(
      add_called_from(m.run, m.chunk().name, m.first_span(), std::move(result).error()));
}

// The four component-call instructions.

Step exec_component(Machine &m, OpCode op) {
  const ChunkEntry &entry = m.entry();
  const std::string_view name = entry.instruction.name();
  const Map arguments = std::move(m.pop().value).take_map().value_or(Map());
  std::optional<Value> body;
  // Must come after the arguments are popped, since the body was pushed before them. Without one,
  // `body` stays empty, which binding can tell apart from a body with an empty value.
  if (op == OpCode::CallComponentWithBody || op == OpCode::WriteComponentWithBody)
    body = m.pop().value;
  const TemplateComponent *component = find_component(m.run, name);
  if (component == nullptr)
    return m.fail_at("Unknown component `" + std::string(name) + "`", m.instruction_span());
  auto bound = bind_component_arguments(component->definition, arguments, m.state, std::move(body));
  if (!bound)
    return m.fail_at(std::move(bound).error(), m.instruction_span());

  std::expected<void, Error> result;
  if (op == OpCode::WriteComponent || op == OpCode::WriteComponentWithBody) {
    // The write forms render into the current target and push nothing, while the call forms
    // collect the text and push it as a string for the surrounding expression.
    result = run_component_chunk(m.run, *component, std::move(*bound), m.state, m.target());
  } else if (auto text = call_component(m.run, *component, std::move(*bound), m.state)) {
    m.push(Value::from_string(*text, m.autoescape ? StringKind::Safe : StringKind::Normal));
  } else {
    result = std::unexpected(std::move(text).error());
  }
  // Still holds its initial success if the call branch pushed its text, so only real failures go
  // on to get the "called from" position.
  if (result)
    return result;
  return std::unexpected(
      add_called_from(m.run, m.chunk().name, m.first_span(), std::move(result).error()));
}

} // namespace vexa::vm::detail
