/*
 * Builds a catalogue from the files of a temporary site and turns the outcome into values that
 * tests can compare. Both catalog() and failure() go through build(), which works from the tree
 * and settings as they stand at that call.
 */
#include "src/localization/testing/catalog_site.h"

#include <gtest/gtest.h>

namespace zarvo::localization::testing {

bcp47::Locale locale(std::string language, std::optional<std::string> region) {
  return {std::move(language), std::nullopt, std::move(region), {}};
}

CatalogSite::CatalogSite(std::vector<bcp47::Locale> locales) : locales_(std::move(locales)) {}

// The list of locales must not be empty, as its first entry is the default.
std::expected<LocalizationCatalog, errors::LocalizationError> CatalogSite::build() const {
  return build_localization_catalog(tree_ / "locales", kit_ ? &*kit_ : nullptr, locales_,
                                    locales_.front(), zone_, tree_.root());
}

LocalizationCatalog CatalogSite::catalog() const {
  auto built = build();
  if (!built) {
    // ADD_FAILURE records the failure but lets the test run on, so an empty catalogue is returned.
    // The message comes from a second build.
    ADD_FAILURE() << "the catalogue did not build: " << failure();
    return {};
  }
  return std::move(*built);
}

std::string CatalogSite::failure() const {
  auto built = build();
  if (built) {
    return "built";
  }
  std::string message = errors::SiteError(std::move(built.error())).message();
  const std::string root = tree_.root().native();
  // The root is replaced wherever it occurs, so expected messages need not know the temporary
  // directory.
  for (std::size_t at; (at = message.find(root)) != std::string::npos;) {
    message.replace(at, root.size(), "$SITE");
  }
  return message;
}

std::string format(const LocalizationCatalog &catalog, const bcp47::Locale &where,
                   std::string_view id, const MessageArguments &arguments,
                   std::optional<std::string_view> attribute) {
  auto text = format_localized_message(catalog, where, id, attribute, arguments);
  return text ? *text : "error: " + text.error();
}

} // namespace zarvo::localization::testing
