// The compiler: syntax tree to instruction chunks, plus the facts about a
// template that finalisation checks (blocks, uses of names, read variables).
#pragma once

#include "vexa/src/parsing/ast.h"
#include "vexa/src/parsing/instructions.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vexa {

/// Name -> one span per use, in compile order.
using UseTable = std::map<std::string, std::vector<Span>>;

/// What one compiler gathers. Chunks are not finished yet (`finish_chunk`).
struct CompileResult {
  Chunk chunk;
  std::map<std::string, Chunk> blocks;          // every block, at any depth
  std::map<std::string, Span> top_level_blocks; // blocks not inside another block
  UseTable component_uses;
  UseTable filter_uses;
  UseTable test_uses;
  UseTable function_uses;
  UseTable include_uses;
  std::set<std::string> read_variables; // read before any assignment in scope
};

/// Compiles the nodes of one template (or one component body) in order. It
/// has no error path: every tree the parser builds compiles.
class Compiler {
public:
  explicit Compiler(std::string template_name);

  void compile_statement(const parsing::Node &node);
  void compile_expression(const parsing::Expression &expression);

  /// The results; the compiler is spent afterwards.
  CompileResult take() && { return std::move(out_); }

private:
  InstructionPosition emit(Instruction instruction, std::optional<Span> span = std::nullopt);
  InstructionPosition emit_jump(OpCode op);
  InstructionPosition here() const;
  void patch(InstructionPosition jump, InstructionPosition target);
  void record_use(UseTable &table, const std::string &name, const Span &span);
  void assign(const std::string &name, bool global);

  void compile_body(const parsing::Body &body);
  void compile_set_block(const parsing::SetBlock &node);
  void compile_captured_filters(const std::vector<parsing::ExpressionPtr> &filters);
  void compile_if(const parsing::If &node);
  InstructionPosition open_loop(OpCode start_op, const parsing::Expression &iterable,
                                const std::string &value, const std::optional<std::string> &key);
  void compile_for(const parsing::For &node);
  void compile_block(const parsing::Block &node);
  void compile_keyword_arguments(const parsing::KeywordArguments &arguments);
  void compile_map_items(const std::vector<parsing::MapItem> &items, std::optional<Span> span);
  void compile_var(const parsing::Var &var, const Span &span);
  void compile_array(const parsing::Array &array, const Span &span);
  void compile_slice(const parsing::Slice &slice, const Span &span);
  void compile_logic(const parsing::BinaryOperation &operation);
  void compile_ternary(const parsing::Ternary &ternary);
  void compile_comprehension(const parsing::ListComprehension &comprehension, const Span &span);
  void compile_component_call(const parsing::ComponentCall &call, const Span &span);

  CompileResult out_;
  std::vector<std::set<std::string>> scopes_;
  std::vector<InstructionPosition> loop_starts_; // the Iterate of each enclosing loop
  unsigned block_depth_ = 0;
};

} // namespace vexa
