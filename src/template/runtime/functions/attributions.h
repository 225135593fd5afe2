// attributions(): one row per licensed published artifact, copied assets
// first, then renderer resources with the requests that produced them.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// The licensed published artifacts of the site with their licensing.
FunctionResult attributions_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                     const vexa::VmState &state);

} // namespace zarvo::templates
