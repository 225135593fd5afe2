// HTML normalisation for comparing a writer's output with the CommonMark
// specification's expected HTML, in the manner of the specification's own
// test runner: whitespace around block-level tags and runs of whitespace
// outside <pre> do not matter, attributes are sorted, character references
// are resolved, and "<br />" equals "<br>".
#pragma once

#include <string>
#include <string_view>

namespace commonmark::testing {

std::string normalize_html(std::string_view html);

} // namespace commonmark::testing
