// The large operators, integrals and operator names.
#pragma once

#include <string_view>

#include "lib/texmath/detail/symbols.h"

namespace texmath::detail {

const Symbol *find_large_operator(std::string_view name);

} // namespace texmath::detail
