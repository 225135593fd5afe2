// page(id=..., locale=...) and page_exists(id=..., locale=...): another
// rendered page of the build by its ID, as a PageView, or whether there is
// one.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// Another rendered page by its ID as a PageView, and whether there is one.
FunctionResult page_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                             const vexa::VmState &state);
FunctionResult page_exists_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);

// Resolves `id` in `locale` (else the render locale `current`) against the
// build's rendered pages and left-out drafts; the second form reports the
// failure's text as a Msg error.
std::expected<site::ResolvedPageReference, site::PageLookupError>
resolve_page_reference(const TemplateFunctionContext &context, const bcp47::Locale &current,
                       std::string_view id, std::optional<std::string_view> locale);
std::expected<site::ResolvedPageReference, vexa::Error>
resolve_page_id(const TemplateFunctionContext &context, const bcp47::Locale &current,
                std::string_view id, std::optional<std::string_view> locale);

// The PageView of a resolved reference, its relative URL made with `root`.
FunctionResult page_view_value(const TemplateFunctionContext &context,
                               const site::ResolvedPageReference &reference, std::string_view root);

} // namespace zarvo::templates
