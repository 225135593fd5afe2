// TOML integers. Documents may hold integers beyond the signed 64-bit range
// that TOML itself promises; they are kept exactly and classified so that a
// reader can tell which machine type holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace toml {

// The narrowest of four types that holds an integer, tried in this order:
// signed 64-bit, unsigned 64-bit, signed 128-bit, unsigned 128-bit.
enum class IntegerClass : std::uint8_t { i64, u64, i128, u128 };

// An integer as a sign and a magnitude: from -2^127 up to 2^128 - 1.
// Zero is never negative (-0 and +0 read as 0).
struct Integer {
  unsigned __int128 magnitude = 0;
  bool negative = false;

  IntegerClass integer_class() const;

  std::optional<std::int64_t> to_i64() const;
  std::optional<std::uint64_t> to_u64() const;
  std::optional<__int128> to_i128() const;
  std::optional<unsigned __int128> to_u128() const;

  friend bool operator==(const Integer &, const Integer &) = default;
};

// The integer in decimal, with a leading "-" when negative.
std::string to_decimal(const Integer &value);

} // namespace toml
