// Exact decimals: the numbers that number formatting and message arguments
// carry. Integers convert digit for digit and floats by their shortest
// round-trip form, so 0.1 stays 0.1 and 2.675 stays 2.675 instead of the
// binary expansion of the double.
#pragma once

#include "src/localization/number/number_format_error.h"

#include <cstdint>
#include <expected>
#include <string>

namespace zarvo::localization {

enum class DecimalSign { none, negative, positive };

// A sign, the significant digits and the range of digit positions to show.
// Position 0 is the units digit, -1 the first fraction digit. Zero has no
// digits and magnitude 0; a negative zero keeps its sign.
struct ExactDecimal {
  DecimalSign sign = DecimalSign::none;
  std::string digits;         // '0'-'9', no leading or trailing zero digit
  std::int32_t magnitude = 0; // the position of the first digit
  std::int32_t upper = 0;     // highest shown position: sets leading zeros
  std::int32_t lower = 0;     // lowest shown position: sets trailing zeros

  bool is_zero() const { return digits.empty(); }
  // The position of the last significant digit; 0 for zero.
  std::int32_t last_position() const;

  friend bool operator==(const ExactDecimal &, const ExactDecimal &) = default;
};

// The integer's digits with sign none or negative and no fraction digits.
ExactDecimal decimal_from_integer(std::int64_t value);
ExactDecimal decimal_from_unsigned(std::uint64_t value);

// The shortest decimal that reads back as `value`, shown down to its last
// digit; negative when the sign bit is set (so -0.0 is a negative zero).
// NaN and infinities give NotFinite.
std::expected<ExactDecimal, NumberFormatError> decimal_from_float(double value);

// Drops the digits below `position`, rounding half to even on the exact
// digits; the sign never changes, so a negative number may become a
// negative zero. A carry raises the magnitude and, where needed, `upper`.
// The shown range's `lower` is left for the caller to set.
void round_half_even(ExactDecimal &decimal, std::int32_t position);

// Plain notation: "-" or "+" for the sign, the digits from `upper` down to
// `lower` with "." before the first fraction digit ("-12.50", "0").
std::string plain_text(const ExactDecimal &decimal);

} // namespace zarvo::localization
