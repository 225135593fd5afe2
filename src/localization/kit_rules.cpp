/*
 * Refuses message names that break the kit's namespace, in two scans that each stop at the first
 * offending declaration and return nothing when the rule holds. Both scans report through one
 * helper, which takes the text, the path and the span from the declaration's origin, so that the
 * diagnostic can point at the name itself.
 */
#include "src/localization/kit_rules.h"

#include "src/diagnostics/path_display.h"

namespace zarvo::localization::detail {
namespace {

errors::LocalizationError kit_message(std::string message, const MessageOrigin &origin,
                                      std::string help) {
  return errors::KitMessageDiagnostic{
      std::move(message),
      {*origin.text, diagnostics::display_path(*origin.path), std::nullopt},
      origin.span,
      std::move(help)};
}

} // namespace

std::optional<errors::LocalizationError> check_kit_prefix(const DeclarationMap &kit,
                                                          std::string_view prefix) {
  for (const auto &[name, origin] : kit) {
    if (!name.starts_with(prefix)) {
      return kit_message(
          "kit Fluent message or term " + name + " must begin with " + std::string(prefix), origin,
          "rename this kit interface message or term to use the manifest "
          "message_prefix");
    }
  }
  return std::nullopt;
}

std::optional<errors::LocalizationError>
check_root_overrides(const DeclarationMap &site, std::string_view prefix,
                     const std::set<std::string, std::less<>> &kit_names) {
  for (const auto &[name, origin] : site) {
    // A name without the prefix belongs to the site and passes. With the prefix "shop-", "welcome"
    // passes at once, while "shop-title" passes only when the set holds it.
    if (name.starts_with(prefix) && !kit_names.contains(name)) {
      return kit_message(
          "root Fluent message or term " + name + " does not override a kit declaration", origin,
          "use an existing prefixed kit message or term, or choose a root-owned "
          "message ID");
    }
  }
  return std::nullopt;
}

} // namespace zarvo::localization::detail
