// The checks of renderer output against what its profile promised, before
// anything reaches a page, the cache or the output folder.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/renderer/output.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::renderer {

// Turns a program's output bytes into the output of `form`: embedded HTML
// must be UTF-8, embedded SVG and MathML pass the XML check and are
// rewritten by it, resources keep their bytes and get the name
// "zarvo-renderers/sha256-<hex>.<ext>". Fails with a one-line text such as
// "renderer returned empty output" or "selected renderer result cannot be
// embedded".
std::expected<RendererOutput, std::string>
check_renderer_output(const config::RendererProfile &profile, config::RendererOutputForm form,
                      std::string bytes);

} // namespace zarvo::renderer
