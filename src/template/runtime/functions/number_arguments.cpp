/*
 * Turns dynamic template values into numbers that formatting code can take, in two separate ways.
 * One maps integers and floats to an exact decimal; it gives an empty optional for kinds or widths
 * it cannot take and keeps the error channel for floats that fail to convert. The other goes
 * through an unsigned 64-bit conversion, then narrows the count to 16 bits and reports failures as
 * template errors. Both branch on the value's stored kind, so text made of digits is not parsed.
 */
#include "src/template/runtime/functions/number_arguments.h"

#include <cmath>
#include <limits>

namespace zarvo::templates {
namespace {

using vexa::Value;
using vexa::ValueKind;

vexa::Error out_of_range(const Value &value) {
  return vexa::Error{vexa::errors::OutOfRangeArgument{vexa::display_value(value), "u64"}, {}};
}

vexa::Error invalid(const Value &value) {
  return vexa::Error{vexa::errors::InvalidArgument{"u64", std::string(vexa::kind_name(value))}, {}};
}

// The value as an unsigned 64-bit count, by the u64 argument rule.
std::expected<std::uint64_t, vexa::Error> to_u64(const Value &value) {
  switch (value.kind()) {
  case ValueKind::U64:
    return value.as_u64();
  case ValueKind::I64:
    // The sign is tested before the cast, which would otherwise turn -1 into 2^64 - 1.
    if (value.as_i64() < 0) {
      return std::unexpected(out_of_range(value));
    }
    return static_cast<std::uint64_t>(value.as_i64());
  case ValueKind::U128:
    if (value.as_u128() > std::numeric_limits<std::uint64_t>::max()) {
      return std::unexpected(out_of_range(value));
    }
    return static_cast<std::uint64_t>(value.as_u128());
  case ValueKind::I128:
    if (value.as_i128() < 0 || value.as_i128() > std::numeric_limits<std::uint64_t>::max()) {
      return std::unexpected(out_of_range(value));
    }
    return static_cast<std::uint64_t>(value.as_i128());
  case ValueKind::F64: {
    const double x = value.as_f64();
    // NaN and fractions such as 2.5 count as the wrong kind of argument. Infinity equals its own
    // truncation, so it passes here and fails the range test below.
    if (std::isnan(x) || x != std::trunc(x)) {
      return std::unexpected(invalid(value));
    }
    // The bound is 2^64 because 2^64 - 1 has no exact double. Shutting out 2^64 itself keeps the
    // cast below defined; 3.0 becomes 3 and -0.0 becomes 0.
    if (x < 0 || x >= 18446744073709551616.0) {
      return std::unexpected(out_of_range(value));
    }
    return static_cast<std::uint64_t>(x);
  }
  default:
    return std::unexpected(invalid(value));
  }
}

} // namespace

std::expected<std::optional<localization::ExactDecimal>, localization::NumberFormatError>
decimal_from_value(const vexa::Value &value) {
  constexpr __int128 lowest = std::numeric_limits<std::int64_t>::min();
  constexpr __int128 highest = std::numeric_limits<std::uint64_t>::max();
  switch (value.kind()) {
  case ValueKind::U64:
    return localization::decimal_from_unsigned(value.as_u64());
  case ValueKind::I64:
    return localization::decimal_from_integer(value.as_i64());
  case ValueKind::U128:
    if (value.as_u128() > static_cast<unsigned __int128>(highest)) {
      return std::nullopt;
    }
    return localization::decimal_from_unsigned(static_cast<std::uint64_t>(value.as_u128()));
  case ValueKind::I128: {
    const __int128 n = value.as_i128();
    if (n < lowest || n > highest) {
      return std::nullopt;
    }
    // Once in range, a negative value fits int64 and the rest fit uint64, so neither cast loses
    // digits: 2^63 takes the unsigned path.
    return n < 0 ? localization::decimal_from_integer(static_cast<std::int64_t>(n))
                 : localization::decimal_from_unsigned(static_cast<std::uint64_t>(n));
  }
  case ValueKind::F64: {
    auto decimal = localization::decimal_from_float(value.as_f64());
    if (!decimal) {
      return std::unexpected(std::move(decimal).error());
    }
    return std::move(*decimal);
  }
  default:
    return std::nullopt;
  }
}

std::expected<std::uint16_t, vexa::Error> read_fraction_digits(const vexa::Value &value,
                                                               std::string_view name) {
  auto count = to_u64(value);
  if (!count) {
    return std::unexpected(std::move(count).error());
  }
  if (*count > std::numeric_limits<std::uint16_t>::max()) {
    return std::unexpected(
        vexa::make_msg_error(std::string(name) + " must be an integer from 0 through 32768"));
  }
  return static_cast<std::uint16_t>(*count);
}

} // namespace zarvo::templates
