// Component arguments: "key = value" pairs separated by white space, read
// by turning them into the body of a TOML inline table.
#pragma once

#include "src/markdown/component/plan.h"

#include <expected>
#include <string_view>

namespace zarvo::markdown::component::detail {

// The arguments of a header's argument text (after the name, trimmed),
// read as the body of a TOML inline table; `header` is the span of errors.
std::expected<ComponentArguments, MarkdownError> read_component_arguments(std::string_view text,
                                                                          SourceRange header);

} // namespace zarvo::markdown::component::detail
