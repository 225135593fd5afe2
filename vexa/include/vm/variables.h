// What a callable reads of the run that calls it: the variables in its
// scopes. Through it a program's callable reads what the program put in the
// context for it.
#pragma once

#include "vexa/include/value/value.h"

#include <string_view>

namespace vexa {

struct VmState;

/// The value visible to the calling run under `name`, undefined when no
/// scope holds it: the loop frames from the innermost (loop counters of for
/// loops, own variables, value and key variables), then the run's own
/// variables, then the including run, then the context, last the
/// engine-wide variables.
Value lookup_variable(const VmState &state, std::string_view name);

} // namespace vexa
