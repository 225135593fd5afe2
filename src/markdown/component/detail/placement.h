// Where block directives may stand: at the top level of the document, on a
// line of their own. Directive-like lines are found on the raw lines first
// (after list and quote markers), then located in the parse.
#pragma once

#include "src/markdown/component/plan.h"

#include <expected>
#include <string_view>

namespace zarvo::markdown::component::detail {

// Fails with DirectiveInContainer at the first block directive line (a
// picture, renderer request or component opening line) that stands inside
// a list item, a block quote or the continuation of a paragraph, as the
// text's plain parse `plain_events` places it.
std::expected<void, MarkdownError> check_directive_placement(std::string_view text,
                                                             const EventList &plain_events);

} // namespace zarvo::markdown::component::detail
