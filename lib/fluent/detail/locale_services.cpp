/*
 * Formats numbers and picks plural categories for one locale through ICU. Both paths turn a
 * number's options into fraction digits and a cached formatter, so that the category fits the
 * number as it is displayed. When no formatter can be had, format returns nothing and
 * plural_category judges the bare value. plain_number uses no locale and writes the digits itself.
 */
#include "lib/fluent/detail/locale_services.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace fluent::detail {

namespace {

namespace number = icu::number;

// ICU refuses more fraction digits than this.
constexpr std::uint32_t kMaxIcuFractionDigits = 999;

struct FractionDigits {
  std::uint32_t minimum = 0;
  std::uint32_t maximum = 3;
};

// Without a maximum, 3 is used, or the minimum if that is larger: a minimum of 5 alone gives 5 to
// 5. A maximum below the minimum is raised to it, so 4 and 2 give 4 to 4.
FractionDigits fraction_digits(const NumberOptions &options) {
  FractionDigits digits;
  digits.minimum = options.minimum_fraction_digits.value_or(0);
  digits.maximum =
      options.maximum_fraction_digits.value_or(std::max<std::uint32_t>(digits.minimum, 3));
  digits.maximum = std::max(digits.maximum, digits.minimum);
  return digits;
}

std::unique_ptr<icu::PluralRules> make_plural_rules(const icu::Locale &locale) {
  UErrorCode status = U_ZERO_ERROR;
  // Owned before the status is looked at, so rules that come back along with a failure are still
  // freed.
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(locale, UPLURAL_TYPE_CARDINAL, status));
  return U_SUCCESS(status) ? std::move(rules) : nullptr;
}

std::string to_utf8(const icu::UnicodeString &text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

} // namespace

struct LocaleServices::Impl {
  using Key = std::tuple<std::uint32_t, std::uint32_t, bool>;

  icu::Locale locale;
  std::unique_ptr<icu::PluralRules> rules;
  // Mutable because the const method `formatter` fills the cache. The mutex guards `formatters`
  // alone; the other fields are set in the constructor and only read afterwards.
  mutable std::mutex mutex;
  mutable std::map<Key, number::LocalizedNumberFormatter> formatters;

  /// The formatter for the options, or null when ICU cannot honour them.
  /// Map nodes never move, so the formatter outlives the lock.
  const number::LocalizedNumberFormatter *formatter(const NumberOptions &options) const {
    const FractionDigits digits = fraction_digits(options);
    // Testing the maximum is enough, since the minimum never exceeds it, and it keeps the casts to
    // int32_t below in range.
    if (digits.maximum > kMaxIcuFractionDigits)
      return nullptr;
    // Keyed by the digits after defaults are filled in, so unset options and an explicit 0 to 3
    // share one formatter.
    const Key key{digits.minimum, digits.maximum, options.use_grouping};
    const std::lock_guard lock(mutex);
    auto found = formatters.find(key);
    if (found == formatters.end()) {
      auto made =
          number::NumberFormatter::withLocale(locale)
              .precision(number::Precision::minMaxFraction(static_cast<int32_t>(digits.minimum),
                                                           static_cast<int32_t>(digits.maximum)))
              .roundingMode(UNUM_ROUND_HALFEVEN)
              .grouping(options.use_grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
      found = formatters.emplace(key, std::move(made)).first;
    }
    return &found->second;
  }
};

LocaleServices::LocaleServices(const icu::Locale &locale) : impl_(std::make_unique<Impl>()) {
  impl_->locale = locale;
  impl_->rules = make_plural_rules(impl_->locale);
}

LocaleServices::~LocaleServices() = default;

std::string LocaleServices::plural_category(const Number &value) const {
  // The rules are null when ICU could not make them; "other" is the category that all locales
  // have.
  if (!impl_->rules || !std::isfinite(value.value))
    return "other";
  UErrorCode status = U_ZERO_ERROR;
  if (const auto *formatter = impl_->formatter(value.options)) {
    // ICU calls do nothing once the status holds a failure, so one check after both calls covers
    // them.
    const number::FormattedNumber formatted = formatter->formatDouble(value.value, status);
    const icu::UnicodeString category = impl_->rules->select(formatted, status);
    if (U_SUCCESS(status))
      return to_utf8(category);
  }
  // The bare double knows nothing of trailing zeros: 1 meant to be shown as "1.0" is judged as 1
  // here.
  return to_utf8(impl_->rules->select(value.value));
}

std::optional<std::string> LocaleServices::format(const Number &value) const {
  const auto *formatter = impl_->formatter(value.options);
  if (!formatter)
    return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const number::FormattedNumber formatted = formatter->formatDouble(value.value, status);
  const icu::UnicodeString text = formatted.toString(status);
  if (U_FAILURE(status))
    return std::nullopt;
  return to_utf8(text);
}

} // namespace fluent::detail

namespace fluent::detail {

std::string plain_number(const Number &number) {
  if (std::isnan(number.value))
    return "NaN";
  if (std::isinf(number.value))
    return number.value < 0 ? "-inf" : "inf";
  // Fixed notation of a double never needs more than a few hundred bytes.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number.value, std::chars_format::fixed);
  std::string out(buffer, result.ptr);
  const std::size_t dot = out.find('.');
  // For "1.5" the size is 3 and the dot is at 1, so one digit is shown; a minimum of 3 then
  // appends two zeros, giving "1.500".
  const std::size_t shown = dot == std::string::npos ? 0 : out.size() - dot - 1;
  const std::size_t minimum = number.options.minimum_fraction_digits.value_or(0);
  if (shown < minimum) {
    if (dot == std::string::npos)
      out += '.';
    out.append(minimum - shown, '0');
  }
  return out;
}

} // namespace fluent::detail
