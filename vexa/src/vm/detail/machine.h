// The running machine shared by the instruction handlers: the run, its state,
// the output, and the program counter, with the stack and error helpers.
#pragma once

#include "vexa/src/vm/report.h"
#include "vexa/src/vm/state.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::vm::detail {

using Step = std::expected<void, Error>;

/// A block or super() body running on the state of the run that started it,
/// and what the start changed, put back when the body ends.
struct NestedBody {
  const Chunk *chunk;                     // the starting chunk
  std::uint32_t pc;                       // the starting instruction
  bool super;                             // else a block
  std::optional<std::string_view> block;  // a block's: the block running before
  std::size_t frame;                      // super()'s: the block frame it raised
  std::size_t level;                      // the frame's level before
  std::vector<std::string> captures;      // super()'s: the captures put aside
  std::string buffer;                     // super()'s: what the parent's body writes
  std::optional<std::size_t> outer_super; // the super() body written to before
};

struct Machine {
  const RenderRun &run;
  VmState &state;
  std::string &run_output;
  const bool autoescape; // the run's mode resolved
  std::uint32_t pc = 0;
  /// Bodies started and not ended, innermost last: blocks and super() run
  /// in this loop, not in a call of their own, so that a long lineage takes
  /// no machine stack.
  std::vector<NestedBody> bodies{};
  /// The innermost super() body, whose buffer takes the output.
  std::optional<std::size_t> super_body{};
  std::string *output = &run_output;

  /// Where writes go: the innermost capture, else the output.
  std::string &target() {
    return state.capture_buffers.empty() ? *output : state.capture_buffers.back();
  }
  /// Points `output` at the innermost super() body again, after `bodies` has
  /// grown or shrunk.
  void refresh_output() { output = super_body ? &bodies[*super_body].buffer : &run_output; }
  const Chunk &chunk() const { return *state.chunk; }
  const ChunkEntry &entry() const { return state.chunk->instructions[pc]; }

  void push(Value value) { state.stack.push_back(StackEntry{std::move(value), pc, pc}); }
  void push(Value value, std::uint32_t first, std::uint32_t last) {
    state.stack.push_back(StackEntry{std::move(value), first, last});
  }
  StackEntry pop() {
    StackEntry top = std::move(state.stack.back());
    state.stack.pop_back();
    return top;
  }

  /// The source range of a stack entry, or of the running instruction.
  Span span_of(const StackEntry &entry) const {
    return range_span(chunk(), entry.first_instruction, entry.last_instruction, pc);
  }
  Span instruction_span() const { return range_span(chunk(), pc, pc, pc); }
  /// The first span of the running instruction, where "called from" points.
  std::optional<Span> first_span() const {
    const SpanList &spans = entry().spans;
    return spans.empty() ? std::nullopt : std::optional<Span>(spans.front());
  }
  /// The range from the earlier operand's start to the later one's end.
  static std::pair<std::uint32_t, std::uint32_t> merged(const StackEntry &a, const StackEntry &b) {
    return {std::min(a.first_instruction, b.first_instruction),
            std::max(a.last_instruction, b.last_instruction)};
  }

  Error error_at(std::string message, const Span &span) const {
    return rendering_error(run, chunk().name, std::move(message), span);
  }
  std::unexpected<Error> fail_at(std::string message, const Span &span) const {
    return std::unexpected(error_at(std::move(message), span));
  }
};

// Instruction handlers, grouped by theme; each runs the instruction at `m.pc`.
Step write_value(Machine &m, const Value &value);
Step exec_get_attr(Machine &m, bool optional);
Step exec_get_item(Machine &m, bool optional);
Step exec_slice(Machine &m, bool optional);
Step exec_path(Machine &m, bool write);
Step exec_build_map(Machine &m);
Step exec_build_map_spread(Machine &m);
Step exec_build_list(Machine &m);
Step exec_build_list_spread(Machine &m);
void exec_append_to_list(Machine &m);
Step exec_call_function(Machine &m);
Step exec_apply_filter(Machine &m);
Step exec_run_test(Machine &m);
Step exec_end_capture(Machine &m);
Step exec_start_iterate(Machine &m, bool comprehension);
/// Gives the next program counter.
std::uint32_t exec_iterate(Machine &m);
Step exec_arithmetic(Machine &m, OpCode op);
Step exec_comparison(Machine &m, OpCode op);
void exec_str_concat(Machine &m);
Step exec_in(Machine &m);
Step exec_negate(Machine &m);
/// Starting a block or super() body gives the next program counter: the
/// body's first instruction.
std::expected<std::uint32_t, Error> enter_block(Machine &m);
std::expected<std::uint32_t, Error> enter_super(Machine &m);
/// Ends the innermost body at its chunk's end, putting back what its start
/// changed; super() leaves its text where it was called. Gives the program
/// counter after the starting instruction.
std::expected<std::uint32_t, Error> leave_body(Machine &m);
/// Ends every body after a failure, innermost first.
void unwind_bodies(Machine &m);
Step exec_include(Machine &m);
Step exec_component(Machine &m, OpCode op);

} // namespace vexa::vm::detail
