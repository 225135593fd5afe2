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

// Checks that `bytes` hold exactly one document element named `element`
// (compared as written), drops XML and document type declarations and the
// white space before the document element, adds `class_text` to the
// document element's class attribute when given, and writes everything
// else back as read. `label` ("SVG" or "MathML") names the kind in the
// failures, such as "renderer returned malformed SVG: <reader error>".
std::expected<std::string, std::string>
check_xml_renderer_output(std::string_view bytes, std::string_view element, std::string_view label,
                          std::optional<std::string_view> class_text);

} // namespace zarvo::renderer
