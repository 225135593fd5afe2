/*
 * Turns the keyword arguments of a call into typed values. The readers look a name up with
 * `Kwargs::find` and keep three outcomes apart: an error for a wrong kind or range, an empty
 * optional for a missing argument, and the value itself. Integer readers all go through
 * `value_to_integer`, which widens to 128 bits and then checks the range of the requested target,
 * so a narrowing cast afterwards loses nothing.
 */
#include "vexa/include/args/kwargs.h"

#include "vexa/include/value/map.h"

#include <cmath>
#include <limits>

namespace vexa {
namespace {

// Both ends are inclusive. 128 bits hold the limits of every target, so one comparison serves
// signed and unsigned targets alike.
struct Range {
  __int128 min;
  __int128 max;
};

// All ones shifted right by one leaves 2^127 - 1. The minimum is reached from the negated maximum
// because 2^127 itself does not fit the type.
constexpr __int128 i128_max = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1);
constexpr __int128 i128_min = -i128_max - 1;

Range range_of(IntegerTarget target) {
  switch (target) {
  case IntegerTarget::I32:
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  case IntegerTarget::U32:
    return {0, std::numeric_limits<std::uint32_t>::max()};
  case IntegerTarget::Usize:
    return {0, std::numeric_limits<std::uint64_t>::max()};
  case IntegerTarget::I128:
    break;
  }
  return {i128_min, i128_max};
}

Error out_of_range(const Value &value, IntegerTarget target) {
  return Error{
      errors::OutOfRangeArgument{display_value(value), std::string(integer_target_name(target))},
      nullptr};
}

// `value` is the argument as the caller gave it and is used only for the error text; the
// comparison works on `n`.
std::expected<__int128, Error> checked(__int128 n, const Value &value, IntegerTarget target) {
  const Range range = range_of(target);
  if (n < range.min || n > range.max)
    return std::unexpected(out_of_range(value, target));
  return n;
}

std::expected<__int128, Error> float_to_integer(double x, const Value &value,
                                                IntegerTarget target) {
  // NaN and fractions such as 2.5 count as a wrong type, while infinities fall through to the
  // range error below.
  if (std::isnan(x) || (std::isfinite(x) && std::trunc(x) != x))
    return std::unexpected(invalid_argument(integer_target_name(target), value));
  // 2^127 is exactly representable; every float below it converts exactly.
  constexpr double limit = 170141183460469231731687303715884105728.0;
  // This must come before the cast, which is undefined for a float outside the integer's range.
  // The lower bound is inclusive because -2^127 is the smallest i128; the upper one is exclusive
  // because the largest is 2^127 - 1.
  if (!std::isfinite(x) || x < -limit || x >= limit)
    return std::unexpected(out_of_range(value, target));
  return checked(static_cast<__int128>(x), value, target);
}

} // namespace

const Value *Kwargs::find(std::string_view name) const {
  // `as_map` requires a map, so any other kind is turned away first and behaves like an empty
  // argument list.
  if (!map_.is(ValueKind::Map) || map_.as_map().empty())
    return nullptr;
  return map_.as_map().find(name);
}

std::string_view integer_target_name(IntegerTarget target) {
  switch (target) {
  case IntegerTarget::I32:
    return "i32";
  case IntegerTarget::U32:
    return "u32";
  case IntegerTarget::Usize:
    return "usize";
  case IntegerTarget::I128:
    break;
  }
  return "i128";
}

std::expected<__int128, Error> value_to_integer(const Value &value, IntegerTarget target) {
  if (const auto integer = integer_as_i128(value))
    return checked(*integer, value, target);
  // A U128 still unconverted here is too large for i128 and therefore for every target, so it is
  // reported as out of range and not as a wrong type.
  if (value.is(ValueKind::U128))
    return std::unexpected(out_of_range(value, target));
  if (value.is(ValueKind::F64))
    return float_to_integer(value.as_f64(), value, target);
  return std::unexpected(invalid_argument(integer_target_name(target), value));
}

// The returned view points into the string held by the arguments, so it must not outlive them.
std::expected<std::optional<std::string_view>, Error> get_str_kwarg(const Kwargs &kwargs,
                                                                    std::string_view name) {
  const Value *value = kwargs.find(name);
  if (value == nullptr)
    return std::nullopt;
  if (!value->is(ValueKind::String))
    return std::unexpected(invalid_argument("&str", *value));
  return value->as_string();
}

std::expected<std::optional<__int128>, Error>
get_integer_kwarg(const Kwargs &kwargs, std::string_view name, IntegerTarget target) {
  const Value *value = kwargs.find(name);
  if (value == nullptr)
    return std::nullopt;
  return value_to_integer(*value, target);
}

std::expected<std::optional<__int128>, Error> get_int_kwarg(const Kwargs &kwargs,
                                                            std::string_view name) {
  return get_integer_kwarg(kwargs, name, IntegerTarget::I128);
}

std::expected<std::optional<std::uint64_t>, Error> get_usize_kwarg(const Kwargs &kwargs,
                                                                   std::string_view name) {
  auto n = get_integer_kwarg(kwargs, name, IntegerTarget::Usize);
  if (!n)
    return std::unexpected(std::move(n).error());
  // The outer layer held no error, so this tests the inner optional: the argument was not given.
  if (!*n)
    return std::nullopt;
  return static_cast<std::uint64_t>(**n);
}

// Returns the whole value, so the string keeps its Normal or Safe mark, which the view from
// `get_str_kwarg` does not carry.
std::expected<std::optional<Value>, Error> get_string_value_kwarg(const Kwargs &kwargs,
                                                                  std::string_view name) {
  const Value *value = kwargs.find(name);
  if (value == nullptr)
    return std::nullopt;
  if (!value->is(ValueKind::String))
    return std::unexpected(invalid_argument("string", *value));
  return *value;
}

std::optional<Value> get_value_kwarg(const Kwargs &kwargs, std::string_view name) {
  const Value *value = kwargs.find(name);
  if (value == nullptr)
    return std::nullopt;
  return *value;
}

std::expected<std::optional<bool>, Error> get_bool_kwarg(const Kwargs &kwargs,
                                                         std::string_view name) {
  const Value *value = kwargs.find(name);
  if (value == nullptr)
    return std::nullopt;
  // Truthiness is not applied: a number such as 1 is an error here, not true.
  if (!value->is(ValueKind::Bool))
    return std::unexpected(invalid_argument("bool", *value));
  return value->as_bool();
}

Error missing_argument(std::string_view name) {
  return Error{errors::MissingArgument{std::string(name)}, nullptr};
}

} // namespace vexa
