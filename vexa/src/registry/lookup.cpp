/*
 * Turns names written in templates into stored templates. A name is tried as it stands and then
 * behind each prefix in order; get_template builds on that, while template_source expects a name
 * that is already stored.
 */
#include "vexa/include/registry/lookup.h"

#include <cassert>

namespace vexa {

std::optional<std::string_view> resolve_template_name(const Vexa &registry, std::string_view name) {
  if (registry.templates.empty())
    return std::nullopt;
  // The view returned points at the map's own key, not at the caller's name or the local
  // candidate, so it lasts only as long as that entry.
  if (auto found = registry.templates.find(name); found != registry.templates.end())
    return std::string_view(found->first);
  for (const std::string &prefix : registry.template_prefixes) {
    const std::string candidate = prefix + std::string(name);
    if (auto found = registry.templates.find(candidate); found != registry.templates.end())
      return std::string_view(found->first);
  }
  return std::nullopt;
}

const Template *get_template(const Vexa &registry, std::string_view name) {
  const auto resolved = resolve_template_name(registry, name);
  if (!resolved)
    return nullptr;
  return &registry.templates.find(*resolved)->second;
}

TemplateText template_source(const Vexa &registry, const Template &current,
                             std::string_view chunk_name) {
  if (chunk_name == current.name)
    return {current.name, current.source};
  const auto found = registry.templates.find(chunk_name);
  // With NDEBUG the assert vanishes, and the branch below then answers with an empty source.
  assert(found != registry.templates.end() && "a chunk names a stored template");
  if (found == registry.templates.end())
    return {chunk_name, {}};
  return {found->second.name, found->second.source};
}

} // namespace vexa
