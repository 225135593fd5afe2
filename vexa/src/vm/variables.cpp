/*
 * Resolves names against the scopes of a running state, stores assignments, and words the errors
 * for names that resolve to nothing. Lookup goes from the innermost scope outwards and stops at
 * the first hit, while the snapshot and the list of available names walk the state's own scopes
 * the other way. Loop frames come first in lookup and last in the walk, so inner values win in
 * both.
 */
#include "vexa/src/vm/variables.h"

#include "vexa/include/value/map.h"
#include "vexa/src/vm/report.h"

#include <set>

namespace vexa {
namespace {

constexpr std::string_view loop_prefix = "__vexa_loop_";

// The five loop counters, recognised by length before their bytes.
std::optional<Value> loop_counter(const ForLoop &frame, std::string_view name) {
  // The prefix has 12 characters and the fields 4 (`last`) to 6 (`index0`, `length`), hence 16 to
  // 18. A new field of another length needs these bounds changed.
  if (name.size() < 16 || name.size() > 18 || !name.starts_with(loop_prefix))
    return std::nullopt;
  const std::string_view field = name.substr(loop_prefix.size());
  // `position` counts from 0: on the first pass `index` gives 1 and `index0` gives 0.
  if (field == "index")
    return Value::from_u64(frame.position + 1);
  if (field == "index0")
    return Value::from_u64(frame.position);
  if (field == "first")
    return Value::from_bool(frame.first);
  if (field == "last")
    return Value::from_bool(frame.last);
  if (field == "length")
    return Value::from_u64(frame.length);
  return std::nullopt;
}

// The result points into the scope's map, so copy the value before that map changes.
const Value *find_in(const Context *scope, std::string_view name) {
  if (scope == nullptr)
    return nullptr;
  const auto found = scope->find(name);
  return found == scope->end() ? nullptr : &found->second;
}

// Searches from the innermost loop outwards. Nothing returned means no loop knows the name,
// whereas a held undefined value counts as a hit.
std::optional<Value> lookup_in_loops(const VmState &state, std::string_view name) {
  for (auto frame = state.loop_frames.rbegin(); frame != state.loop_frames.rend(); ++frame) {
    // A comprehension has no counters of its own, so the name goes on to the enclosing loop.
    if (!frame->comprehension)
      if (auto counter = loop_counter(*frame, name))
        return counter;
    // Own variables come before the loop's value and key names, so an assignment in the body
    // shadows them.
    if (const Value *own = find_loop_variable(*frame, name))
      return *own;
    if (name == frame->value_name)
      return frame->current_value;
    if (frame->key_name && name == *frame->key_name)
      return frame->current_key.value_or(Value());
  }
  return std::nullopt;
}

// Visits outermost scopes first, which lets a caller that overwrites keep the innermost value.
// Loop counters, loop value and key names, and the including state's scopes are not visited.
template <class Visit> void visit_own_scopes(const VmState &state, Visit visit) {
  for (const Context *scope : {state.global_context, state.context, &state.variables})
    if (scope != nullptr)
      for (const auto &[name, value] : *scope)
        visit(std::string_view(name), value);
  for (const ForLoop &frame : state.loop_frames)
    for (const LoopVariable &variable : frame.own_variables)
      visit(std::string_view(variable.name), variable.value);
}

} // namespace

Value lookup_variable(const VmState &state, std::string_view name) {
  if (!state.loop_frames.empty())
    if (auto found = lookup_in_loops(state, name))
      return std::move(*found);
  // An undefined value stored here still ends the search, hiding a context entry of the same name.
  if (const Value *found = find_in(&state.variables, name))
    return *found;
  // The including state is searched in full, its own context too, before this state's context.
  // Here an undefined result lets the search go on.
  if (state.include_parent != nullptr) {
    Value found = lookup_variable(*state.include_parent, name);
    if (!found.is(ValueKind::Undefined))
      return found;
  }
  if (const Value *found = find_in(state.context, name))
    return *found;
  if (const Value *found = find_in(state.global_context, name))
    return *found;
  return Value();
}

Value lookup_variable_in_parents(const VmState &state, std::string_view name) {
  for (const VmState *current = &state; current != nullptr; current = current->caller) {
    Value found = lookup_variable(*current, name);
    if (!found.is(ValueKind::Undefined))
      return found;
  }
  return Value();
}

Value collect_context_value(const VmState &state) {
  Context merged;
  visit_own_scopes(state, [&](std::string_view name, const Value &value) {
    // Overwriting matters: `insert` would keep the outermost value.
    merged.insert_or_assign(std::string(name), value);
  });
  Map map(merged.size());
  for (auto &[name, value] : merged)
    map.insert(MapKey::from_string(name), std::move(value));
  return Value::from_map(std::move(map));
}

void set_variable(VmState &state, std::string_view name, Value value) {
  if (!state.loop_frames.empty()) {
    // The variable lives in the loop frame, so an outer variable of the same name is shadowed, not
    // changed.
    set_loop_variable(state.loop_frames.back(), name, std::move(value));
    return;
  }
  if (auto found = state.variables.find(name); found != state.variables.end())
    found->second = std::move(value);
  else
    state.variables.emplace(std::string(name), std::move(value));
}

Error report_undefined_variable(const RenderRun &run, const VmState &state,
                                std::string_view chunk_name, std::string_view name,
                                const Span &span) {
  std::set<std::string_view> names;
  visit_own_scopes(state, [&](std::string_view visible, const Value &) { names.insert(visible); });
  std::string message;
  // The name is present in a visited scope, so its value must be what was undefined.
  if (names.contains(name)) {
    message = "Variable `" + std::string(name) + "` exists but its value is undefined";
  } else {
    message = "Variable `" + std::string(name) + "` is not defined.";
    const char *separator = " Available variables: ";
    // The set gives sorted names without duplicates, and with no names the message ends after "is
    // not defined."
    for (std::string_view visible : names) {
      message += separator;
      message += visible;
      separator = ", ";
    }
  }
  return rendering_error(run, chunk_name, std::move(message), span);
}

Error report_undefined_field(const RenderRun &run, const Value &container,
                             std::string_view chunk_name, std::string_view field,
                             const Span &span) {
  std::string message = "Field `" + std::string(field) + "` is not defined.";
  // Only a map with entries gets the list of fields; other containers get the bare message.
  if (container.is(ValueKind::Map) && !container.as_map().empty()) {
    std::set<std::string> keys;
    for (const MapEntry &entry : container.as_map().entries())
      keys.insert(key_display(entry.key));
    const char *separator = " Available fields: ";
    for (const std::string &key : keys) {
      message += separator;
      message += key;
      separator = ", ";
    }
  }
  return rendering_error(run, chunk_name, std::move(message), span);
}

} // namespace vexa
