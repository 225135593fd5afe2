// Template lookup: the one rule that turns a written template name into a
// stored template.
#pragma once

#include "vexa/include/registry/registry.h"

#include <optional>
#include <string_view>

namespace vexa {

/// The stored name (the registry's own key) for `name`: the exact name, else
/// the first prefix + name that is stored, else nothing.
std::optional<std::string_view> resolve_template_name(const Vexa &registry, std::string_view name);

/// The template `name` resolves to, or null.
const Template *get_template(const Vexa &registry, std::string_view name);

/// The name and source text of the template a chunk was compiled from:
/// `current` when the names match, else the stored template of that name.
struct TemplateText {
  std::string_view name;
  std::string_view source;
};
TemplateText template_source(const Vexa &registry, const Template &current,
                             std::string_view chunk_name);

} // namespace vexa
