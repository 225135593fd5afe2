// series(id=..., locale=...) and series_has_members(id=..., locale=...):
// one Series of a locale, the locale's Series index, and whether a
// configured Series has members in a locale.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// One Series or a locale's Series index as a SeriesView, and whether a
// configured Series has members in a locale.
FunctionResult series_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                               const vexa::VmState &state);
FunctionResult series_has_members_function(const TemplateFunctionContext &context,
                                           vexa::Kwargs kwargs, const vexa::VmState &state);

} // namespace zarvo::templates
