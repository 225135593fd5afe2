// From the block tree to the event list: block events in document order,
// with the inline events of each paragraph, heading and table cell.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/event.h"
#include "lib/commonmark/options.h"

#include <string_view>
#include <vector>

namespace commonmark::detail {

std::vector<Event> emit_events(std::string_view source, const BlockTree &tree,
                               const Options &options);

} // namespace commonmark::detail
