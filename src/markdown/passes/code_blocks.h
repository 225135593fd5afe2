// The last two passes of the pass chain: highlighted code and table scroll
// regions.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/event_list.h"

#include <expected>
#include <string_view>

namespace zarvo::markdown {

struct HighlightingSetup;

// Replaces every code block by one raw HTML block holding the highlighter's
// HTML for it, with the range of the block's start. A fenced block is
// highlighted as the first word of its info string; an indented block or a
// fence without one as "plain". Without a set-up the list comes back
// unchanged. An unknown language fails with FenceLanguage unless the set-up
// falls back to plain text.
std::expected<EventList, MarkdownError>
highlight_fenced_code_blocks(EventList events, const HighlightingSetup *highlighting);

// Puts every table inside a focusable scroll region labelled `message`:
//   <div class="zarvo-table-scroll" tabindex="0" role="region" aria-label="...">
//   ...
//   </div>
EventList wrap_tables_for_scrolling(EventList events, std::string_view message);

} // namespace zarvo::markdown
