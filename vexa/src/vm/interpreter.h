// The interpreter loop: runs the state's chunk from its first instruction to
// its end, writing to the innermost capture buffer while one is open and to
// `output` otherwise. Block and super() bodies run within the same loop on
// the same state. The first error ends the run; the caller then drops the
// state with whatever its stacks still hold.
#pragma once

#include "vexa/src/vm/state.h"

#include <expected>
#include <string>

namespace vexa {

std::expected<void, Error> run_vm(const RenderRun &run, VmState &state, std::string &output);

/// The text a whole run or a component run wrote, when it is valid UTF-8;
/// else the error that names its first bad sequence.
std::expected<std::string, Error> checked_utf8_output(std::string output);

/// Nested runs on a state of their own (includes, components) write to the
/// buffer they are given; every instruction behaves as under `run_vm`.
inline std::expected<void, Error> run_vm_nested(const RenderRun &run, VmState &state,
                                                std::string &buffer) {
  return run_vm(run, state, buffer);
}

} // namespace vexa
