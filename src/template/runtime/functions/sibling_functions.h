// siblings(id=..., locale=...), sibling_neighbors() and
// collection_neighbors(name=...): the pages around a page in its folder's
// sibling order or in a collection's order.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// A page's sibling IDs, and the pages around the current one in its
// folder's sibling order or in a collection.
FunctionResult siblings_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                 const vexa::VmState &state);
FunctionResult sibling_neighbors_function(const TemplateFunctionContext &context,
                                          vexa::Kwargs kwargs, const vexa::VmState &state);
FunctionResult collection_neighbors_function(const TemplateFunctionContext &context,
                                             vexa::Kwargs kwargs, const vexa::VmState &state);

} // namespace zarvo::templates
