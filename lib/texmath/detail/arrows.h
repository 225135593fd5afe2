// The arrow commands.
#pragma once

#include <string_view>

#include "lib/texmath/detail/symbols.h"

namespace texmath::detail {

const Symbol *find_arrow(std::string_view name);

} // namespace texmath::detail
