/*
 * Fills the starting state of a run with borrowed pointers, so registry, chunk and context must
 * outlive it.
 */
#include "vexa/src/vm/state.h"

namespace vexa {

VmState make_vm_state(const Vexa &registry, const Chunk &chunk, const Context &context,
                      bool autoescape) {
  VmState state;
  state.context = &context;
  state.escape_fn = registry.escape_fn;
  state.chunk = &chunk;
  state.filters = &registry.filters;
  state.autoescape = autoescape;
  return state;
}

} // namespace vexa
