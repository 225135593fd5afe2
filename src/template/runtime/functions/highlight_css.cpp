// highlight_css(): the stylesheet of the build's syntax highlighting.
#include "src/template/runtime/functions/highlight_css.h"

#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/conventions.h"

namespace zarvo::templates {

// The empty list of accepted names makes any keyword argument an error, and that check comes
// before the one for the stylesheet.
FunctionResult highlight_css_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                      const vexa::VmState &) {
  ZARVO_CHECK(check_template_kwargs("highlight_css", kwargs, {}));
  // Only an unset stylesheet counts as highlighting being off; one that is set but empty is
  // returned as an empty string.
  const std::optional<std::string> &stylesheet = context.inputs->highlight_stylesheet;
  if (!stylesheet) {
    return std::unexpected(vexa::make_msg_error(
        "syntax highlighting is not enabled; configure [markdown.highlighting] in "
        "zarvo.toml"));
  }
  return vexa::make_string_value(*stylesheet);
}

} // namespace zarvo::templates
