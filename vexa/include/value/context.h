// Named variables: the context a render starts with, the engine-wide
// variables and a run's own variables.
#pragma once

#include "vexa/include/value/value.h"

#include <functional>
#include <map>
#include <string>

namespace vexa {

/// Variables by name, ordered by the bytes of the name.
using Context = std::map<std::string, Value, std::less<>>;

/// The entries of a map value as variables; a key becomes its text (a string
/// unchanged, a bool "true" or "false", an integer in decimal). Any other
/// value gives an empty context.
Context context_from_value(Value map);

} // namespace vexa
