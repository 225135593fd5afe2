// The peephole pass every chunk goes through once before it is stored.
#pragma once

#include "vexa/src/parsing/instructions.h"

namespace vexa {

/// Fuses common sequences and renumbers jump targets:
/// - CallComponent / CallComponentWithBody followed by WriteTop become
///   WriteComponent / WriteComponentWithBody;
/// - LoadName followed by GetAttr steps becomes LoadPath (one span per path
///   element), and WritePath when a WriteTop ends the run; a lone LoadName
///   before WriteTop becomes WritePath too. `__vexa_context` never joins.
/// A position that a jump lands on is never absorbed into a fused instruction.
void finish_chunk(Chunk &chunk);

} // namespace vexa
