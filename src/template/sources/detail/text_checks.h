// The raw-text operations of the reference checks, over the tags that the
// scanner walks (outside comments and raw blocks).
#pragma once

#include "src/template/source_syntax/scanner.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::templates::sources::detail {

// The quoted template names of the "extends" and "include" tags, with their
// spans, in source order. A name quoted with ", ' or ` runs to the next
// same character; a tag without a quoted name holds no reference.
std::vector<NameSpan> collect_references(std::string_view text);

// The offset of the first call of __a__ in the text's tags, if any.
std::optional<std::size_t> find_reserved_call(std::string_view text);

// The text with every asset( call in its tags spelt __a__( (same length),
// or nothing when it has none.
std::optional<std::string> rewrite_asset_calls(std::string_view text);

} // namespace zarvo::templates::sources::detail
