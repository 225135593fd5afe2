// Dotted paths inside values (`items.0.name`), as `sort` and `group_by`
// read their `attribute` and the program reads nested fields.
#pragma once

#include "vexa/include/value/value.h"

#include <string_view>

namespace vexa {

/// The value under `path` inside `value`, or null. Segments are split at
/// every "."; one that reads as an unsigned decimal number ("+" allowed)
/// indexes an array, any other one is a map key. A none value answers every
/// path with itself; an undefined value with nothing.
const Value *get_value_at_path(const Value &value, std::string_view path);

} // namespace vexa
