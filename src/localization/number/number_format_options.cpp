/*
 * Fills in the options a caller left out and gives either a usable set or the error of the first
 * broken rule.
 */
#include "src/localization/number/number_format_options.h"

namespace zarvo::localization {

std::expected<NumberFormatOptions, NumberFormatError>
check_number_options(std::optional<bool> grouping, std::optional<std::uint16_t> minimum,
                     std::optional<std::uint16_t> maximum, FractionOptionNames names) {
  const std::uint16_t low = minimum.value_or(0);
  const bool grouped = grouping.value_or(true);
  if (!maximum) {
    // No range check is needed on this branch, because a minimum that passes is at most 3.
    if (low > default_maximum_fraction_digits) {
      NumberFormatError error{NumberFormatError::Kind::MinimumAboveDefaultMaximum};
      error.minimum = low;
      error.default_maximum = default_maximum_fraction_digits;
      return std::unexpected(error);
    }
    return NumberFormatOptions{low, default_maximum_fraction_digits, grouped};
  }
  if (low > max_fraction_digits) {
    return std::unexpected(option_out_of_range(names.minimum));
  }
  if (*maximum > max_fraction_digits) {
    return std::unexpected(option_out_of_range(names.maximum));
  }
  // Equal bounds pass and ask for a fixed number of fraction digits, up to 32768 of them.
  if (low > *maximum) {
    return std::unexpected(NumberFormatError{NumberFormatError::Kind::MinimumAboveMaximum});
  }
  return NumberFormatOptions{low, *maximum, grouped};
}

} // namespace zarvo::localization
