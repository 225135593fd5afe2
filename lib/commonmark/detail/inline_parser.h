// The second phase of parsing: the inline content of one paragraph, heading
// or table cell into events.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/event.h"
#include "lib/commonmark/options.h"

#include <vector>

namespace commonmark::detail {

/// Appends the inline events of `source` to `out`. Adjacent text events
/// whose source ranges touch are merged into one.
void parse_inlines(const InlineSource &source, const BlockTree &tree, const Options &options,
                   std::vector<Event> &out);

} // namespace commonmark::detail
