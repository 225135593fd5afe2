// taxonomies(locale=...) and taxonomy(name=..., locale=...): a locale's
// taxonomies with their terms, as on a taxonomy index page but without a
// current term.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// A locale's TaxonomyViews, and one of them by name.
FunctionResult taxonomies_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state);
FunctionResult taxonomy_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state);

} // namespace zarvo::templates
