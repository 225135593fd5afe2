// The options of number formatting and the rule that checks them. The
// template function format_number and Fluent's NUMBER() share the bounds
// and the defaults: at least 0 and at most 3 fraction digits, grouping on.
#pragma once

#include "src/localization/number/number_format_error.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace zarvo::localization {

// Every value that reaches format_decimal has passed the option rule, so
// minimum <= maximum <= 32768.
struct NumberFormatOptions {
  std::uint16_t minimum_fraction_digits = 0;
  std::uint16_t maximum_fraction_digits = 3;
  bool grouping = true;

  friend bool operator==(const NumberFormatOptions &, const NumberFormatOptions &) = default;
};

// The most fraction digits any option may ask for.
inline constexpr std::uint16_t max_fraction_digits = 32768;
// The maximum when none is given.
inline constexpr std::uint16_t default_maximum_fraction_digits = 3;

// How the caller names the two fraction-digit options in its messages.
struct FractionOptionNames {
  std::string_view minimum = "minimum_fraction_digits";
  std::string_view maximum = "maximum_fraction_digits";
};

// The option rule, on the options as the caller read them (absent when not
// given): an absent grouping means on and an absent minimum 0. With a
// maximum, a minimum and then a maximum above 32768 are out of range and a
// minimum above the maximum is refused; without one, a minimum above 3 is
// refused with MinimumAboveDefaultMaximum, however large it is.
std::expected<NumberFormatOptions, NumberFormatError>
check_number_options(std::optional<bool> grouping, std::optional<std::uint16_t> minimum,
                     std::optional<std::uint16_t> maximum, FractionOptionNames names = {});

} // namespace zarvo::localization
