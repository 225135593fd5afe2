// The relation commands and their negations.
#pragma once

#include <string_view>

#include "lib/texmath/detail/symbols.h"

namespace texmath::detail {

const Symbol *find_relation(std::string_view name);

/// The negated form of a relation for \not (= gives ≠), or empty when the
/// relation has no precomposed negation.
std::string_view negated_relation(std::string_view text);

} // namespace texmath::detail
