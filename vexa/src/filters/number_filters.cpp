/*
 * Implements the filters that compute with or convert to numbers, and the one that supplies a
 * fallback for empty input. Each switches on the kind of its input and returns a new value, the
 * input itself or an error message. Text is trimmed and handed to the parsers in detail, and
 * int_filter sends both floats and text with a decimal point through float_to_int, so one rule
 * decides which floats count as integers. No state is kept between calls.
 */
#include "vexa/src/filters/number_filters.h"

#include "lib/float_text/float_text.h"
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/detail/parse_number.h"

#include <cmath>
#include <limits>

namespace vexa::filters {

// abs.

Result abs(const Value &input, Kwargs, const VmState &) {
  switch (input.kind()) {
  case ValueKind::U64:
  case ValueKind::U128:
    return input;
  case ValueKind::I64: {
    const std::int64_t n = input.as_i64();
    // Negating the smallest 64-bit integer would overflow, so it is widened first and gives
    // 9223372036854775808 as an i128.
    if (n == std::numeric_limits<std::int64_t>::min())
      return Value::from_i128(-static_cast<__int128>(n));
    return Value::from_i64(n < 0 ? -n : n);
  }
  case ValueKind::F64:
    return Value::from_f64(std::fabs(input.as_f64()));
  case ValueKind::I128: {
    const __int128 n = input.as_i128();
    // The expression is the smallest i128, -2^127. There is no wider signed type to move to, so
    // this one input is an error.
    if (n == -static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1) - 1)
      return std::unexpected(
          make_msg_error("Errored while getting absolute value: it is i128::MIN value."));
    return Value::from_i128(n < 0 ? -n : n);
  }
  default:
    return std::unexpected(make_msg_error("This filter can only be used on a number, received `" +
                                          std::string(kind_name(input)) + "`."));
  }
}

// round.

namespace {

// Gives an empty optional for anything but a number, which round reports as an invalid argument.
// Large integers may lose low digits in the conversion.
std::optional<double> to_float(const Value &input) {
  switch (input.kind()) {
  case ValueKind::F64:
    return input.as_f64();
  case ValueKind::U64:
    return static_cast<double>(input.as_u64());
  case ValueKind::I64:
    return static_cast<double>(input.as_i64());
  case ValueKind::U128:
    return static_cast<double>(input.as_u128());
  case ValueKind::I128:
    return static_cast<double>(input.as_i128());
  default:
    return std::nullopt;
  }
}

// 10^|precision| by repeated squaring, inverted for a negative precision.
double scale_of(__int128 precision) {
  // For 5, binary 101, the result takes 10 at the first bit and 10^4 at the third, giving 10^5. A
  // precision of -2 gives 1 / 100 = 0.01. Beyond the double range the product becomes infinite,
  // and its inverse zero; round_scaled handles both.
  double result = 1.0;
  double square = 10.0;
  for (auto bits = static_cast<unsigned __int128>(precision < 0 ? -precision : precision);
       bits != 0; bits >>= 1) {
    if (bits & 1)
      result *= square;
    square *= square;
  }
  return precision < 0 ? 1.0 / result : result;
}

// A scale or scaled value that does not fit a double would turn a finite
// input into inf or NaN: the input is as precise as that scale already, so
// it stays; a scale that underflows to zero rounds everything to zero.
double round_scaled(double x, __int128 precision, double (*method)(double)) {
  const double scale = scale_of(precision);
  // Copying the sign keeps negative input negative, as -0.0. This test must come first, since
  // dividing by a zero scale further down would not give a usable result.
  if (scale == 0.0)
    return std::copysign(0.0, x);
  // With precision 2, 3.14159 becomes 314.159, rounds to 314 and returns as 3.14. With precision
  // -2, 1234 becomes 12.34, rounds to 12 and returns as 1200.
  const double scaled = x * scale;
  if (!std::isfinite(scale) || !std::isfinite(scaled))
    return x;
  const double result = method(scaled) / scale;
  // Scaling back can overflow even when the scaled value was fine: 1.7e308 at precision -308
  // scales to about 1.7, rounds to 2 and would return as 2e308, so the input is kept.
  return std::isfinite(result) ? result : x;
}

} // namespace

Result round(const Value &input, Kwargs kwargs, const VmState &) {
  const auto x = to_float(input);
  if (!x)
    return std::unexpected(invalid_argument("f64", input));
  auto method = get_str_kwarg(kwargs, "method");
  if (!method)
    return std::unexpected(std::move(method).error());
  auto precision = get_integer_kwarg(kwargs, "precision", IntegerTarget::I32);
  if (!precision)
    return std::unexpected(std::move(precision).error());
  // Without `method`, halves round away from zero: 2.5 gives 3 and -2.5 gives -3. An absent
  // optional compares unequal to both names below, so this default stays in place.
  double (*rounding)(double) = [](double y) { return std::round(y); };
  if (*method == "floor")
    rounding = [](double y) { return std::floor(y); };
  else if (*method == "ceil")
    rounding = [](double y) { return std::ceil(y); };
  else if (*method)
    return std::unexpected(make_msg_error(
        "Invalid argument for `method`: " + std::string(**method) +
        ". Only `ceil` and `floor` are allowed. Do not fill this parameter if you want a classic "
        "round."));
  // The result is a float even for integer input, and the precision defaults to 0, which makes the
  // scale 1.
  return Value::from_f64(round_scaled(*x, precision->value_or(0), rounding));
}

// int, and the float-to-int rule it shares.

