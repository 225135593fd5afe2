/*
 * Classifies and converts integers held as a sign and a magnitude. Each signed type reaches one
 * further below zero than above it, so the range checks include the limit for negative values and
 * exclude it for the others. A conversion yields nothing when the value does not fit.
 */
#include "lib/toml/integer.h"

#include <charconv>
#include <limits>

namespace toml {
namespace {

using u128 = unsigned __int128;

constexpr u128 i64_limit = u128{1} << 63;   // magnitude of the smallest i64
constexpr u128 i128_limit = u128{1} << 127; // magnitude of the smallest i128

} // namespace

IntegerClass Integer::integer_class() const {
  if (negative) {
    if (magnitude <= i64_limit)
      return IntegerClass::i64;
    // Unsigned types are no option for a negative value, and `Integer` bounds its magnitude by
    // 2^127, so i128 holds it.
    return IntegerClass::i128;
  }
  if (magnitude < i64_limit)
    return IntegerClass::i64;
  if (magnitude <= std::numeric_limits<std::uint64_t>::max())
    return IntegerClass::u64;
  if (magnitude < i128_limit)
    return IntegerClass::i128;
  return IntegerClass::u128;
}

std::optional<std::int64_t> Integer::to_i64() const {
  if (negative ? magnitude > i64_limit : magnitude >= i64_limit)
    return std::nullopt;
  // Going through unsigned arithmetic keeps -2^63 well defined.
  auto bits = static_cast<std::uint64_t>(magnitude);
  // `~bits + 1` is the two's complement: for magnitude 5 it gives 2^64 - 5, which converts to -5.
  return static_cast<std::int64_t>(negative ? ~bits + 1 : bits);
}

std::optional<std::uint64_t> Integer::to_u64() const {
  if (negative || magnitude > std::numeric_limits<std::uint64_t>::max())
    return std::nullopt;
  return static_cast<std::uint64_t>(magnitude);
}

std::optional<__int128> Integer::to_i128() const {
  if (negative ? magnitude > i128_limit : magnitude >= i128_limit)
    return std::nullopt;
  return static_cast<__int128>(negative ? ~magnitude + 1 : magnitude);
}

std::optional<unsigned __int128> Integer::to_u128() const {
  if (negative)
    return std::nullopt;
  return magnitude;
}

std::string to_decimal(const Integer &value) {
  // The longest output is 39 digits, or 40 characters with a sign, so `to_chars` has room.
  char buffer[48];
  char *first = buffer;
  if (value.negative)
    *first++ = '-';
  auto result = std::to_chars(first, buffer + sizeof buffer, value.magnitude);
  return std::string(buffer, result.ptr);
}

} // namespace toml
