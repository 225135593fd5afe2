// Tests that take arguments or look inside the value: parity,
// divisibility, prefixes, suffixes and containment.
#pragma once

#include "vexa/include/args/callable.h"

namespace vexa::predicates {

using Answer = std::expected<bool, Error>;

Answer is_odd(const Value &value, Kwargs kwargs, const VmState &);
Answer is_even(const Value &value, Kwargs kwargs, const VmState &);
Answer is_divisible_by(const Value &value, Kwargs kwargs, const VmState &);
Answer is_starting_with(const Value &value, Kwargs kwargs, const VmState &);
Answer is_ending_with(const Value &value, Kwargs kwargs, const VmState &);
Answer is_containing(const Value &value, Kwargs kwargs, const VmState &);

} // namespace vexa::predicates