namespace {

std::string_view strip_base_prefix(std::string_view text, __int128 base) {
  const std::string_view prefix = base == 2 ? "0b" : base == 8 ? "0o" : base == 16 ? "0x" : "";
  // The prefix is taken off before any sign is read: "0x-1f" in base 16 reads as -31, while
  // "-0x1f" keeps its prefix and fails at the "x".
  while (!prefix.empty() && text.starts_with(prefix))
    text.remove_prefix(prefix.size());
  return text;
}

Result string_to_int(std::string_view input, __int128 base) {
  const std::string_view text =
      strip_base_prefix(utf8::trim_end_white_space(utf8::trim_start_white_space(input)), base);
  // The integer reading comes first so that long digit strings stay exact; going through a double
  // would round them.
  if (auto n = detail::parse_integer(text, static_cast<unsigned>(base)))
    return Value::from_i128(*n);
  // The float reading is always decimal, whatever the base, and float_to_int then refuses a
  // fraction. Its error replaces the one below, so "2.5" is reported as a float.
  if (!text.empty() && text.find('.') != std::string_view::npos)
    if (auto x = detail::parse_decimal_float(text))
      return float_to_int(*x);
  return std::unexpected(make_msg_error("The string `" + std::string(text) +
                                        "` cannot be converted to an int in base " +
                                        display_value(Value::from_i128(base))));
}

} // namespace

Result float_to_int(double x) {
  constexpr double limit = 170141183460469231731687303715884105728.0; // 2^127
  // Every comparison with NaN is false, and infinity fails the finite test, so neither reaches the
  // cast. -0.0 passes and becomes 0.
  if (std::isfinite(x) && std::trunc(x) == x && x >= -limit && x < limit)
    return Value::from_i128(static_cast<__int128>(x));
  return std::unexpected(make_msg_error("The float " + float_text::plain_decimal(x) +
                                        " cannot be converted to an int (non-integer or out of "
                                        "i128 range)"));
}

Result int_filter(const Value &input, Kwargs kwargs, const VmState &) {
  auto base = get_integer_kwarg(kwargs, "base", IntegerTarget::U32);
  if (!base)
    return std::unexpected(std::move(base).error());
  // An absent `base` means 10. The range test below runs for every kind of input, although only
  // strings use the base.
  const __int128 radix = base->value_or(10);
  if (radix < 2 || radix > 36)
    return std::unexpected(make_msg_error("int filter `base` must be between 2 and 36, got " +
                                          display_value(Value::from_i128(radix))));
  switch (input.kind()) {
  case ValueKind::U64:
  case ValueKind::U128:
    return input;
  case ValueKind::I64:
    return Value::from_i128(input.as_i64());
  case ValueKind::I128:
    return Value::from_i128(input.as_i128());
  case ValueKind::F64:
    return float_to_int(input.as_f64());
  case ValueKind::String:
    return string_to_int(input.as_string(), radix);
  default:
    return std::unexpected(make_msg_error("Value of type " + std::string(kind_name(input)) +
                                          " cannot be converted to an int"));
  }
}

// float.

namespace {

// Returns the error already wrapped in std::unexpected, so float_filter can return it directly
// from both places that refuse an input.
std::unexpected<Error> not_convertible(const Value &input) {
  return std::unexpected(make_msg_error("Value of type " + std::string(kind_name(input)) +
                                        " cannot be converted to a float"));
}

} // namespace

Result float_filter(const Value &input, Kwargs, const VmState &) {
  switch (input.kind()) {
  case ValueKind::F64:
    return input;
  case ValueKind::U64:
    return Value::from_f64(static_cast<double>(input.as_u64()));
  case ValueKind::I64:
    return Value::from_f64(static_cast<double>(input.as_i64()));
  case ValueKind::I128:
    return Value::from_f64(static_cast<double>(input.as_i128()));
  case ValueKind::U128:
    // Unsigned values from 2^127 up fall outside i128 and are refused; the largest accepted one is
    // 2^127 - 1.
    if (input.as_u128() >> 127 != 0)
      return not_convertible(input);
    return Value::from_f64(static_cast<double>(input.as_u128()));
  case ValueKind::String: {
    const std::string_view text =
        utf8::trim_end_white_space(utf8::trim_start_white_space(input.as_string()));
    // Besides digits this accepts "inf", "infinity" and "nan" in any letter case, and too large a
    // number gives an infinity, so the result need not be finite.
    if (auto x = detail::parse_decimal_float(text))
      return Value::from_f64(*x);
    return std::unexpected(
        make_msg_error("The string `" + std::string(text) + "` cannot be converted to a float"));
  }
  default:
    return not_convertible(input);
  }
}

// default.

// With `boolean=true` an input counts as empty exactly when it is falsy:
// undefined, none, false, zero (NaN is not), empty text, array, map, bytes.
Result default_filter(const Value &input, Kwargs kwargs, const VmState &) {
  // The fallback is demanded before the input is looked at, so leaving out `value` is an error
  // even when the input is defined.
  auto fallback = get_value_kwarg(kwargs, "value");
  if (!fallback)
    return std::unexpected(missing_argument("value"));
  auto boolean = get_bool_kwarg(kwargs, "boolean");
  if (!boolean)
    return std::unexpected(std::move(boolean).error());
  // Without `boolean` only an undefined input is replaced: 0 and none stay, while with
  // `boolean=true` both give way to the fallback.
  const bool empty = boolean->value_or(false) ? !is_truthy(input) : input.is(ValueKind::Undefined);
  return empty ? std::move(*fallback) : input;
}

} // namespace vexa::filters
