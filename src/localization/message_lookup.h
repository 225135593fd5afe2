// The one door through which the build turns a message ID into text: t()
// in templates, the configured Markdown labels and footnote markers, the
// titles of feeds and Series, and the load-time check of the configured
// messages. Every failure is one line that the caller wraps unchanged.
#pragma once

#include "src/localization/localization_catalog.h"
#include "src/localization/number/exact_decimal.h"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvo::localization {

// A number (sign none or negative) or a text.
using MessageArgument = std::variant<ExactDecimal, std::string>;
// Named arguments, ordered by the bytes of their names.
using MessageArguments = std::map<std::string, MessageArgument, std::less<>>;

// Formats the part `attribute` (the value when absent) of message `id` for
// `locale`. The locale's entry names the providing locale (the locale
// itself or the default locale) whose bundle formats it; a part that the
// entry lacks is looked up in the default locale's entry, and a part that
// the provider's bundle lacks in the default locale's bundle. Before
// formatting, DATETIME() arguments must read as dates or instants (in the
// catalogue's time zone) and every number must survive its trip through a
// double exactly, plural selectors after rounding to three fraction
// digits. IDs are compared byte for byte; a term is never formatted.
std::expected<std::string, std::string>
format_localized_message(const LocalizationCatalog &catalog, const bcp47::Locale &locale,
                         std::string_view id, std::optional<std::string_view> attribute,
                         const MessageArguments &arguments);

// The margin-footnote markers 1 to `highest_number` (none for 0): message
// `marker_id` with the one argument `number`, or the first failure.
std::expected<std::vector<std::string>, std::string>
format_message_with_number(const LocalizationCatalog &catalog, const bcp47::Locale &locale,
                           std::string_view marker_id, std::uint64_t highest_number);

} // namespace zarvo::localization
