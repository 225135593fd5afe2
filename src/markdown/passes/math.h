// TeX math of Markdown, as MathML or checked only.
#pragma once

#include "src/markdown/error.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// The MathML of one formula, display or inline; a formula the converter
// refuses fails with TexRender at `range`, carrying `mode` ("inline" or
// "display") and the converter's text.
std::expected<std::string, MarkdownError>
render_tex_to_mathml(std::string_view tex, bool display, std::string_view mode, SourceRange range);

// Parses one formula without writing MathML; fails as render_tex_to_mathml.
std::expected<void, MarkdownError> check_tex_expression(std::string_view tex, std::string_view mode,
                                                        SourceRange range);

} // namespace zarvo::markdown
