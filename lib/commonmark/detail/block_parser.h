// The first phase of parsing: lines into the block tree, with link reference
// definitions and footnote labels collected for the inline phase.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/options.h"

#include <string_view>

namespace commonmark::detail {

/// Containers (block quotes, lists, items, footnote definitions) nest at
/// most this deep; a deeper marker is read as paragraph text. The bound
/// keeps each line's work small whatever the input.
inline constexpr std::uint32_t max_container_depth = 128;

BlockTree parse_blocks(std::string_view source, const Options &options);

} // namespace commonmark::detail
