// Test support: a temporary site with Fluent files, and the catalogue
// built from it.
#pragma once

#include "src/errors/site_error.h"
#include "src/files/testing/test_tree.h"
#include "src/localization/localization_catalog.h"
#include "src/localization/message_lookup.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarvo::localization::testing {

bcp47::Locale locale(std::string language, std::optional<std::string> region = {});

// The locales that most catalogue tests name.
inline const bcp47::Locale en = locale("en");
inline const bcp47::Locale de = locale("de");

// The text of message `id` (or its `attribute`) in `where`, or "error: " and
// the failure.
std::string format(const LocalizationCatalog &catalog, const bcp47::Locale &where,
                   std::string_view id, const MessageArguments &arguments = {},
                   std::optional<std::string_view> attribute = std::nullopt);

class CatalogSite {
public:
  // A site configured with `locales`, the first being the default.
  explicit CatalogSite(std::vector<bcp47::Locale> locales = {locale("en")});

  // Writes a Fluent file below the site root (for example
  // "locales/en/main.ftl").
  void file(std::string_view relative, std::string_view text) { tree_.file(relative, text); }
  // Selects a kit with locales below kits/shop/locales and this prefix.
  void select_kit(std::string prefix) { kit_ = KitMessages{tree_ / "kits/shop/locales", prefix}; }
  void time_zone(std::string_view name) { zone_ = config::find_time_zone(name); }

  std::expected<LocalizationCatalog, errors::LocalizationError> build() const;
  // The built catalogue; fails the test when the build fails.
  LocalizationCatalog catalog() const;
  // The build's failure message, with the site root written as $SITE;
  // "built" when it succeeds.
  std::string failure() const;

  files::testing::TempTree &tree() { return tree_; }

private:
  files::testing::TempTree tree_;
  std::vector<bcp47::Locale> locales_;
  std::optional<KitMessages> kit_;
  std::optional<config::SiteTimeZone> zone_;
};

} // namespace zarvo::localization::testing
