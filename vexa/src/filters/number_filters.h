// The built-in filters for numbers and conversions, and `default`.
#pragma once

#include "vexa/include/args/callable.h"

namespace vexa::filters {

using Result = std::expected<Value, Error>;

Result abs(const Value &input, Kwargs kwargs, const VmState &state);
Result round(const Value &input, Kwargs kwargs, const VmState &state);
Result int_filter(const Value &input, Kwargs kwargs, const VmState &state);
Result float_filter(const Value &input, Kwargs kwargs, const VmState &state);
Result default_filter(const Value &input, Kwargs kwargs, const VmState &state);

/// An i128 value of an integral float inside the i128 range; else the Msg
/// "The float {float} cannot be converted to an int (non-integer or out of
/// i128 range)".
Result float_to_int(double x);

} // namespace vexa::filters
