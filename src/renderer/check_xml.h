// The XML check of SVG and MathML renderer output, with the class that a
// request may add to an SVG document element.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::renderer {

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
