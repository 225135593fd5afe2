/*
 * Answers content loading from the borrowed catalogue without changing it: one method formats a
 * message, the other locates its declaration.
 */
#include "src/localization/catalog_messages.h"

#include "src/diagnostics/path_display.h"
#include "src/localization/message_lookup.h"

namespace zarvo::localization {

std::expected<std::string, localization::MessageFailure>
CatalogMessages::format_localized_message(const bcp47::Locale &locale, std::string_view id,
                                          std::optional<std::uint64_t> number) const {
  MessageArguments arguments;
  // Tests for presence and not for value, so a number of 0 is still passed as an argument.
  if (number) {
    arguments.emplace("number", decimal_from_unsigned(*number));
  }
  // The qualification is needed: inside the class, the plain name would find this member and hide
  // the free function.
  auto text = localization::format_localized_message(catalog_, locale, id, std::nullopt, arguments);
  if (!text) {
    return std::unexpected(localization::MessageFailure{std::move(text.error())});
  }
  return std::move(*text);
}

std::optional<localization::MessageDefinition>
CatalogMessages::find_definition(const bcp47::Locale &locale, std::string_view id) const {
  const auto entries = catalog_.messages.find(locale);
  if (entries == catalog_.messages.end()) {
    return std::nullopt;
  }
  const auto entry = entries->second.find(id);
  // A locale's map also lists names taken from the default locale; their provider differs, so they
  // count as not defined here.
  if (entry == entries->second.end() || provider_of(catalog_, locale, entry->second) != locale) {
    return std::nullopt;
  }
  // The lookup is not tested, because an entry provided by this locale must have a declaration
  // under it.
  const MessageOrigin &origin = *catalog_.declarations.at(locale).find(id)->second;
  return localization::MessageDefinition{
      {*origin.text, diagnostics::display_path(*origin.path), "Fluent"}, origin.span};
}

} // namespace zarvo::localization
