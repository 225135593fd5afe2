// highlight_css(): the stylesheet of the build's syntax highlighting.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// The syntax-highlighting stylesheet of the build.
FunctionResult highlight_css_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                      const vexa::VmState &state);

} // namespace zarvo::templates
