// What becomes of a leaf block when it closes: a paragraph gives up its
// leading link reference definitions; an indented code block its trailing
// blank lines.
#pragma once

#include "lib/commonmark/detail/block_tree.h"

#include <map>
#include <string>
#include <string_view>

namespace commonmark::detail {

/// Moves the link reference definitions at the start of `paragraph` into
/// the tree's references (the first definition of a label wins) and drops
/// their lines. A paragraph left empty becomes NodeKind::definitions. Gives
/// whether any content remains.
bool extract_definitions(std::string_view source, BlockTree &tree, Node &paragraph);

/// Drops the blank lines at the end of an indented code block.
void trim_trailing_blank_lines(std::string_view source, const BlockTree &tree, Node &code);

} // namespace commonmark::detail
