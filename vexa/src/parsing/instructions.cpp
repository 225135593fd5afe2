/*
 * Builds chunks, finds the source span of a range of instructions and prints code as text for
 * debugging. Entries are appended one by one, so an instruction's position is its index in the
 * chunk, and the listing prints that same number. The operand is a variant that must be read
 * according to the opcode, so the classifying functions here decide which accessor the printing
 * code calls. A wrong class would make std::get throw.
 */
#include "vexa/src/parsing/instructions.h"

#include <array>

namespace vexa {

// The opcode's number is the index into the table, so the names must keep the order of the enum
// and the table must grow with it.
std::string_view opcode_name(OpCode op) {
  static constexpr std::array<std::string_view, 58> names = {
      "LoadConst",
      "LoadName",
      "GetAttr",
      "GetAttrOpt",
      "GetItem",
      "GetItemOpt",
      "Slice",
      "SliceOpt",
      "WriteText",
      "WriteTop",
      "Set",
      "SetGlobal",
      "Include",
      "BuildMap",
      "BuildList",
      "BuildMapSpread",
      "BuildListSpread",
      "CallFunction",
      "CallComponent",
      "WriteComponent",
      "CallComponentWithBody",
      "WriteComponentWithBody",
      "ApplyFilter",
      "RunTest",
      "RenderBlock",
      "Jump",
      "PopJumpIfFalse",
      "JumpIfFalseOrPop",
      "JumpIfTrueOrPop",
      "Capture",
      "EndCapture",
      "StartIterate",
      "StartIterateComprehension",
      "Iterate",
      "StoreLoopVariable",
      "LoopWasEmpty",
      "Break",
      "PopLoop",
      "AppendToList",
      "Mul",
      "Div",
      "FloorDiv",
      "Mod",
      "Add",
      "Sub",
      "Pow",
      "Lt",
      "Gt",
      "Lte",
      "Gte",
      "Eq",
      "NotEq",
      "StrConcat",
      "In",
      "Not",
      "Negate",
      "LoadPath",
      "WritePath",
  };
  return names[static_cast<std::size_t>(op)];
}

// finish_chunk relies on this list both to keep jump targets out of fused runs and to renumber
// them. StartIterate also holds an integer, but it is the has-key flag and must not be renumbered.
bool Instruction::is_jump() const {
  switch (op_) {
  case OpCode::Jump:
  case OpCode::PopJumpIfFalse:
  case OpCode::JumpIfFalseOrPop:
  case OpCode::JumpIfTrueOrPop:
  case OpCode::Iterate:
    return true;
  default:
    return false;
  }
}

Chunk make_chunk(std::string template_name) {
  Chunk chunk;
  chunk.instructions.reserve(256);
  chunk.name = std::move(template_name);
  return chunk;
}

InstructionPosition add_instruction(Chunk &chunk, Instruction instruction,
                                    std::optional<Span> span) {
  // Before the push the size equals the index that the new entry is about to get.
  const auto position = static_cast<InstructionPosition>(chunk.instructions.size());
  chunk.instructions.push_back(ChunkEntry{std::move(instruction), SpanList(span)});
  return position;
}

std::optional<Span> find_instruction_spans(std::span<const ChunkEntry> instructions,
                                           InstructionPosition first, InstructionPosition last) {
  if (first >= instructions.size() || instructions[first].spans.empty())
    return std::nullopt;
  // A fused path can hold several spans; at both ends just the span of its first element counts.
  const Span &start = instructions[first].spans.front();
  if (last == first)
    return start;
  if (last >= instructions.size() || instructions[last].spans.empty())
    return std::nullopt;
  return join_spans(start, instructions[last].spans.front());
}

namespace {

bool has_name_operand(OpCode op) {
  switch (op) {
  case OpCode::LoadName:
  case OpCode::GetAttr:
  case OpCode::GetAttrOpt:
  case OpCode::WriteText:
  case OpCode::Set:
  case OpCode::SetGlobal:
  case OpCode::Include:
  case OpCode::StoreLoopVariable:
    return true;
  default:
    // Covers opcodes 17 to 24 by their numbers, so a new opcode placed between them must carry a
    // name as well.
    return op >= OpCode::CallFunction && op <= OpCode::RenderBlock;
  }
}

template <class T> void append_list(std::string &out, std::span<const T> items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      out += ", ";
    // The choice must be made at compile time, since std::to_string does not accept a string. Flag
    // bytes print as numbers, as in [0, 1].
    if constexpr (std::is_same_v<T, std::string>)
      out += items[i];
    else
      out += std::to_string(items[i]);
  }
  out += ']';
}

} // namespace

std::string format_instruction(const Instruction &instruction) {
  std::string out(opcode_name(instruction.op()));
  const OpCode op = instruction.op();
  switch (op) {
  case OpCode::LoadConst:
    return out + ' ' + debug_value(instruction.constant());
  case OpCode::BuildMapSpread:
  case OpCode::BuildListSpread:
    out += ' ';
    append_list(out, instruction.flags());
    return out;
  case OpCode::LoadPath:
  case OpCode::WritePath:
    out += ' ';
    append_list(out, instruction.path());
    return out;
  // For the two loop starts the count is the has-key flag, printed as 0 or 1.
  case OpCode::BuildMap:
  case OpCode::BuildList:
  case OpCode::StartIterate:
  case OpCode::StartIterateComprehension:
    return out + ' ' + std::to_string(instruction.count());
  default:
    break;
  }
  if (instruction.is_jump())
    return out + ' ' + std::to_string(instruction.target());
  if (has_name_operand(op))
    return out + ' ' + std::string(instruction.name());
  return out;
}

std::string disassemble(const Chunk &chunk) {
  std::string out;
  for (std::size_t i = 0; i < chunk.instructions.size(); ++i)
    out += std::to_string(i) + ' ' + format_instruction(chunk.instructions[i].instruction) + '\n';
  return out;
}

} // namespace vexa
