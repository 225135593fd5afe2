// Blocks, super() and includes: nested runs started by an instruction.
#include "vexa/src/vm/nested.h"

#include "vexa/include/registry/lookup.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/vm/detail/machine.h"
#include "vexa/src/vm/interpreter.h"

#include <algorithm>

namespace vexa {
namespace vm::detail {
namespace {

// How many times the lineage is running on this state already. A block
// starts again inside its own body only through a parent's body that
// renders it, and only variables the bodies share can end that.
std::size_t runs_of(const VmState &state, const BlockLineage &lineage) {
  // Frames are matched by the address of their lineage, which enter_block takes from the
  // template's block_lineage map, so block names play no part in the count.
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
  // A super() body reused an existing block frame and raised its level, so the frame stays and
  // gets its old level back. A block body pushed a frame of its own, and as bodies end innermost
  // first, that frame is the last one here.
  if (body.super) {
    state.capture_buffers = std::move(body.captures);
    state.block_frames[body.frame].level = body.level;
    m.super_body = body.outer_super;
  } else {
    state.block_frames.pop_back();
    state.current_block = body.block;
  }
}

} // namespace

// Swaps the state's chunk and gives back 0, the program counter run_vm continues at in the block's
// body. The saved pc still names the instruction that started it. Both failures return before
// anything is changed, so they leave nothing to put back.
std::expected<std::uint32_t, Error> enter_block(Machine &m) {
  const std::string_view name = m.entry().instruction.name();
  const auto &lineages = m.run.tpl->block_lineage;
  const auto found = lineages.find(std::string(name));
  // An empty lineage is refused too, because front() below needs an element.
  if (found == lineages.end() || found->second.empty())
    return std::unexpected(make_msg_error("Block '" + std::string(name) +
                                          "' has no block lineage in template '" + m.run.tpl->name +
                                          "'. This usually means the template was not properly "
                                          "finalized."));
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
  m.refresh_output();
  state.chunk = found->second.front().get();
  state.current_block = name;
  state.block_frames.push_back(BlockFrame{name, &found->second, 0});
  return 0;
}

std::expected<std::uint32_t, Error> enter_super(Machine &m) {
  m.pop(); // super() takes no arguments
  VmState &state = m.state;
  std::size_t index = state.block_frames.size();
  // Finds the innermost frame of the current block. When no name matches, index-- takes the index
  // past 0 and it wraps to the largest size_t, so the bounds check below catches that case as well
  // as an empty frame list.
  while (state.current_block && index-- > 0 &&
         state.block_frames[index].name != *state.current_block) {
  }
  if (!state.current_block || index >= state.block_frames.size())
    return m.fail_at("super() called outside of a block", m.instruction_span());
  const std::size_t level = state.block_frames[index].level;
  const BlockLineage &lineage = *state.block_frames[index].lineage;
  // With a lineage of two bodies, level 0 may go on to level 1, but at level 1 the sum is 2 and
  // there is no parent left.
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
  // An index stays valid when bodies grows and moves its records; a pointer to this one would not.
  m.super_body = m.bodies.size() - 1;
  m.refresh_output();
  state.chunk = lineage[level + 1].get();
  // Raising the level on the shared frame makes a super() inside the parent's body go one body
  // further up. put_back lowers it again.
  state.block_frames[index].level = level + 1;
  return 0;
}

std::expected<std::uint32_t, Error> leave_body(Machine &m) {
  // The record is moved out before it is popped because its buffer is still read after put_back.
  NestedBody body = std::move(m.bodies.back());
  m.bodies.pop_back();
  put_back(m, body);
  m.refresh_output();
  if (body.super) {
    // The body is already popped and put back here, so on bad UTF-8 unwind_bodies deals with the
    // outer bodies alone.
    if (text::find_utf8_failure(body.buffer))
      return std::unexpected(utf8_error_to_error(body.buffer));
    m.push(Value::from_string(body.buffer, StringKind::Safe));
  }
  // put_back has set pc to the instruction that started the body, so the run goes on just after
  // it.
  return m.pc + 1;
}

// Ends the bodies innermost first, since each record holds the values that were current when its
// own body started. The text gathered in super() buffers is dropped.
void unwind_bodies(Machine &m) {
  while (!m.bodies.empty()) {
    put_back(m, m.bodies.back());
    m.bodies.pop_back();
  }
  m.refresh_output();
}

// An include runs in a run_vm call of its own, so each level also uses native stack, unlike blocks
// and super(). The depth is checked before the nested state is built.
Step exec_include(Machine &m) {
  if (m.state.include_depth >= max_include_depth)
    return m.fail_at("Maximum render recursion depth for includes exceeded.", m.instruction_span());
  const ChunkEntry &entry = m.entry();
  auto result = include_template(m.run, entry.instruction.name(), m.state, m.target());
  if (result)
    return result;
  return std::unexpected(
      add_called_from(m.run, m.chunk().name, m.first_span(), std::move(result).error()));
}

} // namespace vm::detail

std::expected<void, Error> include_template(const RenderRun &run, std::string_view name,
                                            const VmState &state, std::string &buffer) {
  const Template *included = get_template(*run.registry, name);
  if (included == nullptr)
    return std::unexpected(Error{errors::TemplateNotFound{std::string(name)}, nullptr});
  // The including run decides on escaping, whatever the included template's own name is.
  const bool autoescape = run.autoescape();
  const RenderRun nested{run.registry, included, run.component_depth,
                         autoescape ? AutoescapeMode::On : AutoescapeMode::Off};
  VmState nested_state = make_vm_state(*run.registry, included->chunk, *state.context, autoescape);
  // Both pointers borrow the including state, which outlives the nested run because that run ends
  // before this function returns.
  nested_state.caller = &state;
  nested_state.include_parent = &state;
  nested_state.include_depth = state.include_depth + 1;
  return run_vm_nested(nested, nested_state, buffer);
}

} // namespace vexa
