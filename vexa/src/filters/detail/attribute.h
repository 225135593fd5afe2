// The `attribute` of one element of `sort` and `group_by`.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/src/filters/path.h"

#include <expected>
#include <span>
#include <string>

namespace vexa::filters::detail {

/// The value under `attribute` in element `index`; the Msg "Value at index
/// {index} (a {kind}) does not have an attribute at path: {attribute}" when
/// the path finds nothing.
inline std::expected<const Value *, Error>
attribute_of(std::span<const Value> items, std::size_t index, std::string_view attribute) {
  if (const Value *found = get_value_at_path(items[index], attribute))
    return found;
  return std::unexpected(make_msg_error(
      "Value at index " + std::to_string(index) + " (a " + std::string(kind_name(items[index])) +
      ") does not have an attribute at path: " + std::string(attribute)));
}

} // namespace vexa::filters::detail
