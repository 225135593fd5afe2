// The text form of values (`Value::format`).
#include "vexa/include/value/map.h"
#include "vexa/include/value/value.h"

#include "lib/quoted_form/quoted_form.h"
#include "lib/utf8/utf8.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vexa {
namespace {

// The longest 128-bit integer has 39 digits and a sign, so 48 characters hold every width.
template <class Int> void append_integer(std::string &out, Int n) {
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

// Shortest round-trip digits, laid out positionally for magnitudes in
// [1e-4, 1e16) (and zero) with at least one digit after the point, otherwise
// as mantissa "e" exponent.
void append_float(std::string &out, double x) {
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += x < 0 ? "-inf" : "inf";
    return;
  }
  // Scientific form gives the shortest digits and the exponent side by side: 123456.789 comes as
  // "1.23456789e+05", which the steps below take apart into the digits "123456789" and the
  // exponent 5.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr);
  // The sign is read from the text, not from a comparison with zero, so that -0.0 keeps its minus.
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const std::size_t e_pos = text.find('e');
  std::string digits(text.substr(0, e_pos));
  if (digits.size() > 1)
    digits.erase(1, 1); // the point after the first digit
  int exponent = 0;
  std::string_view exponent_text = text.substr(e_pos + 1);
  // std::from_chars accepts a leading minus but not a plus.
  if (exponent_text.front() == '+')
    exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  const double magnitude = std::fabs(x);
  if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
    // The exponent gives the zeros after the point: 0.0001 has the digits "1" and the exponent -4,
    // so three zeros follow "0.".
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
      return;
    }
    const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
    // All digits lie before the point, so zeros fill the remaining places: 1e15 has one digit for
    // 16 places, hence 15 zeros and then ".0".
    if (digits.size() <= integer_digits) {
      out += digits;
      out.append(integer_digits - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, integer_digits);
      out += '.';
      out += digits.substr(integer_digits);
    }
    return;
  }
  out.push_back(digits.front());
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.push_back('e');
  // Written without padding or a plus sign, so 1e-5 does not become "1e-05".
  append_integer(out, exponent);
}

// Elements and map values: strings quoted, everything else in its text form.
void append_nested(std::string &out, const Value &value) {
  if (value.is(ValueKind::String))
    quoted_form::append(out, value.as_string());
  else
    value.format(out);
}

// Quotes string keys, since key_display gives their bare text; otherwise the string key "3" would
// look like the integer 3.
void append_key(std::string &out, const MapKey &key) {
  if (key.is_string())
    quoted_form::append(out, key.text());
  else
    out += key_display(key);
}

void append_array(std::string &out, std::span<const Value> items) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0)
      out += ", ";
    append_nested(out, items[i]);
  }
  out.push_back(']');
}

void append_map(std::string &out, const Map &map) {
  out.push_back('{');
  bool first = true;
  for (const MapEntry &entry : map.entries()) {
    if (!first)
      out += ", ";
    first = false;
    append_key(out, entry.key);
    out += ": ";
    append_nested(out, entry.value);
  }
  out.push_back('}');
}

} // namespace

// Differs from Value::format only at the top level: undefined and none get a name and a string
// gets quotes, while a none inside an array still prints as nothing.
std::string debug_value(const Value &value) {
  switch (value.kind()) {
  case ValueKind::Undefined:
    return "undefined";
  case ValueKind::None:
    return "none";
  default: {
    std::string out;
    append_nested(out, value);
    return out;
  }
  }
}

void Value::format(std::string &out) const {
  switch (kind_) {
  // Nothing is appended, so a none leaves an empty place in a collection, as in [1, , 2].
  case ValueKind::Undefined:
  case ValueKind::None:
    return;
  case ValueKind::Bool:
    out += as_bool() ? "true" : "false";
    return;
  case ValueKind::U64:
    return append_integer(out, as_u64());
  case ValueKind::I64:
    return append_integer(out, as_i64());
  case ValueKind::U128:
    return append_integer(out, as_u128());
  case ValueKind::I128:
    return append_integer(out, as_i128());
  case ValueKind::F64:
    return append_float(out, as_f64());
  case ValueKind::String:
    // Raw text here; append_nested adds the quotes when the string sits in a collection.
    out += as_string();
    return;
  case ValueKind::Array:
    return append_array(out, as_array());
  case ValueKind::Map:
    return append_map(out, as_map());
  case ValueKind::Bytes: {
    const auto bytes = as_bytes();
    out += utf8::to_lossy(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    return;
  }
  }
}

} // namespace vexa
