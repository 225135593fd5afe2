// The renders a program asks for: a whole template by name, what it calls
// per page, and one component by name outside any template.
#pragma once

#include "vexa/include/registry/registry.h"

#include <expected>
#include <string>
#include <string_view>

namespace vexa {

/// Renders the template `name` resolves to against `context`: the base of
/// its extends chain runs first, with the requested template's blocks, and
/// autoescape follows the template's name. The output is checked to be
/// UTF-8. TemplateNotFound when the name or its chain's base is not stored.
std::expected<std::string, Error> render_template(const Vexa &registry, std::string_view name,
                                                  const Context &context);

/// Renders an engine-wide component outside any template, autoescaped, with
/// `body` (always bound, as a safe string) and implicit arguments found in
/// `context` and then the engine-wide variables. ComponentNotFound when no
/// template defines the name; a binding failure is a Msg error.
std::expected<std::string, Error> render_component(const Vexa &registry, std::string_view name,
                                                   const Context &arguments, const Context &context,
                                                   std::string_view body);

} // namespace vexa
