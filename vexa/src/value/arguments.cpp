/*
 * Checks and converts the values passed as arguments. The `expect_` functions and
 * `value_to_number` return the content in the wanted form, or an error built by `invalid_argument`
 * that names the expected type and the actual kind.
 */
#include "vexa/include/value/arguments.h"

#include <string>

namespace vexa {

Error invalid_argument(std::string_view expected, const Value &value) {
  return Error{errors::InvalidArgument{std::string(expected), std::string(kind_name(value))},
               nullptr};
}

// The result is a view, not a copy, so `value` must outlive it.
std::expected<std::string_view, Error> expect_str(const Value &value) {
  if (!value.is(ValueKind::String))
    return std::unexpected(invalid_argument("&str", value));
  return value.as_string();
}

std::expected<std::reference_wrapper<const Value>, Error> expect_string(const Value &value) {
  if (!value.is(ValueKind::String))
    return std::unexpected(invalid_argument("string", value));
  return std::cref(value);
}

std::expected<std::span<const Value>, Error> expect_array(const Value &value) {
  if (!value.is(ValueKind::Array))
    return std::unexpected(invalid_argument("&[Value]", value));
  return value.as_array();
}

std::expected<Number, Error> value_to_number(const Value &value) {
  if (const auto integer = integer_as_i128(value))
    return Number(*integer);
  // Only values of 2^127 and above get here, since smaller ones were converted above; they get a
  // range error instead of a type error.
  if (value.is(ValueKind::U128))
    return std::unexpected(
        make_msg_error("Number `" + display_value(value) + "` is out of range for i128"));
  if (value.is(ValueKind::F64))
    return Number(value.as_f64());
  return std::unexpected(invalid_argument("Number", value));
}

// An empty result means either that the value is no integer or that it is too large, so callers
// must check the kind to tell them apart.
std::optional<__int128> integer_as_i128(const Value &value) {
  switch (value.kind()) {
  case ValueKind::U64:
    return value.as_u64();
  case ValueKind::I64:
    return value.as_i64();
  case ValueKind::I128:
    return value.as_i128();
  case ValueKind::U128:
    // Tests the top bit: 2^127 - 1 still fits, 2^127 does not.
    if (value.as_u128() >> 127 != 0)
      return std::nullopt;
    return static_cast<__int128>(value.as_u128());
  default:
    return std::nullopt;
  }
}

// The needle comes first; swapped arguments would still compile. An empty needle is found in any
// text.
bool contains_text(std::string_view needle, std::string_view haystack) {
  return haystack.find(needle) != std::string_view::npos;
}

} // namespace vexa
