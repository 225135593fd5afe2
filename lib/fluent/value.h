// The values that flow through message formatting: the arguments a caller
// passes, what expressions resolve to, and what functions take and return.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace fluent {

/// How a number is shown, as far as this library reads it. Absent fraction
/// digits take the defaults of the number formatter: at least 0, at most
/// the larger of 3 and the minimum.
struct NumberOptions {
  std::optional<std::uint32_t> minimum_fraction_digits;
  std::optional<std::uint32_t> maximum_fraction_digits;
  bool use_grouping = true;

  friend bool operator==(const NumberOptions &, const NumberOptions &) = default;
};

/// A number with its display options; plural categories are chosen from the
/// number as these options show it.
struct Number {
  double value = 0;
  NumberOptions options;

  friend bool operator==(const Number &, const Number &) = default;
};

/// Stands for a value that could not be produced: a missing variable or
/// message, or a function that failed. A function that returns it is shown
/// as its name followed by "()".
struct NoValue {
  friend bool operator==(const NoValue &, const NoValue &) = default;
};

/// Text, a number, or no value.
struct Value {
  std::variant<NoValue, std::string, Number> data;

  Value() = default;
  Value(std::string text) : data(std::move(text)) {}
  Value(const char *text) : data(std::string(text)) {}
  Value(Number number) : data(number) {}
  Value(double number) : data(Number{number, {}}) {}

  const std::string *text() const { return std::get_if<std::string>(&data); }
  const Number *number() const { return std::get_if<Number>(&data); }
  bool is_none() const { return std::holds_alternative<NoValue>(data); }

  friend bool operator==(const Value &, const Value &) = default;
};

/// Named values, ordered by the bytes of their names: the variables of a
/// formatting call, and the named arguments of a function call.
using Arguments = std::map<std::string, Value, std::less<>>;

/// A function callable from messages, as NAME(positional, name: value).
/// It is called with the resolved arguments and must not throw; it may be
/// called from several threads at once when a bundle is shared.
using Function = std::function<Value(std::span<const Value> positional, const Arguments &named)>;

/// The number a number literal denotes, with as many minimum fraction
/// digits as the literal writes ("1.50" shows two).
Number number_from_literal(std::string_view literal);

} // namespace fluent
