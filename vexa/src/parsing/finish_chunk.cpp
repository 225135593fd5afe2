/*
 * Shrinks a chunk's instruction list in one left-to-right walk, then corrects its jumps. A first
 * scan marks the positions that jumps land on. The walk then moves entries from input to output,
 * and two helpers replace a run by a single entry where no marked position would vanish. Along the
 * way map records where each old position ended up, and the last loop reads it to retarget the
 * jumps.
 */
#include "vexa/src/parsing/finish_chunk.h"

namespace vexa {
namespace {

struct Rewrite {
  std::vector<ChunkEntry> input;
  std::vector<bool> is_target;
  std::vector<InstructionPosition> map; // old position -> new position
  std::vector<ChunkEntry> output;

  InstructionPosition next_position() const {
    return static_cast<InstructionPosition>(output.size());
  }
  OpCode op(std::size_t i) const { return input[i].instruction.op(); }
  bool can_absorb(std::size_t i) const { return i < input.size() && !is_target[i]; }
};

// Returns the position after the instructions it consumed.
std::size_t fuse_component_write(Rewrite &r, std::size_t i) {
  const OpCode fused =
      r.op(i) == OpCode::CallComponent ? OpCode::WriteComponent : OpCode::WriteComponentWithBody;
  // The absorbed write shares the position of the fused entry, so this must run before the push
  // below grows output.
  r.map[i + 1] = r.next_position();
  ChunkEntry &call = r.input[i];
  r.output.push_back(ChunkEntry{Instruction::named(fused, std::string(call.instruction.name())),
                                std::move(call.spans)});
  return i + 2;
}

std::size_t fuse_path(Rewrite &r, std::size_t i) {
  std::vector<std::string> path{std::string(r.input[i].instruction.name())};
  SpanList spans = std::move(r.input[i].spans);
  const InstructionPosition p = r.next_position();
  std::size_t j = i + 1;
  // With LoadName a, GetAttr b and WriteTop at 0 to 2 and no jump to 1 or 2, the three become
  // WritePath [a, b] at 0, and old position 3 maps to 1. A marked GetAttr ends the run and stays
  // an instruction of its own.
  for (; r.can_absorb(j) && r.op(j) == OpCode::GetAttr; ++j) {
    path.emplace_back(r.input[j].instruction.name());
    spans.append(r.input[j].spans);
    r.map[j] = p;
  }
  if (r.can_absorb(j) && r.op(j) == OpCode::WriteTop) {
    r.map[j] = p;
    r.output.push_back(
        ChunkEntry{Instruction::pathed(OpCode::WritePath, std::move(path)), std::move(spans)});
    return j + 1;
  }
  if (path.size() == 1)
    r.output.push_back(std::move(r.input[i]));
  else
    r.output.push_back(
        ChunkEntry{Instruction::pathed(OpCode::LoadPath, std::move(path)), std::move(spans)});
  return j;
}

} // namespace

void finish_chunk(Chunk &chunk) {
  Rewrite r;
  r.input = std::move(chunk.instructions);
  const std::size_t n = r.input.size();
  r.output.reserve(n);
  // One slot more than there are instructions, because a jump may target the end of the chunk.
  r.map.assign(n + 1, 0);
  r.is_target.assign(n, false);
  for (const ChunkEntry &entry : r.input)
    if (entry.instruction.is_jump() && entry.instruction.target() < n)
      r.is_target[entry.instruction.target()] = true;

  for (std::size_t i = 0; i < n;) {
    r.map[i] = r.next_position();
    const OpCode op = r.op(i);
    if ((op == OpCode::CallComponent || op == OpCode::CallComponentWithBody) &&
        r.can_absorb(i + 1) && r.op(i + 1) == OpCode::WriteTop) {
      i = fuse_component_write(r, i);
    } else if (op == OpCode::LoadName && r.input[i].instruction.name() != "__vexa_context") {
      i = fuse_path(r, i);
    } else {
      r.output.push_back(std::move(r.input[i]));
      ++i;
    }
  }
  r.map[n] = r.next_position();
  // A forward target has no new position until the walk has passed it, so jumps are corrected only
  // now.
  for (ChunkEntry &entry : r.output)
    if (entry.instruction.is_jump())
      entry.instruction.set_target(r.map[entry.instruction.target()]);
  chunk.instructions = std::move(r.output);
}

} // namespace vexa
