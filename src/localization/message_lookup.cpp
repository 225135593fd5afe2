/*
 * Formats one message, or one of its attributes, for a locale and returns the text or an error
 * text. The catalogue's entry leads to what was recorded about the part, which decides how the
 * arguments are checked and converted before a Fluent bundle sees them. A part that the locale
 * lacks is looked for again in the default locale. The function for numbered markers takes the
 * same path once per number.
 */
#include "src/localization/message_lookup.h"

#include "src/localization/temporal/date_value.h"

#include <charconv>
#include <cmath>

namespace zarvo::localization {
namespace {

using Failure = std::unexpected<std::string>;

std::string undefined(std::string_view id, const bcp47::Locale &locale) {
  return "message " + std::string(id) + " is not defined for locale " + bcp47::to_string(locale);
}

// Null means either that the locale is not in the catalogue or that it has no such name; the
// callers report both in the same way.
const CatalogEntry *find_entry(const LocalizationCatalog &catalog, const bcp47::Locale &locale,
                               std::string_view id) {
  const auto in_locale = catalog.messages.find(locale);
  if (in_locale == catalog.messages.end()) {
    return nullptr;
  }
  const auto found = in_locale->second.find(id);
  return found == in_locale->second.end() ? nullptr : &found->second;
}

// The part's check, or null when the message has no such part.
const PartCheck *find_check(const MessageUsage &usage, std::optional<std::string_view> attribute) {
  if (!attribute) {
    return usage.value ? &*usage.value : nullptr;
  }
  const auto found = usage.attributes.find(*attribute);
  return found == usage.attributes.end() ? nullptr : &found->second;
}

// Every DATETIME() argument must read as the kinds of date its message
// shows; a missing one is left to the formatter to report.
std::optional<std::string> check_datetime_arguments(const LocalizationCatalog &catalog,
                                                    const PartUsage &usage,
                                                    const MessageArguments &arguments) {
  const config::SiteTimeZone *zone = catalog.time_zone ? &*catalog.time_zone : nullptr;
  for (const auto &[name, kinds] : usage.datetime_arguments) {
    const auto found = arguments.find(name);
    if (found == arguments.end()) {
      continue;
    }
    // A number is refused here, before the formatter could take it for a date.
    const auto *text = std::get_if<std::string>(&found->second);
    if (text == nullptr) {
      return "DATETIME() argument " + name +
             " must be an RFC 3339 instant or ISO calendar date string";
    }
    // One argument may be shown in several ways within a message, so its text has to satisfy each
    // of them.
    for (const DateTimeKind &kind : kinds) {
      // The values read are dropped: this only checks them.
      std::optional<std::string> reason;
      if (std::holds_alternative<DateOnly>(kind)) {
        if (auto date = parse_date_value(zone, *text); !date) {
          reason = std::move(date.error());
        }
      } else if (auto time = parse_time_value(zone, *text); !time) {
        reason = std::move(time.error());
      }
      if (reason) {
        return "DATETIME() argument " + name + ": " + *reason;
      }
    }
  }
  return std::nullopt;
}

// The double that carries `decimal` into Fluent, when it carries it
// exactly; a plural selector is first rounded to three fraction digits, as
// the plural rules will see it.
std::optional<double> fluent_number(ExactDecimal decimal, bool plural_selector) {
  if (plural_selector) {
    // Rounds to thousandths, with ties going to the even digit: 0.0625 becomes 0.062. The
    // exactness test below then compares against the rounded number and not the one passed in.
    round_half_even(decimal, -3);
    decimal.lower = std::min(decimal.last_position(), 0);
  }
  const std::string plain = plain_text(decimal);
  double value = 0;
  // `from_chars` accepts a minus but not a plus, so a leading plus is stepped over.
  const char *begin = plain.data() + (plain.starts_with('+') ? 1 : 0);
  std::from_chars(begin, plain.data() + plain.size(), value);
  // Reading the double back shows whether anything was lost: 9007199254740993 becomes
  // 9007199254740992 and is refused. A number outside the range of a double leaves `value` at 0,
  // which differs from it as well. An explicit plus sign is refused because a double cannot carry
  // one.
  const auto back = decimal_from_float(value);
  if (!std::isfinite(value) || !back || decimal.sign == DecimalSign::positive || *back != decimal) {
    return std::nullopt;
  }
  return value;
}

std::expected<fluent::Arguments, std::string> fluent_arguments(const PartUsage &usage,
                                                               const MessageArguments &arguments) {
  fluent::Arguments converted;
  for (const auto &[name, argument] : arguments) {
    // Text goes through unchanged, dates included; `check_datetime_arguments` has already read
    // those.
    if (const auto *text = std::get_if<std::string>(&argument)) {
      converted.emplace(name, fluent::Value(*text));
      continue;
    }
    const auto value =
        fluent_number(std::get<ExactDecimal>(argument), usage.plural_selectors.contains(name));
    if (!value) {
      return Failure(NumberFormatError(NumberFormatError::Kind::PluralPrecision).text());
    }
    converted.emplace(name, fluent::Value(*value));
  }
  return converted;
}

// One part formatted by the bundle of `locale`: its text, the formatter's
// errors joined by "; ", or nothing when the bundle lacks the part.
std::optional<std::expected<std::string, std::string>>
format_fluent_pattern(const LocalizationCatalog &catalog, const bcp47::Locale &locale,
                      std::string_view id, std::optional<std::string_view> attribute,
                      const fluent::Arguments &arguments) {
  // Every configured locale has a bundle; a gap is a broken invariant.
  const fluent::Bundle &bundle = catalog.bundles.at(locale);
  const fluent::Message *message = bundle.find_message(id);
  if (message == nullptr) {
    return std::nullopt;
  }
  // The pattern is null when the message exists without the part asked for, for example when it
  // has attributes but no value.
  const fluent::Pattern *pattern = attribute
                                       ? fluent::find_attribute(message->attributes, *attribute)
                                       : (message->value ? &*message->value : nullptr);
  if (pattern == nullptr) {
    return std::nullopt;
  }
  std::vector<fluent::ResolverError> errors;
  std::string text = bundle.format_pattern(*pattern, &arguments, errors);
  // A single error discards the text, even if the rest of the pattern was formatted.
  if (errors.empty()) {
    return text;
  }
  std::string joined;
  for (const fluent::ResolverError &error : errors) {
    joined += (joined.empty() ? "" : "; ") + error.message();
  }
  return Failure(std::move(joined));
}

} // namespace

std::expected<std::string, std::string>
format_localized_message(const LocalizationCatalog &catalog, const bcp47::Locale &locale,
                         std::string_view id, std::optional<std::string_view> attribute,
                         const MessageArguments &arguments) {
  const bcp47::Locale &fallback = catalog.default_locale;
  const bcp47::Locale *found_in = &locale;
  // A locale's table also holds the names of the default locale, so no entry here means that
  // neither declares the message.
  const CatalogEntry *entry = find_entry(catalog, locale, id);
  if (entry == nullptr) {
    return Failure(undefined(id, locale));
  }
  const PartCheck *check = find_check(*entry->usage, attribute);
  // The locale may declare the message without this part: if de gives "menu" only a value, its
  // ".label" is taken from en. `found_in` moves along with `entry`, because the provider is worked
  // out from the two together.
  if (check == nullptr && locale != fallback) {
    found_in = &fallback;
    entry = find_entry(catalog, fallback, id);
    if (entry == nullptr) {
      return Failure(undefined(id, locale));
    }
    check = find_check(*entry->usage, attribute);
  }
  if (check != nullptr) {
    // A part that failed its analysis reports that failure only now, when it is asked for, and
    // does not reach the formatter.
    if (const auto *failure = std::get_if<PartFailure>(check)) {
      return Failure(failure->text);
    }
  }
  // Static, because `usage` below is a reference to it. With no recorded usage, no argument is
  // checked as a date or rounded for plurals.
  static const PartUsage no_usage;
  const PartUsage &usage = check != nullptr ? std::get<PartUsage>(*check) : no_usage;
  // Dates are checked before numbers are converted, so a bad date is the error reported when both
  // are wrong.
  if (auto refused = check_datetime_arguments(catalog, usage, arguments)) {
    return Failure(std::move(*refused));
  }
  const auto converted = fluent_arguments(usage, arguments);
  if (!converted) {
    return Failure(converted.error());
  }
  // This can be the default locale even when the entry was found under `locale`, as for a message
  // that de does not declare itself.
  const bcp47::Locale &provider = provider_of(catalog, *found_in, *entry);
  if (auto formatted = format_fluent_pattern(catalog, provider, id, attribute, *converted)) {
    return std::move(*formatted);
  }
  // The default locale's bundle has just been tried, so a second attempt would find nothing new.
  if (provider == fallback) {
    return Failure(undefined(id, locale));
  }
  if (auto formatted = format_fluent_pattern(catalog, fallback, id, attribute, *converted)) {
    return std::move(*formatted);
  }
  return Failure(undefined(id, locale) + " or fallback locale " + bcp47::to_string(fallback));
}

std::expected<std::vector<std::string>, std::string>
format_message_with_number(const LocalizationCatalog &catalog, const bcp47::Locale &locale,
                           std::string_view marker_id, std::uint64_t highest_number) {
  std::vector<std::string> markers;
  // Numbers start at 1, so a highest number of 0 gives an empty list.
  for (std::uint64_t number = 1; number <= highest_number; ++number) {
    auto marker = format_localized_message(catalog, locale, marker_id, std::nullopt,
                                           {{"number", decimal_from_unsigned(number)}});
    // One failure ends the whole list, and the markers made so far are dropped.
    if (!marker) {
      return Failure(std::move(marker.error()));
    }
    markers.push_back(std::move(*marker));
  }
  return markers;
}

} // namespace zarvo::localization
