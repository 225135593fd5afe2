/*
 * Answers the parity and divisibility tests on numbers. Both paths convert the value with
 * value_to_number, pass its error on, and compute on a 128-bit integer; floats end in an error,
 * except that a zero divisor gives false first.
 */
#include "lib/float_text/float_text.h"
#include "vexa/src/predicates/argument_predicates.h"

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
  // Masking avoids the negative remainder of %: for -3 the bit is 1, so it is odd.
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
  // Answering here keeps the % below from dividing by zero, and lets 7.5 with divisor 0 give false
  // instead of the float error.
  if (*divisor == 0)
    return false;
  if (const double *x = std::get_if<double>(&*number))
    return std::unexpected(make_msg_error("Value `" + float_text::plain_decimal(*x) +
                                          "` is a float; cannot check divisibility"));
  // -1 divides everything; the check also keeps i128::MIN % -1 from trapping.
  if (*divisor == -1)
    return true;
  return std::get<__int128>(*number) % *divisor == 0;
}

} // namespace vexa::predicates
