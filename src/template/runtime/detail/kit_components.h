// The kit's component namespace: kit components are named "<kit>.…", root
// components stay outside that namespace, every declared public component
// exists, and root templates call only the public ones.
#pragma once

#include "src/template/runtime/environment.h"
#include "src/template/sources/references.h"

#include <optional>
#include <set>
#include <string>

namespace zarvo::templates::runtime::detail {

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
