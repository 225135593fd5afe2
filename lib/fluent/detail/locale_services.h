// The plural rules and number formatting of one locale, from ICU.
#pragma once

#include "lib/fluent/value.h"

#include <unicode/locid.h>

#include <memory>
#include <optional>
#include <string>

namespace fluent::detail {

/// Built once per bundle; safe to use from several threads at once. The
/// number formatters are made on first use of each set of options and kept.
class LocaleServices {
public:
  explicit LocaleServices(const icu::Locale &locale);
  ~LocaleServices();
  LocaleServices(const LocaleServices &) = delete;
  LocaleServices &operator=(const LocaleServices &) = delete;

  /// The cardinal plural category ("zero", "one", "two", "few", "many" or
  /// "other") of the number as its options show it: 1 is "one" in English,
  /// while 1 shown with one fraction digit ("1.0") is "other".
  std::string plural_category(const Number &number) const;

  /// The number in the locale's digits, separators and grouping, rounded
  /// half to even to its maximum fraction digits; nothing when ICU cannot
  /// serve the options.
  std::optional<std::string> format(const Number &number) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The number without locale data: its shortest round-trip decimal digits,
/// padded with zeros to the minimum fraction digits; "NaN", "inf", "-inf"
/// for values that are not finite.
std::string plain_number(const Number &number);

} // namespace fluent::detail
