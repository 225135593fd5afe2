// int, and the float-to-int rule it shares.
#include "lib/float_text/float_text.h"
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/detail/parse_number.h"
#include "vexa/src/filters/number_filters.h"

#include <cmath>

namespace vexa::filters {
namespace {

// The prefix depends on the base: "0b1" loses its "0b" in base 2, but in base 16 it is three
// digits worth 177. The loop also removes repeated prefixes, and only lower-case ones match.
std::string_view strip_base_prefix(std::string_view text, __int128 base) {
  const std::string_view prefix = base == 2 ? "0b" : base == 8 ? "0o" : base == 16 ? "0x" : "";
  while (!prefix.empty() && text.starts_with(prefix))
    text.remove_prefix(prefix.size());
  return text;
}

Result string_to_int(std::string_view input, __int128 base) {
  const std::string_view text =
      strip_base_prefix(utf8::trim_end_white_space(utf8::trim_start_white_space(input)), base);
  if (auto n = detail::parse_integer(text, static_cast<unsigned>(base)))
    return Value::from_i128(*n);
  // Text with a point gets a second chance as a decimal float, so "3.0" gives 3 while "3.5" fails
  // in float_to_int. "1e3" has no point and is refused in base 10.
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
  // The upper bound is strict because 2^127 is one more than the largest i128, while -2^127 is
  // exactly the smallest. Without the range test the cast would be undefined for larger values.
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
  const __int128 radix = base->value_or(10);
  // The base is checked before the input's kind, so a bad base is an error even for an input that
  // is already an integer. parse_integer relies on this range.
  if (radix < 2 || radix > 36)
    return std::unexpected(make_msg_error("int filter `base` must be between 2 and 36, got " +
                                          display_value(Value::from_i128(radix))));
  switch (input.kind()) {
  case ValueKind::U64:
  case ValueKind::U128:
    // Unsigned values pass through as they are, so a U128 above the i128 range is kept and not
    // refused.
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

} // namespace vexa::filters
