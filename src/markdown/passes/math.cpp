/*
 * Hands TeX formulas to the texmath library, either to get MathML or only to learn whether they
 * parse, and turns a refusal into a TexRender error.
 */
#include "src/markdown/passes/math.h"

#include "lib/texmath/texmath.h"

namespace zarvo::markdown {
namespace {

// Copies the formula and the mode, since the error can outlive the views it was made from.
MarkdownError tex_error(std::string_view tex, std::string_view mode, SourceRange range,
                        const texmath::ParseError &error) {
  return TexRender{range, std::string(mode), std::string(tex), error.text()};
}

} // namespace

std::expected<std::string, MarkdownError>
render_tex_to_mathml(std::string_view tex, bool display, std::string_view mode, SourceRange range) {
  texmath::WriteOptions options;
  options.display = display ? texmath::Display::block : texmath::Display::inline_math;
  auto mathml = texmath::tex_to_mathml(tex, options);
  if (!mathml) {
    return std::unexpected(tex_error(tex, mode, range, mathml.error()));
  }
  return std::move(*mathml);
}

// The parsed formula is dropped; only success or the parser's error comes out.
std::expected<void, MarkdownError> check_tex_expression(std::string_view tex, std::string_view mode,
                                                        SourceRange range) {
  if (auto formula = texmath::parse(tex); !formula) {
    return std::unexpected(tex_error(tex, mode, range, formula.error()));
  }
  return {};
}

} // namespace zarvo::markdown
