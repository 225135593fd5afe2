// t(id=..., attribute=..., name=value...): a Fluent message for the render
// locale, every keyword but id and attribute a Fluent argument.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// A Fluent message of the render locale, falling back to the default locale.
FunctionResult t_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                          const vexa::VmState &state);

} // namespace zarvo::templates
