#include "vexa/src/parsing/compiler.h"

#include <cassert>
#include <utility>

namespace vexa {

Compiler::Compiler(std::string template_name) : scopes_(1) {
  out_.chunk = make_chunk(std::move(template_name));
}

InstructionPosition Compiler::emit(Instruction instruction, std::optional<Span> span) {
  return add_instruction(out_.chunk, std::move(instruction), span);
}

InstructionPosition Compiler::emit_jump(OpCode op) {
  return emit(Instruction::jump(op, 0));
}

InstructionPosition Compiler::here() const {
  return static_cast<InstructionPosition>(out_.chunk.instructions.size());
}

void Compiler::patch(InstructionPosition jump, InstructionPosition target) {
  Instruction &instruction = out_.chunk.instructions[jump].instruction;
  assert(instruction.is_jump());
  instruction.set_target(target);
}

void Compiler::record_use(UseTable &table, const std::string &name, const Span &span) {
  table[name].push_back(span);
}

void Compiler::assign(const std::string &name, bool global) {
  (global ? scopes_.front() : scopes_.back()).insert(name);
}

void Compiler::compile_body(const parsing::Body &body) {
  for (const parsing::Node &node : body)
    compile_statement(node);
}

void Compiler::compile_statement(const parsing::Node &node) {
  if (const auto *text = std::get_if<parsing::Text>(&node.data)) {
    emit(Instruction::named(OpCode::WriteText, text->text));
  } else if (const auto *emit_node = std::get_if<parsing::Emit>(&node.data)) {
    compile_expression(*emit_node->expression);
    emit(Instruction::plain(OpCode::WriteTop));
  } else if (const auto *set = std::get_if<parsing::Set>(&node.data)) {
    compile_expression(*set->value);
    assign(set->name, set->global);
    emit(Instruction::named(set->global ? OpCode::SetGlobal : OpCode::Set, set->name));
  } else if (const auto *set_block = std::get_if<parsing::SetBlock>(&node.data)) {
    compile_set_block(*set_block);
  } else if (const auto *section = std::get_if<parsing::FilterSection>(&node.data)) {
    emit(Instruction::plain(OpCode::Capture));
    compile_body(section->body);
    compile_captured_filters(section->filters);
    emit(Instruction::plain(OpCode::WriteTop));
  } else if (const auto *include = std::get_if<parsing::Include>(&node.data)) {
    record_use(out_.include_uses, include->name, include->span);
    emit(Instruction::named(OpCode::Include, include->name), include->span);
  } else if (const auto *block = std::get_if<parsing::Block>(&node.data)) {
    compile_block(*block);
  } else if (const auto *loop = std::get_if<parsing::For>(&node.data)) {
    compile_for(*loop);
  } else if (node.is<parsing::Break>()) {
    emit(Instruction::plain(OpCode::Break));
  } else if (node.is<parsing::Continue>()) {
    assert(!loop_starts_.empty());
    emit(Instruction::jump(OpCode::Jump, loop_starts_.back()));
  } else {
    compile_if(node.as<parsing::If>());
  }
}

void Compiler::compile_set_block(const parsing::SetBlock &node) {
  emit(Instruction::plain(OpCode::Capture));
  compile_body(node.body);
  compile_captured_filters(node.filters);
  assign(node.name, node.global);
  emit(Instruction::named(node.global ? OpCode::SetGlobal : OpCode::Set, node.name));
}

// Ends a capture and applies the filters of a set block or filter section to
// the captured text; each filter's own placeholder input is not compiled.
void Compiler::compile_captured_filters(const std::vector<parsing::ExpressionPtr> &filters) {
  std::optional<Span> first;
  if (!filters.empty())
    first = filters.front()->span;
  emit(Instruction::plain(OpCode::EndCapture), first);
  for (const parsing::ExpressionPtr &filter : filters) {
    const auto &call = filter->as<parsing::FilterCall>();
    compile_keyword_arguments(call.kwargs);
    record_use(out_.filter_uses, call.name, filter->span);
    emit(Instruction::named(OpCode::ApplyFilter, call.name), filter->span);
  }
}

// An elif chain is an If nested in the else body of the one before it;
// walking the chain in a loop compiles it without recursing per branch.
void Compiler::compile_if(const parsing::If &first) {
  std::vector<InstructionPosition> exits;
  for (const parsing::If *node = &first;;) {
    compile_expression(*node->condition);
    const InstructionPosition skip = emit_jump(OpCode::PopJumpIfFalse);
    compile_body(node->body);
    if (node->else_body.empty()) {
      patch(skip, here());
      break;
    }
    exits.push_back(emit_jump(OpCode::Jump));
    patch(skip, here());
    if (node->else_body.size() == 1 && node->else_body.front().is<parsing::If>()) {
      node = &node->else_body.front().as<parsing::If>();
      continue;
    }
    compile_body(node->else_body);
    break;
  }
  for (InstructionPosition exit : exits)
    patch(exit, here());
}

// The iterable is compiled before the loop's scope exists; the loop
// variables are named value first, then key. Returns the open Iterate.
InstructionPosition Compiler::open_loop(OpCode start_op, const parsing::Expression &iterable,
                                        const std::string &value,
                                        const std::optional<std::string> &key) {
  compile_expression(iterable);
  emit(Instruction::iterate_start(start_op, key.has_value()));
  std::set<std::string> scope{value};
  emit(Instruction::named(OpCode::StoreLoopVariable, value));
  if (key) {
    scope.insert(*key);
    emit(Instruction::named(OpCode::StoreLoopVariable, *key));
  }
  scopes_.push_back(std::move(scope));
  return emit_jump(OpCode::Iterate);
}

void Compiler::compile_for(const parsing::For &node) {
  const InstructionPosition start =
      open_loop(OpCode::StartIterate, *node.iterable, node.value, node.key);
  loop_starts_.push_back(start);
  compile_body(node.body);
  loop_starts_.pop_back();
  emit(Instruction::jump(OpCode::Jump, start));
  const InstructionPosition end = here();
  const bool has_else = !node.else_body.empty();
  if (has_else)
    emit(Instruction::plain(OpCode::LoopWasEmpty));
  emit(Instruction::plain(OpCode::PopLoop));
  patch(start, end);
  scopes_.pop_back();
  if (has_else) {
    const InstructionPosition skip = emit_jump(OpCode::PopJumpIfFalse);
    compile_body(node.else_body);
    patch(skip, here());
  }
}

void Compiler::compile_block(const parsing::Block &node) {
  const unsigned depth = block_depth_;
  Chunk enclosing = std::exchange(out_.chunk, make_chunk(out_.chunk.name));
  std::vector<InstructionPosition> enclosing_loops = std::exchange(loop_starts_, {});
  block_depth_ = depth + 1;
  compile_body(node.body);
  block_depth_ = depth;
  Chunk body = std::exchange(out_.chunk, std::move(enclosing));
  loop_starts_ = std::move(enclosing_loops);
  if (depth == 0)
    out_.top_level_blocks.insert_or_assign(node.name, node.span);
  out_.blocks.insert_or_assign(node.name, std::move(body));
  emit(Instruction::named(OpCode::RenderBlock, node.name), node.span);
}

} // namespace vexa
