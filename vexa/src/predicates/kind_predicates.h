// Tests that only look at a value's kind; none reads an argument or fails.
#pragma once

#include "vexa/include/args/callable.h"

namespace vexa::predicates {

using Answer = std::expected<bool, Error>;

Answer is_string(const Value &value, Kwargs, const VmState &);
Answer is_number(const Value &value, Kwargs, const VmState &);
Answer is_map(const Value &value, Kwargs, const VmState &);
Answer is_bool(const Value &value, Kwargs, const VmState &);
Answer is_array(const Value &value, Kwargs, const VmState &);
// True for signed and unsigned integers of 64 or 128 bits. A float such as 3.0 is refused although
// its value is whole.
Answer is_integer(const Value &value, Kwargs, const VmState &);
Answer is_float(const Value &value, Kwargs, const VmState &);
Answer is_none(const Value &value, Kwargs, const VmState &);
// True for strings, arrays, maps and bytes, whatever their length.
Answer is_iterable(const Value &value, Kwargs, const VmState &);
// The exact opposite of is_undefined, so one of the two holds for any value.
Answer is_defined(const Value &value, Kwargs, const VmState &);
Answer is_undefined(const Value &value, Kwargs, const VmState &);

} // namespace vexa::predicates
