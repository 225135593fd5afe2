// float.
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/detail/parse_number.h"
#include "vexa/src/filters/number_filters.h"

namespace vexa::filters {
namespace {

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
    // A double holds 53 significant bits, so larger integers can lose low digits: 9007199254740993
    // becomes 9007199254740992.
    return Value::from_f64(static_cast<double>(input.as_u64()));
  case ValueKind::I64:
    return Value::from_f64(static_cast<double>(input.as_i64()));
  case ValueKind::I128:
    return Value::from_f64(static_cast<double>(input.as_i128()));
  case ValueKind::U128:
    // Bit 127 set means the value is 2^127 or more, beyond the signed 128-bit range. Such values
    // are refused although a double could hold their magnitude.
    if (input.as_u128() >> 127 != 0)
      return not_convertible(input);
    return Value::from_f64(static_cast<double>(input.as_u128()));
  case ValueKind::String: {
    // The parser accepts no surrounding white space, so it is cut off here, and the error message
    // below quotes the trimmed text.
    const std::string_view text =
        utf8::trim_end_white_space(utf8::trim_start_white_space(input.as_string()));
    if (auto x = detail::parse_decimal_float(text))
      return Value::from_f64(*x);
    return std::unexpected(
        make_msg_error("The string `" + std::string(text) + "` cannot be converted to a float"));
  }
  default:
    return not_convertible(input);
  }
}

} // namespace vexa::filters
