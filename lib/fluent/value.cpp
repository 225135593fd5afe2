/*
 * Turns a number literal into a double and the count of fraction digits it was written with.
 */
#include "lib/fluent/value.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace fluent {

Number number_from_literal(std::string_view literal) {
  Number number;
  const char *first = literal.data();
  const char *last = literal.data() + literal.size();
  const auto [end, error] = std::from_chars(first, last, number.value);
  (void)end;
  // from_chars leaves the value unmodified in this case, so the literal's digits decide what it
  // becomes.
  if (error == std::errc::result_out_of_range) {
    // Too large is infinite; too small to tell from zero is zero.
    const bool negative = literal.starts_with('-');
    const std::string_view integer = literal.substr(negative, literal.find('.') - negative);
    // A nonzero digit before the point means overflow; "0.", 400 zeros and "1" has none and gives
    // zero.
    const bool large = integer.find_first_not_of('0') != std::string_view::npos;
    number.value = large ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative)
      number.value = -number.value;
  }
  // For "1.50" this is 4 - 1 - 1 = 2.
  if (const std::size_t dot = literal.find('.'); dot != std::string_view::npos)
    number.options.minimum_fraction_digits = static_cast<std::uint32_t>(
        std::min<std::size_t>(literal.size() - dot - 1, std::numeric_limits<std::uint32_t>::max()));
  return number;
}

} // namespace fluent
