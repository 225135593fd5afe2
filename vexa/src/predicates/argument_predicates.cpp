/*
 * Answers the tests that need an argument or a look inside the value. Each returns a bool, or an
 * error when an operand has the wrong type or a required argument is missing. The number tests
 * first convert the value with value_to_number and then work on a 128-bit integer, refusing
 * floats. The prefix and suffix tests share one helper that checks both operands, while
 * containment chooses its comparison by the kind of the container.
 */
#include "vexa/src/predicates/argument_predicates.h"

#include "lib/float_text/float_text.h"
#include "vexa/include/value/map.h"
#include "vexa/src/value/compare.h"

namespace vexa::predicates {
namespace {

// Parity of an integer (two's complement for negatives); floats refuse.
Answer parity(const Value &value, bool odd) {
  auto number = value_to_number(value);
  if (!number)
    return std::unexpected(std::move(number).error());
  if (const double *x = std::get_if<double>(&*number))
    return std::unexpected(make_msg_error("Value `" + float_text::plain_decimal(*x) +
                                          "` is a float; cannot determine if it's " +
                                          (odd ? "odd" : "even")));
  // The low bit also works below zero: -3 & 1 is 1, whereas -3 % 2 would be -1 and would not
  // compare equal to 1.
  const bool low_bit = (std::get<__int128>(*number) & 1) != 0;
  return low_bit == odd;
}

} // namespace

Answer is_odd(const Value &value, Kwargs, const VmState &) {
  return parity(value, true);
}

Answer is_even(const Value &value, Kwargs, const VmState &) {
  return parity(value, false);
}

Answer is_divisible_by(const Value &value, Kwargs kwargs, const VmState &) {
  auto number = value_to_number(value);
  if (!number)
    return std::unexpected(std::move(number).error());
  auto divisor = required(get_int_kwarg(kwargs, "divisor"), "divisor");
  if (!divisor)
    return std::unexpected(std::move(divisor).error());
  // This comes before the float check, so 7.5 with divisor 0 answers false, while 7.5 with divisor
  // 2 is an error.
  if (*divisor == 0)
    return false;
  if (const double *x = std::get_if<double>(&*number))
    return std::unexpected(make_msg_error("Value `" + float_text::plain_decimal(*x) +
                                          "` is a float; cannot check divisibility"));
  // -1 divides everything; the check also keeps i128::MIN % -1 from trapping.
  if (*divisor == -1)
    return true;
  // The sign of the remainder does not matter: -6 % 4 is -2, so false, and -8 % 4 is 0, so true.
  return std::get<__int128>(*number) % *divisor == 0;
}

namespace {

// The tested text and the required `pat`, in that order of checks.
std::expected<std::pair<std::string_view, std::string_view>, Error>
text_and_pattern(const Value &value, const Kwargs &kwargs) {
  auto text = expect_str(value);
  if (!text)
    return std::unexpected(std::move(text).error());
  auto pattern = required(get_str_kwarg(kwargs, "pat"), "pat");
  if (!pattern)
    return std::unexpected(std::move(pattern).error());
  // The pair holds views, not copies, so use it only while the underlying text is alive.
  return std::pair{*text, *pattern};
}

} // namespace

Answer is_starting_with(const Value &value, Kwargs kwargs, const VmState &) {
  auto parts = text_and_pattern(value, kwargs);
  if (!parts)
    return std::unexpected(std::move(parts).error());
  return parts->first.starts_with(parts->second);
}

Answer is_ending_with(const Value &value, Kwargs kwargs, const VmState &) {
  auto parts = text_and_pattern(value, kwargs);
  if (!parts)
    return std::unexpected(std::move(parts).error());
  return parts->first.ends_with(parts->second);
}

Answer is_containing(const Value &value, Kwargs kwargs, const VmState &) {
  const Value *pattern = kwargs.find("pat");
  // Checked before the kind of the value, so `5 is containing` reports the missing argument and
  // not the wrong container.
  if (pattern == nullptr)
    return std::unexpected(missing_argument("pat"));
  switch (value.kind()) {
  case ValueKind::String: {
    auto needle = expect_str(*pattern);
    if (!needle)
      return std::unexpected(std::move(needle).error());
    return contains_text(*needle, value.as_string());
  }
  case ValueKind::Array:
    for (const Value &element : value.as_array())
      if (values_equal(element, *pattern))
        return true;
    return false;
  case ValueKind::Map: {
    // A pattern that cannot be a map key, such as 1.5, cannot be in the map either, so the failed
    // conversion counts as false and its error is dropped.
    auto key = value_to_key(*pattern);
    return key && value.as_map().find(*key) != nullptr;
  }
  default:
    return std::unexpected(make_msg_error("Value `" + display_value(value) +
                                          "` is not a container; cannot check for containment"));
  }
}

} // namespace vexa::predicates
