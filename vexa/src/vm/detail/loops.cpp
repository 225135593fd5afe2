// Loop frames: starting, stepping.
#include "vexa/src/vm/detail/machine.h"

namespace vexa::vm::detail {

Step exec_start_iterate(Machine &m, bool comprehension) {
  const bool has_key = m.entry().instruction.has_key();
  StackEntry iterable = m.pop();
  const ValueKind kind = iterable.value.kind();
  const std::string kind_text(kind_name(kind));
  if (kind != ValueKind::String && kind != ValueKind::Array && kind != ValueKind::Map &&
      kind != ValueKind::Bytes)
    return m.fail_at("Iteration not possible on type `" + kind_text + "`", m.span_of(iterable));
  // Tested after the general kind check, so a number gets the plain iteration message even when a
  // key was asked for.
  if (has_key && kind != ValueKind::Map)
    return m.fail_at("Key/value iteration is not possible on type `" + kind_text +
                         "`, only on maps.",
                     m.span_of(iterable));
  ForLoop frame = start_for_loop(std::move(iterable.value));
  frame.comprehension = comprehension;
  m.state.loop_frames.push_back(std::move(frame));
  return {};
}

std::uint32_t exec_iterate(Machine &m) {
  const std::uint32_t exit = m.entry().instruction.target();
  if (m.state.loop_frames.empty())
    return m.pc + 1;
  ForLoop &frame = m.state.loop_frames.back();
  auto element = advance_for_loop(frame);
  if (!element)
    return exit;
  frame.current_key = std::move(element->first);
  frame.current_value = std::move(element->second);
  frame.taken = true;
  // Zero means no element has been taken yet, so the first one keeps the position and flags that
  // start_for_loop gave the frame.
  if (frame.end_target != 0) {
    ++frame.position;
    frame.first = false;
    // With length 3, stepping to position 1 gives false (2 against 3) and stepping to position 2
    // gives true.
    frame.last = frame.position + 1 == frame.length;
    if (!frame.own_variables.empty())
      clear_loop_variables(frame);
  }
  // Set after the test above, which reads it as the sign of an earlier pass.
  frame.end_target = exit;
  return m.pc + 1;
}

} // namespace vexa::vm::detail
