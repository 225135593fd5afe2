// The steps of the engine set-up.
#pragma once

#include "src/template/runtime/environment.h"
#include "src/template/sources/references.h"

#include <optional>

namespace zarvo::templates::runtime::detail {

// Registers the site functions and filters, each with its own copy of the
// context.
void register_site_callables(vexa::Vexa &engine, const TemplateFunctionContext &context,
                             const MarkdownRenderInputs &markdown_inputs);

// The kit's component namespace rules over the compiled set of templates:
// kit components inside the namespace, root components outside it, every
// declared public component defined, no private kit component called by a
// root template. The first violation, if any.
std::optional<errors::TemplateError> check_kit_components(const CheckedTemplateSources &checked,
                                                          const KitTemplates &kit);

// The components that root templates and Markdown may call.
std::set<std::string, std::less<>> root_callable_components(const CheckedTemplateSources &checked,
                                                            const KitTemplates *kit);

} // namespace zarvo::templates::runtime::detail
