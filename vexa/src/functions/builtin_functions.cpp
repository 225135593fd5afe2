/*
 * Pairs the template names `range` and `throw` with the functions that run them. `range` reads its
 * arguments, rejects bad combinations, works out the number of elements and only then builds the
 * array. Failures travel back as error values in the `std::expected` result.
 */
#include "vexa/src/functions/builtin_functions.h"

namespace vexa {

std::vector<NamedCallable<Function>> builtin_functions() {
  return {
      {"range", make_builtin_function<functions::range>()},
      {"throw", make_builtin_function<functions::throw_message>()},
  };
}

namespace functions {
namespace {

using i128 = __int128;
constexpr i128 range_limit = 100000;
// Built as minus the maximum, minus one, because the positive counterpart of the minimum does not
// fit the type.
constexpr i128 i128_min = -static_cast<i128>(~static_cast<unsigned __int128>(0) >> 1) - 1;

// An absent argument takes `fallback`; without one it is an error, which is how `end` becomes
// mandatory.
std::expected<i128, Error> read_integer(const Kwargs &kwargs, std::string_view name,
                                        std::optional<i128> fallback) {
  auto value = get_int_kwarg(kwargs, name);
  if (!value)
    return std::unexpected(std::move(value).error());
  if (*value)
    return **value;
  if (fallback)
    return *fallback;
  return std::unexpected(missing_argument(name));
}

// (distance + step - 1) / step, or nothing when an intermediate overflows.
std::optional<i128> element_count(i128 from, i128 to, i128 step) {
  // Rounds up for a positive `step` and `from` not above `to`: 0 to 10 by 3 gives (10 + 2) / 3 =
  // 4, for 0, 3, 6 and 9.
  i128 distance, padded;
  if (__builtin_sub_overflow(to, from, &distance) ||
      __builtin_add_overflow(distance, step - 1, &padded))
    return std::nullopt;
  return padded / step;
}

} // namespace

std::expected<Value, Error> range(Kwargs kwargs, const VmState &) {
  auto start = read_integer(kwargs, "start", 0);
  if (!start)
    return std::unexpected(std::move(start).error());
  auto end = read_integer(kwargs, "end", std::nullopt);
  if (!end)
    return std::unexpected(std::move(end).error());
  auto step = read_integer(kwargs, "step_by", 1);
  if (!step)
    return std::unexpected(std::move(step).error());
  if (*end<*start && * step> 0)
    return std::unexpected(make_msg_error(
        "Function `range` was called with a `start` argument greater than the `end` one"));
  if (*step == 0)
    return std::unexpected(
        make_msg_error("Function `range` was called with a `step_by` argument of 0"));
  // Also covers equal bounds, so a negative step counted below always has `end` under `start`.
  if (*step < 0 && *end >= *start)
    return Value::from_array({});
  std::optional<i128> count;
  // A downward range is counted as its mirror image: 5 to 1 by -2 becomes 1 to 5 by 2, (4 + 1) / 2
  // = 2 elements. The minimum step cannot be negated, so it leaves `count` empty and ends in the
  // overflow error.
  if (*step > 0)
    count = element_count(*start, *end, *step);
  else if (*step != i128_min)
    count = element_count(*end, *start, -*step);
  if (!count)
    return std::unexpected(
        make_msg_error("Function `range` was called with arguments that overflow i128"));
  // Must come before the reserve, so that an oversized range allocates nothing.
  if (*count > range_limit)
    return std::unexpected(make_msg_error("Function `range` would produce " +
                                          display_value(Value::from_i128(*count)) +
                                          " elements, which exceeds the limit of 100000"));
  std::vector<Value> items;
  items.reserve(static_cast<std::size_t>(*count));
  for (i128 i = 0; i < *count; ++i)
    items.push_back(Value::from_i128(*start + i * *step));
  return Value::from_array(std::move(items));
}

std::expected<Value, Error> throw_message(Kwargs kwargs, const VmState &) {
  auto message = required(get_str_kwarg(kwargs, "message"), "message");
  if (!message)
    return std::unexpected(std::move(message).error());
  return std::unexpected(make_msg_error(std::string(*message)));
}

} // namespace functions
} // namespace vexa
