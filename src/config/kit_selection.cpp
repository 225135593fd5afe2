/*
 * Checks the raw kit name and version and builds the selection from them, carrying their spans
 * along. The name is checked first, so it is the one reported when both are wrong.
 */
#include "src/config/kit_selection.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/names.h"

namespace zarvo::config {

Checked<semver::VersionRequirement> parse_version_requirement(const Spanned<std::string> &text,
                                                              std::string_view label) {
  auto requirement = semver::parse_requirement(text.value);
  if (!requirement) {
    return config_failure(
        std::string(label) + " " + quoted_form::text(text.value) +
            " must be a semantic-version requirement: " + requirement.error().message,
        text.span);
  }
  // Moved out explicitly, as the requirement sits inside another expected type.
  return std::move(*requirement);
}

Checked<KitSelection> validate_kit_selection(const RawKitSelection &raw) {
  if (!is_simple_identifier(raw.name.value)) {
    return config_failure("kit name " + raw.name.value + " must be a simple identifier",
                          raw.name.span);
  }
  // The extra and source fields stay empty here.
  KitSelection kit{.name = raw.name.value, .name_span = to_span(raw.name.span)};
  // Without a version both version and version_span stay empty; a returned selection has both or
  // neither.
  if (raw.version) {
    kit.version_span = to_span(raw.version->span);
    if (auto failure = store(kit.version,
                             parse_version_requirement(*raw.version, "kit version requirement"))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return kit;
}

} // namespace zarvo::config
