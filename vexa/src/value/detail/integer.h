// Exact integers of any of the four widths, for equality, ordering and hashing
// across kinds: u64 1, i64 1, u128 1 and i128 1 are the same number.
#pragma once

#include <cstdint>

namespace vexa::value::detail {

struct Integer {
  bool negative;
  unsigned __int128 magnitude;

  static Integer from_unsigned(unsigned __int128 value) { return {false, value}; }
  static Integer from_signed(__int128 value) {
    if (value >= 0)
      return {false, static_cast<unsigned __int128>(value)};
    return {true, static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(value)};
  }
  /// Two's-complement 128-bit pattern of the number (values below 2^128).
  unsigned __int128 bits() const {
    return negative ? static_cast<unsigned __int128>(0) - magnitude : magnitude;
  }

  friend bool operator==(const Integer &, const Integer &) = default;
};

/// -1, 0 or 1 as `a` is less than, equal to or greater than `b`.
inline int compare_integers(const Integer &a, const Integer &b) {
  if (a.negative != b.negative)
    return a.negative ? -1 : 1;
  if (a.magnitude == b.magnitude)
    return 0;
  const bool less = a.magnitude < b.magnitude;
  return (less != a.negative) ? -1 : 1;
}

} // namespace vexa::value::detail
