// The localization catalogue as content loading asks for it: the
// configured Markdown messages formatted for a locale, and where a locale
// defines a message.
#pragma once

#include "src/localization/localization_catalog.h"
#include "src/localization/message_catalog.h"

namespace zarvo::localization {

class CatalogMessages final : public localization::MessageCatalog {
public:
  // Borrows the catalogue, which must outlive this view.
  explicit CatalogMessages(const LocalizationCatalog &catalog) : catalog_(catalog) {}

  // format_localized_message without an attribute, with the one argument
  // `number` when given.
  std::expected<std::string, localization::MessageFailure>
  format_localized_message(const bcp47::Locale &locale, std::string_view id,
                           std::optional<std::uint64_t> number) const override;

  // The declaration of `id` in the locale's own files (not one it falls
  // back to), shown as its Fluent file.
  std::optional<localization::MessageDefinition>
  find_definition(const bcp47::Locale &locale, std::string_view id) const override;

private:
  const LocalizationCatalog &catalog_;
};

} // namespace zarvo::localization
