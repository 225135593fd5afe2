/*
 * Decides which names a `required` list may hold and splits dotted `extra` names into segments.
 * Reading tests each name against the fixed names of its flavour and then as an `extra` path, and
 * gives up at the first refusal. The same splitter serves has_metadata_field, so a requirement and
 * its later lookup cut a name alike.
 */
#include "src/site/metadata/requirements.h"

#include "src/config/failure.h"
#include "src/config/names.h"

#include <algorithm>
#include <array>

namespace zarvo::site {
namespace {

constexpr std::string_view extra_prefix = "extra.";

bool is_accepted(std::string_view name, RequirementFlavour flavour) {
  static constexpr std::array<std::string_view, 3> shared{"title", "description", "summary"};
  static constexpr std::array<std::string_view, 3> page_only{"authors", "published", "updated"};
  if (std::ranges::find(shared, name) != shared.end()) {
    return true;
  }
  // In the directory flavour these names fall through to the path test, which refuses them for
  // lack of the "extra." prefix.
  if (flavour == RequirementFlavour::page &&
      std::ranges::find(page_only, name) != page_only.end()) {
    return true;
  }
  const auto path = extra_path(name);
  // An empty segment, as in "extra.a..b", fails the identifier test here, not in the splitter.
  return path && std::ranges::all_of(*path, config::is_simple_identifier);
}

std::string refusal(RequirementFlavour flavour) {
  return flavour == RequirementFlavour::page
             ? "page metadata requirement must name `title`, `description`, `summary`, "
               "`authors`, `published`, `updated`, or `extra.<name>`"
             : "directory metadata requirement must name `title`, `description`, `summary`, or "
               "`extra.<name>`";
}

} // namespace

std::optional<std::vector<std::string_view>> extra_path(std::string_view name) {
  if (name.size() <= extra_prefix.size() || !name.starts_with(extra_prefix)) {
    return std::nullopt;
  }
  // The pieces are views into `name`, so its characters must outlive the result.
  std::vector<std::string_view> pieces;
  std::string_view rest = name.substr(extra_prefix.size());
  while (true) {
    const std::size_t dot = rest.find('.');
    // For "extra.hero.image" the first dot in "hero.image" is at 4, giving "hero"; five bytes are
    // then dropped, and "image", without a dot, is taken whole.
    pieces.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) {
      return pieces;
    }
    rest.remove_prefix(dot + 1);
  }
}

std::expected<std::vector<MetadataRequirement>, errors::SiteError>
read_metadata_requirements(std::span<const config::Spanned<std::string>> names,
                           const DefinitionText &file, RequirementFlavour flavour) {
  std::vector<MetadataRequirement> requirements;
  requirements.reserve(names.size());
  for (const config::Spanned<std::string> &name : names) {
    if (!is_accepted(name.value, flavour)) {
      return std::unexpected(invalid_setting(file, name.span, refusal(flavour)));
    }
    requirements.push_back({name.value, config::to_span(name.span)});
  }
  return requirements;
}

} // namespace zarvo::site
