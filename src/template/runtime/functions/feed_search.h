// feed(name=..., locale=...) and search(name=..., locale=...): the links of
// the site's Atom feeds and JSON search indexes in a locale.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// The FeedView and SearchIndexView of a configured feed or search index.
FunctionResult feed_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                             const vexa::VmState &state);
FunctionResult search_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                               const vexa::VmState &state);

} // namespace zarvo::templates
