// The built-in filters over arrays, maps and their elements. Maps are
// visited in key order, so every result is the same from run to run.
#pragma once

#include "vexa/include/args/callable.h"

namespace vexa::filters {

using Result = std::expected<Value, Error>;

Result first(const Value &input, Kwargs kwargs, const VmState &state);
Result last(const Value &input, Kwargs kwargs, const VmState &state);
Result nth(const Value &input, Kwargs kwargs, const VmState &state);
Result join(const Value &input, Kwargs kwargs, const VmState &state);
Result sort(const Value &input, Kwargs kwargs, const VmState &state);
Result unique(const Value &input, Kwargs kwargs, const VmState &state);
Result get(const Value &input, Kwargs kwargs, const VmState &state);
Result values(const Value &input, Kwargs kwargs, const VmState &state);
Result keys(const Value &input, Kwargs kwargs, const VmState &state);
Result pairs(const Value &input, Kwargs kwargs, const VmState &state);
Result group_by(const Value &input, Kwargs kwargs, const VmState &state);
Result reverse(const Value &input, Kwargs kwargs, const VmState &state);
Result split(const Value &input, Kwargs kwargs, const VmState &state);
Result length(const Value &input, Kwargs kwargs, const VmState &state);

} // namespace vexa::filters
