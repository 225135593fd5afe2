// The one equality and the one ordering of values used by operators, tests
// and filters. Both walk values nested to any depth, keeping their place on
// the heap rather than on the machine stack.
#pragma once

#include "vexa/include/value/value.h"

namespace vexa {

enum class Ordering : std::uint8_t { Less, Equal, Greater, Unordered };

/// Equality of `==`: numbers by exact value across kinds (NaN equals NaN),
/// strings by bytes whatever their mark, arrays and maps element by element,
/// bytes by bytes; undefined equals only undefined and none only none.
bool values_equal(const Value &a, const Value &b);

/// Ordering of `<` and friends: numbers by exact value (NaN above every
/// number), strings and bytes by bytes, arrays element by element then by
/// length, false before true. Every other pair, maps included, is Unordered.
Ordering compare_values(const Value &a, const Value &b);

} // namespace vexa
