// The instruction set of the template machine and the chunks that hold code.
#pragma once

#include "vexa/include/errors/span.h"
#include "vexa/include/value/value.h"
#include "vexa/src/parsing/span_list.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa {

/// Instruction kinds; the number is the kind byte. Operators 39 to 53 pop the
/// right operand, then the left, and push the result.
enum class OpCode : std::uint8_t {
  LoadConst,                 // 0  constant: push it
  LoadName,                  // 1  name: push the variable
  GetAttr,                   // 2  name: pop, push its attribute
  GetAttrOpt,                // 3  name: the same for `?.`
  GetItem,                   // 4  pop base and index, push base[index]
  GetItemOpt,                // 5  the same for `?[`
  Slice,                     // 6  pop base, start, end, step; push the slice
  SliceOpt,                  // 7  the same, optional chaining
  WriteText,                 // 8  name (literal text): write it
  WriteTop,                  // 9  pop and write (autoescaping applies)
  Set,                       // 10 name: pop, assign in the current scope
  SetGlobal,                 // 11 name: pop, assign at template level
  Include,                   // 12 name (template): render it here
  BuildMap,                  // 13 count n: pop n key/value pairs, push a map
  BuildList,                 // 14 count n: pop n values, push an array
  BuildMapSpread,            // 15 flags: per flag a pair (0) or a map to spread (1)
  BuildListSpread,           // 16 flags: per flag a value (0) or an array to spread (1)
  CallFunction,              // 17 name: pop the argument map, push the result
  CallComponent,             // 18 name: pop the argument map, push the output
  WriteComponent,            // 19 name: CallComponent then write (made by finish_chunk)
  CallComponentWithBody,     // 20 name: pop body text and argument map, push the output
  WriteComponentWithBody,    // 21 name: the same then write (made by finish_chunk)
  ApplyFilter,               // 22 name: pop input and argument map, push the result
  RunTest,                   // 23 name: pop value and argument map, push a bool
  RenderBlock,               // 24 name: render the block through its lineage
  Jump,                      // 25 target
  PopJumpIfFalse,            // 26 target: pop; jump when falsy
  JumpIfFalseOrPop,          // 27 target: falsy top stays and jumps; else pop
  JumpIfTrueOrPop,           // 28 target: truthy top stays and jumps; else pop
  Capture,                   // 29 start capturing output
  EndCapture,                // 30 stop capturing, push the text
  StartIterate,              // 31 has-key: pop the iterable, open a loop frame
  StartIterateComprehension, // 32 has-key: the same for a list comprehension
  Iterate,                   // 33 target: advance the loop, jump there when exhausted
  StoreLoopVariable,         // 34 name: the loop's next variable (value first, then key)
  LoopWasEmpty,              // 35 push whether the loop ran zero times
  Break,                     // 36 leave the innermost loop
  PopLoop,                   // 37 close the innermost loop frame
  AppendToList,              // 38 pop a value, append it to the array below
  Mul,                       // 39
  Div,                       // 40
  FloorDiv,                  // 41
  Mod,                       // 42
  Add,                       // 43
  Sub,                       // 44
  Pow,                       // 45
  Lt,                        // 46
  Gt,                        // 47
  Lte,                       // 48
  Gte,                       // 49
  Eq,                        // 50
  NotEq,                     // 51
  StrConcat,                 // 52
  In,                        // 53
  Not,                       // 54
  Negate,                    // 55
  LoadPath,                  // 56 path: push the value at variable.attr.attr (finish_chunk)
  WritePath,                 // 57 path: write the value at the path (finish_chunk)
};

/// "LoadConst", "WritePath", ...
std::string_view opcode_name(OpCode op);

/// Positions of instructions inside a chunk; a target equal to the chunk's
/// length is its end.
using InstructionPosition = std::uint32_t;

/// One instruction: a kind and the operand its kind owns.
class Instruction {
public:
  static Instruction plain(OpCode op) { return Instruction(op, std::monostate{}); }
  static Instruction load_const(Value value) {
    return Instruction(OpCode::LoadConst, std::move(value));
  }
  static Instruction named(OpCode op, std::string name) { return Instruction(op, std::move(name)); }
  static Instruction counted(OpCode op, std::uint64_t count) { return Instruction(op, count); }
  static Instruction jump(OpCode op, InstructionPosition target) {
    return Instruction(op, static_cast<std::uint64_t>(target));
  }
  static Instruction iterate_start(OpCode op, bool has_key) {
    return Instruction(op, static_cast<std::uint64_t>(has_key));
  }
  static Instruction flagged(OpCode op, std::vector<std::uint8_t> flags) {
    return Instruction(op, std::move(flags));
  }
  static Instruction pathed(OpCode op, std::vector<std::string> path) {
    return Instruction(op, std::move(path));
  }

  OpCode op() const { return op_; }
  const Value &constant() const { return std::get<Value>(operand_); }
  std::string_view name() const { return std::get<std::string>(operand_); }
  std::uint64_t count() const { return std::get<std::uint64_t>(operand_); }
  InstructionPosition target() const {
    return static_cast<InstructionPosition>(std::get<std::uint64_t>(operand_));
  }
  void set_target(InstructionPosition target) { operand_ = static_cast<std::uint64_t>(target); }
  bool has_key() const { return std::get<std::uint64_t>(operand_) != 0; }
  std::span<const std::uint8_t> flags() const {
    return std::get<std::vector<std::uint8_t>>(operand_);
  }
  std::span<const std::string> path() const { return std::get<std::vector<std::string>>(operand_); }

  /// True for the kinds whose operand is a jump target.
  bool is_jump() const;

private:
  using Operand = std::variant<std::monostate, Value, std::string, std::uint64_t,
                               std::vector<std::uint8_t>, std::vector<std::string>>;
  Instruction(OpCode op, Operand operand) : op_(op), operand_(std::move(operand)) {}

  OpCode op_;
  Operand operand_;
};

/// An instruction with the spans it reports at: none, one, or (for paths) one
/// per path element.
struct ChunkEntry {
  Instruction instruction;
  SpanList spans;
};

/// A flat list of instructions and the name of the template whose source the
/// spans point into. Finished chunks are immutable.
struct Chunk {
  std::vector<ChunkEntry> instructions;
  std::string name;
};

/// A new empty chunk with room for 256 instructions.
Chunk make_chunk(std::string template_name);

/// Appends an instruction with zero or one span; returns its position.
InstructionPosition add_instruction(Chunk &chunk, Instruction instruction,
                                    std::optional<Span> span = std::nullopt);

/// The span from the start of `first`'s first span to the end of `last`'s
/// first span; nothing when a position is out of range or has no span.
std::optional<Span> find_instruction_spans(std::span<const ChunkEntry> instructions,
                                           InstructionPosition first, InstructionPosition last);

/// Debug listing, one line per instruction: position, kind name and operand
/// ("3 Iterate 7", "0 LoadConst \"a\"", "2 WritePath [a, b]").
std::string format_instruction(const Instruction &instruction);
std::string disassemble(const Chunk &chunk);

} // namespace vexa
