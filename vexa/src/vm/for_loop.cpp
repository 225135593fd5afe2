/*
 * Steps through the elements of one loop and keeps the variables its body sets. start_for_loop
 * fixes the length once, and advance_for_loop then counts left down to 0 while the cursor moves by
 * whatever unit the walked kind uses. The variable functions work on a small list in the same
 * frame, searched by name.
 */
#include "vexa/src/vm/for_loop.h"

#include "lib/utf8/utf8.h"
#include "vexa/include/value/map.h"
#include "vexa/src/text/utf8.h"

#include <cassert>

namespace vexa {

ForLoop start_for_loop(Value iterable) {
  ForLoop frame;
  switch (iterable.kind()) {
  case ValueKind::Array:
    frame.length = iterable.as_array().size();
    break;
  case ValueKind::Map:
    frame.length = iterable.as_map().size();
    break;
  case ValueKind::String:
    frame.length = text::count_chars(iterable.as_string());
    break;
  case ValueKind::Bytes:
    frame.length = iterable.as_bytes().size();
    break;
  default:
    assert(false && "the caller checks the kind");
  }
  // The lengths above are read first, because this move empties iterable.
  frame.walked = std::move(iterable);
  frame.left = frame.length;
  // True at the start for a single element; an empty value keeps it false.
  frame.last = frame.length == 1;
  return frame;
}

std::optional<std::pair<std::optional<Value>, Value>> advance_for_loop(ForLoop &frame) {
  // The end is told by left and not by the cursor, which for a string counts bytes and not
  // characters.
  if (frame.left == 0)
    return std::nullopt;
  --frame.left;
  const Value &walked = frame.walked;
  switch (walked.kind()) {
  case ValueKind::Array:
    return std::pair{std::optional<Value>(), walked.as_array()[frame.cursor++]};
  case ValueKind::Map: {
    const MapEntry &entry = walked.as_map().entries()[frame.cursor++];
    return std::pair{std::optional<Value>(key_to_value(entry.key)), entry.value};
  }
  case ValueKind::String: {
    const std::string_view text = walked.as_string();
    const utf8::Decoded d = utf8::decode(text, frame.cursor);
    Value character = Value::from_string(text.substr(frame.cursor, d.length));
    // In "héllo" the cursor goes from 1 to 3 over the two bytes of é.
    frame.cursor += d.length;
    return std::pair{std::optional<Value>(), std::move(character)};
  }
  default:
    return std::pair{std::optional<Value>(), Value::from_u64(walked.as_bytes()[frame.cursor++])};
  }
}

void bind_loop_variable(ForLoop &frame, std::string_view name) {
  // The first call names the value and the second the key, so a key and value loop has to bind its
  // value name first.
  if (!frame.key_name && !frame.value_name.empty())
    frame.key_name = name;
  else
    frame.value_name = name;
}

void set_loop_variable(ForLoop &frame, std::string_view name, Value value) {
  for (LoopVariable &variable : frame.own_variables) {
    if (variable.name == name) {
      variable.value = std::move(value);
      return;
    }
  }
  frame.own_variables.push_back(LoopVariable{std::string(name), std::move(value)});
}

void clear_loop_variables(ForLoop &frame) {
  frame.own_variables.clear();
}

const Value *find_loop_variable(const ForLoop &frame, std::string_view name) {
  for (const LoopVariable &variable : frame.own_variables)
    if (variable.name == name)
      return &variable.value;
  return nullptr;
}

} // namespace vexa
