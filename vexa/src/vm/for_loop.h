// One active loop of a render: what it walks, where it is, its loop
// variables and counters, and the variables `set` writes inside its body.
#pragma once

#include "vexa/include/value/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

/// A variable that `set` wrote while the loop was the innermost one.
struct LoopVariable {
  std::string name;
  Value value;
};

struct ForLoop {
  /// The walked value: an array, map, string or bytes, shared by count.
  /// Arrays and maps are walked by element index, strings and bytes by byte
  /// offset; a map's entries come in key order.
  Value walked;
  std::size_t cursor = 0;
  std::uint64_t left = 0; // elements not yet taken

  std::string_view value_name; // borrowed from the chunk's instruction
  std::optional<std::string_view> key_name;
  Value current_value;
  std::optional<Value> current_key;

  std::uint64_t position = 0; // of the current element, from 0
  std::uint64_t length = 0;
  bool first = true;
  bool last = false;
  std::uint32_t end_target = 0; // 0 until the first step
  bool taken = false;
  bool comprehension = false;
  std::vector<LoopVariable> own_variables;
};

/// A frame over a string (its characters), array, map (its entries) or
/// bytes (the byte values); the caller has checked the kind.
ForLoop start_for_loop(Value iterable);

/// The next (key, value) of the frame, or nothing at the end. Only map
/// entries have a key.
std::optional<std::pair<std::optional<Value>, Value>> advance_for_loop(ForLoop &frame);

/// Names the frame's value variable, or its key variable when the value
/// variable is already named and the key variable is not.
void bind_loop_variable(ForLoop &frame, std::string_view name);

/// Stores a variable in the frame's own variables, replacing one of the name.
void set_loop_variable(ForLoop &frame, std::string_view name, Value value);

/// Empties the frame's own variables, keeping their storage.
void clear_loop_variables(ForLoop &frame);

/// The frame's own variable of that name, or null.
const Value *find_loop_variable(const ForLoop &frame, std::string_view name);

} // namespace vexa
