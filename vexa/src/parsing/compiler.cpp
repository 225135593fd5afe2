/*
 * Walks a syntax tree once and appends stack instructions to the current chunk, noting on the way
 * which names are used, read or defined as blocks. Expressions push one value, which the statement
 * around them writes, stores or tests. Jumps forward are emitted without a real target and patched
 * once the target is reached. The scopes, loop starts and block depth mirror the nesting of the
 * tree, so a method that enters a level must leave it again before it returns. Nodes have to
 * arrive in source order, because whether a read counts as unassigned depends on the assignments
 * compiled before it.
 */
#include "vexa/src/parsing/compiler.h"

#include <cassert>
#include <utility>

namespace vexa {

// The one initial scope belongs to the template itself. Loops push and pop theirs on top of it, so
// `front()` and `back()` have an element to return throughout.
Compiler::Compiler(std::string template_name) : scopes_(1) {
  out_.chunk = make_chunk(std::move(template_name));
}

// The returned position is an index into the chunk that is current now. It must be patched while
// that same chunk is in place, and compile_block swaps chunks.
InstructionPosition Compiler::emit(Instruction instruction, std::optional<Span> span) {
  return add_instruction(out_.chunk, std::move(instruction), span);
}

// Target 0 is only a placeholder. Whoever receives the position has to patch it, or the jump would
// lead to the start of the chunk.
InstructionPosition Compiler::emit_jump(OpCode op) {
  return emit(Instruction::jump(op, 0));
}

// The position the next instruction will get. It may stay one past the end: `{% if a %}A{% endif
// %}` has instructions 0 to 2 and jumps to 3.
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

// A plain set lands in the innermost scope and is forgotten when that loop closes, so a read after
// the loop counts as unassigned. A global set goes to the template scope and outlasts the loop.
void Compiler::assign(const std::string &name, bool global) {
  (global ? scopes_.front() : scopes_.back()).insert(name);
}

void Compiler::compile_body(const parsing::Body &body) {
  for (const parsing::Node &node : body)
    compile_statement(node);
}

// The last branch takes whatever is left to be an If, so a new kind of node needs its own branch
// before it.
void Compiler::compile_statement(const parsing::Node &node) {
  if (const auto *text = std::get_if<parsing::Text>(&node.data)) {
    emit(Instruction::named(OpCode::WriteText, text->text));
  } else if (const auto *emit_node = std::get_if<parsing::Emit>(&node.data)) {
    compile_expression(*emit_node->expression);
    emit(Instruction::plain(OpCode::WriteTop));
  } else if (const auto *set = std::get_if<parsing::Set>(&node.data)) {
    compile_expression(*set->value);
    // Assigned only after the value is compiled, so that `{% set x = x %}` still records x as
    // read.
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
    // Break carries no target, so unlike the other exits it leaves nothing to patch at the end of
    // the loop.
    emit(Instruction::plain(OpCode::Break));
  } else if (node.is<parsing::Continue>()) {
    // The target lies behind and is already known, so no patch is needed. The tree must not hold a
    // Continue outside a loop, as `back()` needs an element.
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
  // The body comes before the assignment, so a body that reads the name being set records it as
  // read.
  assign(node.name, node.global);
  emit(Instruction::named(node.global ? OpCode::SetGlobal : OpCode::Set, node.name));
}

// Ends a capture and applies the filters of a set block or filter section to
// the captured text; each filter's own placeholder input is not compiled.
void Compiler::compile_captured_filters(const std::vector<parsing::ExpressionPtr> &filters) {
  // EndCapture carries the span of the first filter, or none when there are no filters.
  std::optional<Span> first;
  if (!filters.empty())
    first = filters.front()->span;
  emit(Instruction::plain(OpCode::EndCapture), first);
  // Filters run in list order, each on the result of the one before: `f(n=1) | g` applies f to the
  // captured text, then g to what f returned.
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
  // Holds the jump at the end of each branch that has something after it; all of them are patched
  // to the common end. For `{% if a %}A{% elif b %}B{% else %}C{% endif %}` these are the jumps at
  // 3 and 7, both to 9, while the failed conditions go from 1 to 4 and from 5 to 8.
  std::vector<InstructionPosition> exits;
  for (const parsing::If *node = &first;;) {
    compile_expression(*node->condition);
    const InstructionPosition skip = emit_jump(OpCode::PopJumpIfFalse);
    compile_body(node->body);
    // The last branch needs no exit jump, since it runs straight into the end, where its failed
    // condition lands too.
    if (node->else_body.empty()) {
      patch(skip, here());
      break;
    }
    exits.push_back(emit_jump(OpCode::Jump));
    // Patched after the exit jump is emitted, so a false condition lands behind that jump, on the
    // next condition or the else body.
    patch(skip, here());
    // Only an else body that is exactly one If continues the chain. With anything beside it, the
    // whole body is compiled as an ordinary else.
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
  // With the loop's scope not pushed yet, the second x in `for x in x` counts as a read of an
  // outer name.
  compile_expression(iterable);
  emit(Instruction::iterate_start(start_op, key.has_value()));
  std::set<std::string> scope{value};
  emit(Instruction::named(OpCode::StoreLoopVariable, value));
  if (key) {
    scope.insert(*key);
    emit(Instruction::named(OpCode::StoreLoopVariable, *key));
  }
  // The caller has to pop this scope, and to patch the Iterate returned below to the end of the
  // loop.
  scopes_.push_back(std::move(scope));
  return emit_jump(OpCode::Iterate);
}

void Compiler::compile_for(const parsing::For &node) {
  const InstructionPosition start =
      open_loop(OpCode::StartIterate, *node.iterable, node.value, node.key);
  loop_starts_.push_back(start);
  compile_body(node.body);
  // Closed before the else body is compiled, so a `continue` there belongs to the loop further
  // out.
  loop_starts_.pop_back();
  emit(Instruction::jump(OpCode::Jump, start));
  // The first position after the jump back, where Iterate goes when the items run out. With an
  // else body that is LoopWasEmpty, otherwise PopLoop.
  const InstructionPosition end = here();
  const bool has_else = !node.else_body.empty();
  // Asked before PopLoop, while the loop is still open. The answer stays on the stack for the
  // PopJumpIfFalse that guards the else body.
  if (has_else)
    emit(Instruction::plain(OpCode::LoopWasEmpty));
  emit(Instruction::plain(OpCode::PopLoop));
  patch(start, end);
  // Popped before the else body, where the loop variables no longer count as assigned.
  scopes_.pop_back();
  if (has_else) {
    const InstructionPosition skip = emit_jump(OpCode::PopJumpIfFalse);
    compile_body(node.else_body);
    patch(skip, here());
  }
}

// Compiles the body into a chunk of its own, with positions starting at 0, and leaves a single
// RenderBlock in the enclosing chunk. The scopes are not set aside: names assigned around the
// block count as assigned inside it, and names set inside it count afterwards.
void Compiler::compile_block(const parsing::Block &node) {
  const unsigned depth = block_depth_;
  Chunk enclosing = std::exchange(out_.chunk, make_chunk(out_.chunk.name));
  // These positions index the enclosing chunk and would mean nothing in the new one.
  std::vector<InstructionPosition> enclosing_loops = std::exchange(loop_starts_, {});
  block_depth_ = depth + 1;
  compile_body(node.body);
  block_depth_ = depth;
  Chunk body = std::exchange(out_.chunk, std::move(enclosing));
  loop_starts_ = std::move(enclosing_loops);
  if (depth == 0)
    out_.top_level_blocks.insert_or_assign(node.name, node.span);
  // A repeated name replaces the earlier entry. An inner block is stored before the outer one,
  // whose body finishes later.
  out_.blocks.insert_or_assign(node.name, std::move(body));
  // Emitted only now that the enclosing chunk is back in place.
  emit(Instruction::named(OpCode::RenderBlock, node.name), node.span);
}

// The compiler's expression half: code that leaves one value on the stack.

namespace {

constexpr OpCode operator_instruction(parsing::BinaryOperator op) {
  using B = parsing::BinaryOperator;
  switch (op) {
  case B::Mul:
    return OpCode::Mul;
  case B::Div:
    return OpCode::Div;
  case B::Mod:
    return OpCode::Mod;
  case B::Add:
    return OpCode::Add;
  case B::Sub:
    return OpCode::Sub;
  case B::FloorDiv:
    return OpCode::FloorDiv;
  case B::Pow:
    return OpCode::Pow;
  case B::Lt:
    return OpCode::Lt;
  case B::Gt:
    return OpCode::Gt;
  case B::Lte:
    return OpCode::Lte;
  case B::Gte:
    return OpCode::Gte;
  case B::Eq:
    return OpCode::Eq;
  case B::NotEq:
    return OpCode::NotEq;
  case B::StrConcat:
    return OpCode::StrConcat;
  case B::In:
    return OpCode::In;
  case B::And:
  case B::Or:
    break;
  }
  // compile_expression sends And and Or to compile_logic, so it does not get this value. Leaving
  // out a default case lets the compiler warn about an operator that was forgotten.
  return OpCode::Eq; // And and Or compile to jumps
}

bool is_internal_name(const std::string &name) {
  return name.starts_with("__vexa_");
}

} // namespace

// Operands are compiled first, left to right, and then the instruction that takes them, so they
// lie on the stack in that order. Filters and tests find their input below the argument map;
// functions have only the map. The last branch takes what is left to be a comprehension.
void Compiler::compile_expression(const parsing::Expression &e) {
  const Span &span = e.span;
  if (const auto *constant = std::get_if<parsing::Const>(&e.data)) {
    emit(Instruction::load_const(constant->value), span);
  } else if (const auto *var = std::get_if<parsing::Var>(&e.data)) {
    compile_var(*var, span);
  } else if (const auto *attr = std::get_if<parsing::GetAttr>(&e.data)) {
    compile_expression(*attr->object);
    emit(Instruction::named(attr->optional ? OpCode::GetAttrOpt : OpCode::GetAttr, attr->attribute),
         span);
  } else if (const auto *item = std::get_if<parsing::GetItem>(&e.data)) {
    compile_expression(*item->object);
    compile_expression(*item->index);
    emit(Instruction::plain(item->optional ? OpCode::GetItemOpt : OpCode::GetItem), span);
  } else if (const auto *slice = std::get_if<parsing::Slice>(&e.data)) {
    compile_slice(*slice, span);
  } else if (const auto *array = std::get_if<parsing::Array>(&e.data)) {
    compile_array(*array, span);
  } else if (const auto *map = std::get_if<parsing::MapLiteral>(&e.data)) {
    compile_map_items(map->items, span);
  } else if (const auto *filter = std::get_if<parsing::FilterCall>(&e.data)) {
    compile_expression(*filter->input);
    compile_keyword_arguments(filter->kwargs);
    record_use(out_.filter_uses, filter->name, span);
    emit(Instruction::named(OpCode::ApplyFilter, filter->name), span);
  } else if (const auto *test = std::get_if<parsing::TestCall>(&e.data)) {
    compile_expression(*test->input);
    compile_keyword_arguments(test->kwargs);
    record_use(out_.test_uses, test->name, span);
    emit(Instruction::named(OpCode::RunTest, test->name), span);
  } else if (const auto *call = std::get_if<parsing::FunctionCall>(&e.data)) {
    compile_keyword_arguments(call->kwargs);
    record_use(out_.function_uses, call->name, span);
    emit(Instruction::named(OpCode::CallFunction, call->name), span);
  } else if (const auto *component = std::get_if<parsing::ComponentCall>(&e.data)) {
    compile_component_call(*component, span);
  } else if (const auto *unary = std::get_if<parsing::UnaryOperation>(&e.data)) {
    compile_expression(*unary->operand);
    emit(
        Instruction::plain(unary->op == parsing::UnaryOperator::Not ? OpCode::Not : OpCode::Negate),
        span);
  } else if (const auto *binary = std::get_if<parsing::BinaryOperation>(&e.data)) {
    // These two must be able to skip the right side, so the operands cannot both be compiled up
    // front as below.
    if (binary->op == parsing::BinaryOperator::And || binary->op == parsing::BinaryOperator::Or) {
      compile_logic(*binary);
    } else {
      compile_expression(*binary->left);
      compile_expression(*binary->right);
      emit(Instruction::plain(operator_instruction(binary->op)), span);
    }
  } else if (const auto *ternary = std::get_if<parsing::Ternary>(&e.data)) {
    compile_ternary(*ternary);
  } else {
    compile_comprehension(e.as<parsing::ListComprehension>(), span);
  }
}

void Compiler::compile_var(const parsing::Var &var, const Span &span) {
  // Internal names are loaded like others but not reported as read. For the rest, one open scope
  // holding the name is enough. An if opens no scope, so a set in just one branch counts as
  // assigned after it, and a later assignment does not take back a recorded read.
  if (!is_internal_name(var.name)) {
    bool assigned = false;
    for (const auto &scope : scopes_)
      assigned = assigned || scope.contains(var.name);
    if (!assigned)
      out_.read_variables.insert(var.name);
  }
  emit(Instruction::named(OpCode::LoadName, var.name), span);
}

void Compiler::compile_slice(const parsing::Slice &slice, const Span &span) {
  compile_expression(*slice.object);
  // Missing bounds become none and a missing step becomes 1, so the instruction finds four values
  // in any case: `x[1:]` pushes x, 1, none and 1.
  for (const parsing::ExpressionPtr *bound : {&slice.start, &slice.end}) {
    if (*bound)
      compile_expression(**bound);
    else
      emit(Instruction::load_const(Value::none()));
  }
  if (slice.step)
    compile_expression(*slice.step);
  else
    emit(Instruction::load_const(Value::from_i64(1)));
  emit(Instruction::plain(slice.optional ? OpCode::SliceOpt : OpCode::Slice), span);
}

void Compiler::compile_array(const parsing::Array &array, const Span &span) {
  // One flag per item, used only if something is spread: `[1, x, ...y]` gives 0, 0, 1. Otherwise
  // the count is enough.
  std::vector<std::uint8_t> flags;
  bool spread = false;
  for (const parsing::ArrayItem &item : array.items) {
    compile_expression(*item.value);
    flags.push_back(item.spread ? 1 : 0);
    spread = spread || item.spread;
  }
  if (spread)
    emit(Instruction::flagged(OpCode::BuildListSpread, std::move(flags)), span);
  else
    emit(Instruction::counted(OpCode::BuildList, array.items.size()), span);
}

// Arguments run in the byte order of their names, whatever order they were
// written in.
void Compiler::compile_keyword_arguments(const parsing::KeywordArguments &arguments) {
  // Nothing is sorted here; the list already has to be in that order.
  for (const parsing::KeywordArgument &argument : arguments) {
    emit(Instruction::load_const(Value::from_string(argument.name)), argument.value->span);
    compile_expression(*argument.value);
  }
  // Emitted for an empty list too, with count 0, because the instruction that follows expects a
  // map on the stack.
  emit(Instruction::counted(OpCode::BuildMap, arguments.size()));
}

void Compiler::compile_map_items(const std::vector<parsing::MapItem> &items,
                                 std::optional<Span> span) {
  std::vector<std::uint8_t> flags;
  bool spread = false;
  for (const parsing::MapItem &item : items) {
    // A spread pushes its value alone, a keyed item a key and a value. The flags tell
    // BuildMapSpread which is which: `{...m} n="1"` gives 1, 0 over three values.
    if (item.key)
      emit(Instruction::load_const(key_to_value(*item.key)), item.value->span);
    compile_expression(*item.value);
    flags.push_back(item.key ? 0 : 1);
    spread = spread || !item.key;
  }
  if (spread)
    emit(Instruction::flagged(OpCode::BuildMapSpread, std::move(flags)), span);
  else
    emit(Instruction::counted(OpCode::BuildMap, items.size()), span);
}

// If the jump is taken, the left value stays as the result; if not, it is dropped and the right
// value replaces it. Either way one value remains.
void Compiler::compile_logic(const parsing::BinaryOperation &operation) {
  compile_expression(*operation.left);
  const InstructionPosition jump =
      emit_jump(operation.op == parsing::BinaryOperator::And ? OpCode::JumpIfFalseOrPop
                                                             : OpCode::JumpIfTrueOrPop);
  compile_expression(*operation.right);
  patch(jump, here());
}

// Only one branch runs. In `a if b else c` the test at 1 skips to 4 for c, and the jump at 3
// passes over c to 5.
void Compiler::compile_ternary(const parsing::Ternary &ternary) {
  compile_expression(*ternary.condition);
  const InstructionPosition skip = emit_jump(OpCode::PopJumpIfFalse);
  compile_expression(*ternary.if_true);
  const InstructionPosition exit = emit_jump(OpCode::Jump);
  patch(skip, here());
  compile_expression(*ternary.if_false);
  patch(exit, here());
}

void Compiler::compile_comprehension(const parsing::ListComprehension &c, const Span &span) {
  // Pushed before the loop, so that AppendToList has a list to grow and the finished list is left
  // as the value.
  emit(Instruction::counted(OpCode::BuildList, 0), span);
  const InstructionPosition start =
      open_loop(OpCode::StartIterateComprehension, *c.iterable, c.value, c.key);
  std::optional<InstructionPosition> skip;
  if (c.condition) {
    compile_expression(*c.condition);
    skip = emit_jump(OpCode::PopJumpIfFalse);
  }
  compile_expression(*c.element);
  emit(Instruction::plain(OpCode::AppendToList));
  const InstructionPosition back = emit(Instruction::jump(OpCode::Jump, start));
  // A rejected item goes to the jump back and so on to the next item. In `[x * 2 for x in xs if x
  // > 1]` the test at 8 leads to 13, which jumps to 4.
  if (skip)
    patch(*skip, back);
  patch(start, emit(Instruction::plain(OpCode::PopLoop)));
  scopes_.pop_back();
}

void Compiler::compile_component_call(const parsing::ComponentCall &call, const Span &span) {
  record_use(out_.component_uses, call.name, span);
  if (call.self_closing) {
    compile_map_items(call.arguments, std::nullopt);
    emit(Instruction::named(OpCode::CallComponent, call.name), span);
    return;
  }
  // The body is captured before the arguments are compiled, so its text lies below the argument
  // map on the stack.
  emit(Instruction::plain(OpCode::Capture));
  compile_body(call.body);
  emit(Instruction::plain(OpCode::EndCapture), span);
  compile_map_items(call.arguments, std::nullopt);
  emit(Instruction::named(OpCode::CallComponentWithBody, call.name), span);
}

} // namespace vexa
