// The engine's 37 built-in filters, in registration order.
#pragma once

#include "vexa/src/args/builtin_callable.h"

#include <vector>

namespace vexa {

std::vector<NamedCallable<Filter>> builtin_filters();

} // namespace vexa
