/*
 * Executes a chunk one instruction at a time. run_vm holds the loop: it calls step, which does
 * small instructions itself and hands larger ones to the exec functions, and it stores the program
 * counter that comes back. Values pass between instructions on the state's stack. Blocks and
 * super() swap the chunk under the loop, and reaching a chunk's end leaves the innermost body or,
 * with none open, ends the run.
 */
#include "vexa/src/vm/interpreter.h"

#include "vexa/src/text/utf8.h"
#include "vexa/src/vm/detail/machine.h"
#include "vexa/src/vm/variables.h"

namespace vexa {
namespace {

using vm::detail::Machine;
using vm::detail::Step;

Step write_top(Machine &m) {
  StackEntry top = m.pop();
  // An undefined value may lie on the stack and be tested or passed on; writing it is what fails,
  // with the span of the expression that produced it.
  if (top.value.is(ValueKind::Undefined))
    return m.fail_at("Tried to render a variable that is undefined", m.span_of(top));
  return vm::detail::write_value(m, top.value);
}

void push_variable(Machine &m, std::string_view name) {
  // Tested before the lookup, so a variable of this name cannot hide the collected context.
  if (name == "__vexa_context")
    m.push(collect_context_value(m.state));
  else
    m.push(lookup_variable(m.state, name));
}

// Runs the instruction at m.pc; gives the next program counter.
std::expected<std::uint32_t, Error> step(Machine &m) {
  const Instruction &instruction = m.entry().instruction;
  const std::uint32_t next = m.pc + 1;
  Step result;
  // A case that can fail stores its result and breaks to the shared check at the end. The others
  // return the next program counter themselves, and so do the instructions that move it.
  switch (const OpCode op = instruction.op()) {
  case OpCode::LoadConst:
    m.push(instruction.constant());
    return next;
  case OpCode::LoadName:
    push_variable(m, instruction.name());
    return next;
  case OpCode::GetAttr:
  case OpCode::GetAttrOpt:
    result = vm::detail::exec_get_attr(m, op == OpCode::GetAttrOpt);
    break;
  case OpCode::GetItem:
  case OpCode::GetItemOpt:
    result = vm::detail::exec_get_item(m, op == OpCode::GetItemOpt);
    break;
  case OpCode::Slice:
  case OpCode::SliceOpt:
    result = vm::detail::exec_slice(m, op == OpCode::SliceOpt);
    break;
  case OpCode::WriteText:
    // The template's literal text is kept as the instruction's name and is written without
    // escaping.
    m.target() += instruction.name();
    return next;
  case OpCode::WriteTop:
    result = write_top(m);
    break;
  case OpCode::Set:
    set_variable(m.state, instruction.name(), m.pop().value);
    return next;
  case OpCode::SetGlobal:
    // Writes straight to the state's variables, past any open loop, so the value is still there
    // when the loop ends.
    m.state.variables.insert_or_assign(std::string(instruction.name()), m.pop().value);
    return next;
  case OpCode::Include:
    result = vm::detail::exec_include(m);
    break;
  case OpCode::BuildMap:
    result = vm::detail::exec_build_map(m);
    break;
  case OpCode::BuildList:
    result = vm::detail::exec_build_list(m);
    break;
  case OpCode::BuildMapSpread:
    result = vm::detail::exec_build_map_spread(m);
    break;
  case OpCode::BuildListSpread:
    result = vm::detail::exec_build_list_spread(m);
    break;
  case OpCode::CallFunction:
    // Caught ahead of exec_call_function because super() does not produce its value at once: it
    // starts a body, and leave_body pushes the text later.
    if (instruction.name() == "super")
      return vm::detail::enter_super(m);
    result = vm::detail::exec_call_function(m);
    break;
  case OpCode::CallComponent:
  case OpCode::WriteComponent:
  case OpCode::CallComponentWithBody:
  case OpCode::WriteComponentWithBody:
    result = vm::detail::exec_component(m, op);
    break;
  case OpCode::ApplyFilter:
    result = vm::detail::exec_apply_filter(m);
    break;
  case OpCode::RunTest:
    result = vm::detail::exec_run_test(m);
    break;
  case OpCode::RenderBlock:
    return vm::detail::enter_block(m);
  case OpCode::Jump:
    return instruction.target();
  case OpCode::PopJumpIfFalse:
    return is_truthy(m.pop().value) ? next : instruction.target();
  case OpCode::JumpIfFalseOrPop:
    // The tested value stays on the stack when the jump is taken, as the result of the whole
    // expression, and is removed otherwise. That is how `1 and 0` gives 0 and not a bool.
    if (!is_truthy(m.state.stack.back().value))
      return instruction.target();
    m.state.stack.pop_back();
    return next;
  case OpCode::JumpIfTrueOrPop:
    if (is_truthy(m.state.stack.back().value))
      return instruction.target();
    m.state.stack.pop_back();
    return next;
  case OpCode::Capture:
    m.state.capture_buffers.emplace_back().reserve(128);
    return next;
  case OpCode::EndCapture:
    result = vm::detail::exec_end_capture(m);
    break;
  case OpCode::StartIterate:
  case OpCode::StartIterateComprehension:
    result = vm::detail::exec_start_iterate(m, op == OpCode::StartIterateComprehension);
    break;
  case OpCode::Iterate:
    return vm::detail::exec_iterate(m);
  case OpCode::StoreLoopVariable:
    if (!m.state.loop_frames.empty())
      bind_loop_variable(m.state.loop_frames.back(), instruction.name());
    return next;
  // Needs the frame still in place, so it has to run before PopLoop. A loop left by break has
  // taken an element and does not count as empty.
  case OpCode::LoopWasEmpty:
    if (!m.state.loop_frames.empty())
      m.push(Value::from_bool(!m.state.loop_frames.back().taken));
    return next;
  case OpCode::Break:
    // The frame stays on the stack for PopLoop to remove. Its end_target is 0 until the loop's
    // first step, so a break relies on that step having run.
    return m.state.loop_frames.empty() ? next : m.state.loop_frames.back().end_target;
  case OpCode::PopLoop:
    if (!m.state.loop_frames.empty())
      m.state.loop_frames.pop_back();
    return next;
  case OpCode::AppendToList:
    vm::detail::exec_append_to_list(m);
    return next;
  case OpCode::Mul:
  case OpCode::Div:
  case OpCode::FloorDiv:
  case OpCode::Mod:
  case OpCode::Add:
  case OpCode::Sub:
  case OpCode::Pow:
    result = vm::detail::exec_arithmetic(m, op);
    break;
  case OpCode::Lt:
  case OpCode::Gt:
  case OpCode::Lte:
  case OpCode::Gte:
  case OpCode::Eq:
  case OpCode::NotEq:
    result = vm::detail::exec_comparison(m, op);
    break;
  case OpCode::StrConcat:
    vm::detail::exec_str_concat(m);
    return next;
  case OpCode::In:
    result = vm::detail::exec_in(m);
    break;
  case OpCode::Not: {
    StackEntry top = m.pop();
    // The result keeps the operand's instruction range, so a later error can point at the source
    // it came from.
    m.push(Value::from_bool(!is_truthy(top.value)), top.first_instruction, top.last_instruction);
    return next;
  }
  case OpCode::Negate:
    result = vm::detail::exec_negate(m);
    break;
  case OpCode::LoadPath:
  case OpCode::WritePath:
    result = vm::detail::exec_path(m, op == OpCode::WritePath);
    break;
  }
  if (!result)
    return std::unexpected(std::move(result).error());
  return next;
}

} // namespace

std::expected<void, Error> run_vm(const RenderRun &run, VmState &state, std::string &output) {
  Machine m{run, state, output, run.autoescape()};
  // The chunk is read again before every instruction: blocks swap it.
  for (;;) {
    std::expected<std::uint32_t, Error> next;
    // A chunk has no closing instruction; a program counter past its last one is what ends it. An
    // empty chunk ends at once in the same way.
    if (m.pc < state.chunk->instructions.size())
      next = step(m);
    else if (!m.bodies.empty())
      next = vm::detail::leave_body(m);
    else
      return {};
    if (!next) {
      // The error was built while the failing body was current and keeps its own position.
      // Unwinding then gives the state back its outer chunk, captures and block frames.
      vm::detail::unwind_bodies(m);
      return std::unexpected(std::move(next).error());
    }
    m.pc = *next;
  }
}

std::expected<std::string, Error> checked_utf8_output(std::string output) {
  if (text::find_utf8_failure(output))
    return std::unexpected(utf8_error_to_error(output));
  return output;
}

} // namespace vexa
