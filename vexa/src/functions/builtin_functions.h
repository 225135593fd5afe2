// The engine's two built-in functions, `range` and `throw`.
#pragma once

#include "vexa/src/args/builtin_callable.h"

#include <vector>

namespace vexa {

/// range, throw.
std::vector<NamedCallable<Function>> builtin_functions();

namespace functions {

/// `range(start=0, end, step_by=1)`: i128 values from start up to, not
/// including, end; at most 100,000 of them.
std::expected<Value, Error> range(Kwargs kwargs, const VmState &);

/// `throw(message)`: always fails with the message as a Msg error.
std::expected<Value, Error> throw_message(Kwargs kwargs, const VmState &);

} // namespace functions
} // namespace vexa
