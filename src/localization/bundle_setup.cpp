/*
 * Builds the Fluent bundle of one locale and supplies the callbacks it formats with. A number
 * passes through decimal_from_float and options_of to format_decimal; a DATETIME call has its two
 * style options read and then goes to one of three temporal formatters. Problems during setup come
 * back as errors, whereas problems while formatting become an empty optional or an empty Fluent
 * value. The bundle is made first and the parsed files are added to it afterwards.
 */
#include "src/localization/bundle_setup.h"

#include "src/localization/number/format_decimal.h"
#include "src/localization/temporal/datetime_format.h"

#include "lib/fluent/builtins.h"

namespace zarvo::localization {
namespace {

using Error = errors::LocalizationError;

// Neither a text nor a position is known here, so the source is empty and the span has zero
// length.
Error locale_refused(const bcp47::Locale &locale, const std::string &reason,
                     const std::filesystem::path &locales_dir) {
  return errors::FluentDiagnostic{locales_dir,
                                  "configured locale " + bcp47::to_string(locale) +
                                      " is not a Fluent locale: " + reason,
                                  {"", "zarvo.toml", std::nullopt},
                                  {0, 0}};
}

// The fraction digits of a Fluent number, when every value fits the rule.
std::optional<NumberFormatOptions> options_of(const fluent::NumberOptions &options) {
  // The cast drops the high bits, so it may run only after the loop below has bounded the values:
  // 65537 would otherwise turn into 1 and be accepted.
  const auto narrow = [](std::optional<std::uint32_t> digits) -> std::optional<std::uint16_t> {
    return digits ? std::optional(static_cast<std::uint16_t>(*digits)) : std::nullopt;
  };
  for (const auto &digits : {options.minimum_fraction_digits, options.maximum_fraction_digits}) {
    if (digits && *digits > max_fraction_digits) {
      return std::nullopt;
    }
  }
  // The loop tests each value alone; how the two relate is checked here. A minimum of 4 without a
  // maximum is refused, because an absent maximum counts as 3.
  const auto checked =
      check_number_options(options.use_grouping, narrow(options.minimum_fraction_digits),
                           narrow(options.maximum_fraction_digits));
  return checked ? std::optional(*checked) : std::nullopt;
}

} // namespace

std::expected<fluent::Bundle, errors::LocalizationError>
make_locale_bundle(const bcp47::Locale &locale,
                   const std::optional<config::SiteTimeZone> &time_zone,
                   const std::filesystem::path &locales_dir) {
  auto created = fluent::Bundle::create(locale);
  if (!created) {
    return std::unexpected(locale_refused(locale, created.error().message, locales_dir));
  }
  fluent::Bundle bundle = std::move(*created);
  // The locale arrives by reference, so the pointer handed on is never null from this path.
  bundle.set_number_formatter([](const fluent::Number &number, const bcp47::Locale &of) {
    return format_fluent_number(number, &of);
  });
  auto registered = bundle.add_function("NUMBER", fluent::number_function);
  if (registered) {
    // Captured by value because the bundle is returned and keeps the function after this call's
    // reference parameters may be gone.
    registered = bundle.add_function(
        "DATETIME", [time_zone, locale](std::span<const fluent::Value> positional,
                                        const fluent::Arguments &named) {
          return fluent_datetime_function(time_zone, locale, positional, named);
        });
  }
  // DATETIME is added only when NUMBER succeeded, so this one check reports whichever registration
  // failed first.
  if (!registered) {
    return std::unexpected(Error::FluentSetup{registered.error().message()});
  }
  return bundle;
}

void add_locale_resources(fluent::Bundle &bundle, const std::vector<LocaleFile> &files) {
  for (const LocaleFile &file : files) {
    bundle.add_resource(file.resource);
  }
}

std::optional<std::string> format_fluent_number(const fluent::Number &number,
                                                const bcp47::Locale *locale) {
  if (locale == nullptr) {
    return std::nullopt;
  }
  const auto decimal = decimal_from_float(number.value);
  const auto options = options_of(number.options);
  if (!decimal || !options) {
    return std::nullopt;
  }
  auto text = format_decimal(*locale, *decimal, *options);
  return text ? std::optional(std::move(*text)) : std::nullopt;
}

std::expected<std::optional<FormatStyle>, std::string>
read_datetime_style_option(const fluent::Arguments &named, std::string_view name) {
  const auto found = named.find(name);
  if (found == named.end()) {
    // An absent option is a success holding an empty optional, which callers must tell apart from
    // the failures below.
    return std::nullopt;
  }
  const std::string *text = found->second.text();
  if (text == nullptr) {
    return std::unexpected("DATETIME() option " + std::string(name) + " must be a style string");
  }
  auto style = parse_format_style(*text, name);
  if (!style) {
    return std::unexpected(std::move(style.error()));
  }
  return *style;
}

fluent::Value fluent_datetime_function(const std::optional<config::SiteTimeZone> &time_zone,
                                       const bcp47::Locale &locale,
                                       std::span<const fluent::Value> positional,
                                       const fluent::Arguments &named) {
  // Requires exactly one positional argument and takes it only if it is a string; otherwise the
  // pointer stays null and is refused below.
  const std::string *value = positional.size() == 1 ? positional.front().text() : nullptr;
  const auto date_style = read_datetime_style_option(named, "dateStyle");
  const auto time_style = read_datetime_style_option(named, "timeStyle");
  // The order matters: !date_style asks whether reading failed, and only after that may
  // *date_style be read to ask whether the option was given. A call with neither style is refused
  // too.
  if (value == nullptr || !date_style || !time_style || (!*date_style && !*time_style)) {
    return {};
  }
  const config::SiteTimeZone *zone = time_zone ? &*time_zone : nullptr;
  std::expected<std::string, std::string> text;
  // At least one style is present by now, so the last branch is reached only with a time style
  // alone.
  if (*date_style && *time_style) {
    text = format_localized_datetime(locale, zone, *value, **date_style, **time_style);
  } else if (*date_style) {
    text = format_localized_date(locale, zone, *value, **date_style);
  } else {
    text = format_localized_time(locale, zone, *value, **time_style);
  }
  return text ? fluent::Value(std::move(*text)) : fluent::Value();
}

} // namespace zarvo::localization
