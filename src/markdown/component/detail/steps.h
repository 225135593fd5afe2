// The steps of component planning, each usable on its own.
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

// The arguments of a header's argument text (after the name, trimmed),
// read as the body of a TOML inline table; `header` is the span of errors.
std::expected<ComponentArguments, MarkdownError> read_component_arguments(std::string_view text,
                                                                          SourceRange header);

} // namespace zarvo::markdown::component::detail
