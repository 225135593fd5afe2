// The result step of a renderer profile's validation: which resource and
// SVG output options each result kind needs or forbids.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_renderers.h"
#include "src/config/renderer/profile.h"

#include <string_view>

namespace zarvo::config::detail {

// Not empty, and only ASCII letters and digits: the rule for extensions.
bool is_ascii_alphanumeric(std::string_view text);

// The result by `result`, checking the resource and SVG output options.
Checked<config::RendererResult> validate_renderer_result(std::string_view name,
                                                         const RawProfile &raw);

} // namespace zarvo::config::detail
