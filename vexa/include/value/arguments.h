// Helpers through which filters, tests and functions take their arguments apart.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/include/value/value.h"

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace vexa {

/// A number argument: an integer (any integer kind, as i128) or a float.
using Number = std::variant<__int128, double>;

/// The InvalidArgument error for `value` where `expected` was wanted.
Error invalid_argument(std::string_view expected, const Value &value);

/// The text of a string; else InvalidArgument ("&str", the kind name).
std::expected<std::string_view, Error> expect_str(const Value &value);

/// The string value itself; else InvalidArgument ("string", the kind name).
std::expected<std::reference_wrapper<const Value>, Error> expect_string(const Value &value);

/// The elements of an array; else InvalidArgument ("&[Value]", the kind name).
std::expected<std::span<const Value>, Error> expect_array(const Value &value);

/// A number; InvalidArgument ("Number", the kind name) for other kinds and a
/// Msg error for a u128 of 2^127 or more.
std::expected<Number, Error> value_to_number(const Value &value);

/// An integer value as i128: u64, i64, i128 and u128 below 2^127; nothing
/// for other kinds and for larger u128 values.
std::optional<__int128> integer_as_i128(const Value &value);

/// Whether `needle` occurs in `haystack`; an empty needle always does.
bool contains_text(std::string_view needle, std::string_view haystack);

} // namespace vexa
