// The engine's seventeen built-in tests (`x is odd`, `name is
// starting_with(pat="a")`, ...), in registration order.
#pragma once

#include "vexa/src/args/builtin_callable.h"

#include <vector>

namespace vexa {

/// string, number, map, bool, array, integer, float, none, iterable,
/// defined, undefined, odd, even, divisible_by, starting_with, ending_with,
/// containing.
std::vector<NamedCallable<Test>> builtin_tests();

} // namespace vexa
