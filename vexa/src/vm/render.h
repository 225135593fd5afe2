// A whole render of one template by name: what the program calls per page.
#pragma once

#include "vexa/src/vm/state.h"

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

} // namespace vexa
