// The keyword arguments of one call of a filter, test, function or component,
// and the readers through which built-ins take them apart.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/include/value/arguments.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace vexa {

/// A shared map from argument name (string key) to value. The callee owns
/// it for the call; a call without arguments gets an empty one.
class Kwargs {
public:
  Kwargs() = default;
  /// `map` must be a map value (or undefined, meaning no arguments).
  explicit Kwargs(Value map) : map_(std::move(map)) {}

  /// The argument of that name (string keys only, byte for byte), or null.
  const Value *find(std::string_view name) const;
  /// The map value itself (undefined when there are no arguments).
  const Value &value() const { return map_; }
  /// Gives the map value up, for callers that take its entries.
  Value take() && { return std::move(map_); }

private:
  Value map_;
};

/// The integer ranges the integer argument rule converts to.
enum class IntegerTarget : std::uint8_t { I128, I32, U32, Usize };

/// "i128", "i32", "u32" or "usize".
std::string_view integer_target_name(IntegerTarget target);

/// The integer argument rule: integers of any kind inside the target's
/// range, and integral floats inside it; a NaN or fractional float and other
/// kinds are InvalidArgument (expected the target name), numbers outside the
/// range OutOfRangeArgument (the value's text, the target name).
std::expected<__int128, Error> value_to_integer(const Value &value, IntegerTarget target);

/// An optional string argument's text; InvalidArgument ("&str") otherwise.
std::expected<std::optional<std::string_view>, Error> get_str_kwarg(const Kwargs &kwargs,
                                                                    std::string_view name);
/// An optional integer argument by the rule with target "i128".
std::expected<std::optional<__int128>, Error> get_int_kwarg(const Kwargs &kwargs,
                                                            std::string_view name);
/// An optional integer argument by the rule with the given target.
std::expected<std::optional<__int128>, Error>
get_integer_kwarg(const Kwargs &kwargs, std::string_view name, IntegerTarget target);
/// An optional count by the rule with target "usize".
std::expected<std::optional<std::uint64_t>, Error> get_usize_kwarg(const Kwargs &kwargs,
                                                                   std::string_view name);
/// An optional string argument as the value itself, so its mark stays
/// readable; InvalidArgument ("string") otherwise.
std::expected<std::optional<Value>, Error> get_string_value_kwarg(const Kwargs &kwargs,
                                                                  std::string_view name);
/// An optional argument of any kind.
std::optional<Value> get_value_kwarg(const Kwargs &kwargs, std::string_view name);
/// An optional bool argument; InvalidArgument ("bool") otherwise.
std::expected<std::optional<bool>, Error> get_bool_kwarg(const Kwargs &kwargs,
                                                         std::string_view name);

/// The MissingArgument error of a required argument.
Error missing_argument(std::string_view name);

/// A required argument: what the reader gave, or MissingArgument when the
/// argument is absent: `required(get_str_kwarg(kwargs, "pat"), "pat")`.
template <class T>
std::expected<T, Error> required(std::expected<std::optional<T>, Error> read,
                                 std::string_view name) {
  if (!read)
    return std::unexpected(std::move(read).error());
  if (!*read)
    return std::unexpected(missing_argument(name));
  return std::move(**read);
}

} // namespace vexa
