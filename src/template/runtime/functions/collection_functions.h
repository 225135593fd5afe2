// collections(locale=...), collection(name=..., locale=...) and
// pagination_links(): a locale's collections with their members, and the
// links to every page of the paginated listing being rendered.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// A locale's CollectionViews, one of them by name, and the links to every
// page of the listing being rendered.
FunctionResult collections_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);
FunctionResult collection_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                   const vexa::VmState &state);
FunctionResult pagination_links_function(const TemplateFunctionContext &context,
                                         vexa::Kwargs kwargs, const vexa::VmState &state);

// The collection names of a locale (null: none) in byte order.
std::vector<std::string> locale_collection_names(const site::LocaleCollections *collections);

} // namespace zarvo::templates
