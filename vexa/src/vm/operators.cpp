/*
 * Evaluates arithmetic, negation and containment on template values. An arithmetic wrapper hands
 * its Operation to apply, which classifies both operands, rejects too wide ones and zero divisors,
 * and then picks the integer or the float function. Power chooses its path first and leaves
 * everything but an integer raised to a non-negative integer to apply. The checked helpers return
 * nothing when they cannot give an i128 result, and their caller turns that into an error naming
 * both operands.
 */
#include "vexa/src/vm/operators.h"

#include "vexa/include/value/arguments.h"
#include "vexa/include/value/map.h"
#include "vexa/src/value/compare.h"

#include <cmath>
#include <variant>

namespace vexa {
namespace {

using i128 = __int128;
// Shifting an all-ones pattern right by one clears the sign bit and leaves 2^127 - 1.
constexpr i128 i128_max = static_cast<i128>(~static_cast<unsigned __int128>(0) >> 1);
// Reached by subtraction because 2^127 does not fit in i128 and so cannot be negated.
constexpr i128 i128_min = -i128_max - 1;

// Stands for a u128 above i128_max, kept apart from double so that it is reported and not rounded.
struct OutOfRange {};
using Operand = std::variant<i128, double, OutOfRange>;

// The value must be a number: whatever is not an integer is read as a float.
Operand classify(const Value &value) {
  if (const auto integer = integer_as_i128(value))
    return *integer;
  // A u128 that fits has already been returned above, so this one is too large.
  if (value.is(ValueKind::U128))
    return OutOfRange{};
  return value.as_f64();
}

// The operand must not be OutOfRange, or std::get throws; apply filters those out first. Integers
// beyond 2^53 may lose low digits here.
double to_double(const Operand &operand) {
  if (const auto *n = std::get_if<i128>(&operand))
    return static_cast<double>(*n);
  return std::get<double>(operand);
}

Error unable(const Value &left, std::string_view symbol, const Value &right) {
  return make_msg_error("Unable to perform " + display_value(left) + " " + std::string(symbol) +
                        " " + display_value(right));
}

Error divide_by_zero() {
  return make_msg_error("Cannot divide by 0");
}

// Negative zero compares equal to 0.0 and counts as zero; NaN does not.
bool is_zero(const Operand &operand) {
  if (const auto *n = std::get_if<i128>(&operand))
    return *n == 0;
  return std::get<double>(operand) == 0.0;
}

// One binary operation: how it computes on floats and on integers (nothing
// when the integer result does not exist), and whether a zero divisor fails.
struct Operation {
  std::string_view symbol;
  bool divides;
  double (*on_floats)(double, double);
  // Null when the operation has no integer form, so two integers also give a float: 6 / 3 is 2.0.
  std::optional<i128> (*on_integers)(i128, i128);
};

std::expected<Value, Error> apply(const Operation &op, const Value &left, const Value &right) {
  const Operand l = classify(left);
  const Operand r = classify(right);
  // Must come first, because is_zero and to_double cannot read an OutOfRange operand. If both are
  // too wide, the left one is named.
  for (const auto &[operand, value] : {std::pair{&l, &left}, std::pair{&r, &right}})
    if (std::holds_alternative<OutOfRange>(*operand))
      return std::unexpected(make_msg_error("Operand `" + display_value(*value) +
                                            "` is out of range for integer arithmetic (must fit "
                                            "in i128)"));
  // Covers floats too, so 1.0 / 0.0 is an error and not infinity, and the integer helpers get no
  // zero divisor.
  if (op.divides && is_zero(r))
    return std::unexpected(divide_by_zero());
  if (std::holds_alternative<double>(l) || std::holds_alternative<double>(r) || !op.on_integers)
    return Value::from_f64(op.on_floats(to_double(l), to_double(r)));
  if (auto result = op.on_integers(std::get<i128>(l), std::get<i128>(r)))
    return Value::from_i128(*result);
  return std::unexpected(unable(left, op.symbol, right));
}

std::optional<i128> checked_mul(i128 a, i128 b) {
  i128 out;
  if (__builtin_mul_overflow(a, b, &out))
    return std::nullopt;
  return out;
}

std::optional<i128> checked_add(i128 a, i128 b) {
  i128 out;
  if (__builtin_add_overflow(a, b, &out))
    return std::nullopt;
  return out;
}

std::optional<i128> checked_sub(i128 a, i128 b) {
  i128 out;
  if (__builtin_sub_overflow(a, b, &out))
    return std::nullopt;
  return out;
}

// Euclidean division: l = q * r + m with 0 <= m < |r|.
std::optional<i128> euclid_div(i128 l, i128 r) {
  // The quotient would be 2^127, one more than i128 holds, and C++ leaves this division undefined.
  if (l == i128_min && r == -1)
    return std::nullopt;
  const i128 q = l / r;
  // C++ truncates toward zero, so a negative remainder means the quotient is one step off. For -7
  // and 2, -3 with remainder -1 becomes -4 with remainder 1; for -7 and -2, 3 becomes 4.
  if (l % r < 0)
    return r > 0 ? q - 1 : q + 1;
  return q;
}

std::optional<i128> euclid_mod(i128 l, i128 r) {
  // The remainder would be 0, but C++ leaves it undefined when the quotient overflows.
  if (l == i128_min && r == -1)
    return std::nullopt;
  const i128 m = l % r;
  // Adds |r| to a negative remainder without forming -r, which would overflow for i128_min: -7 and
  // -2 give -1 - (-2) = 1.
  return m < 0 ? (r < 0 ? m - r : m + r) : m;
}

double float_floor_div(double l, double r) {
  const double q = std::trunc(l / r);
  // Same correction as in euclid_div: -7.5 and 2.0 truncate to -3.0 and end at -4.0. A NaN fails
  // the comparison and passes through.
  if (std::fmod(l, r) < 0.0)
    return r > 0.0 ? q - 1.0 : q + 1.0;
  return q;
}

double float_mod(double l, double r) {
  const double m = std::fmod(l, r);
  return m < 0.0 ? m + std::fabs(r) : m;
}

// Repeated squaring that never squares the base further than the exponent
// needs, so only a result that does not fit fails.
std::optional<i128> checked_pow(i128 base, std::uint32_t exponent) {
  if (exponent == 0)
    return 1;
  i128 acc = 1;
  // The result stays equal to acc * base^exponent. For 3 ** 5, acc becomes 3 and base 9, then base
  // 81, and the final product is 243.
  while (exponent > 1) {
    if (exponent & 1) {
      auto next = checked_mul(acc, base);
      if (!next)
        return std::nullopt;
      acc = *next;
    }
    exponent /= 2;
    auto squared = checked_mul(base, base);
    if (!squared)
      return std::nullopt;
    base = *squared;
  }
  return checked_mul(acc, base);
}

constexpr Operation mul_op{"*", false, [](double a, double b) { return a * b; }, checked_mul};
constexpr Operation add_op{"+", false, [](double a, double b) { return a + b; }, checked_add};
constexpr Operation sub_op{"-", false, [](double a, double b) { return a - b; }, checked_sub};
constexpr Operation div_op{"/", true, [](double a, double b) { return a / b; }, nullptr};
constexpr Operation floor_div_op{"//", true, float_floor_div, euclid_div};
constexpr Operation mod_op{"%", true, float_mod, euclid_mod};

} // namespace

bool is_number(const Value &value) {
  switch (value.kind()) {
  case ValueKind::U64:
  case ValueKind::I64:
  case ValueKind::F64:
  case ValueKind::U128:
  case ValueKind::I128:
    return true;
  default:
    return false;
  }
}

std::expected<Value, Error> apply_mul(const Value &left, const Value &right) {
  return apply(mul_op, left, right);
}
std::expected<Value, Error> apply_div(const Value &left, const Value &right) {
  return apply(div_op, left, right);
}
std::expected<Value, Error> apply_floor_div(const Value &left, const Value &right) {
  return apply(floor_div_op, left, right);
}
std::expected<Value, Error> apply_mod(const Value &left, const Value &right) {
  return apply(mod_op, left, right);
}
std::expected<Value, Error> apply_add(const Value &left, const Value &right) {
  return apply(add_op, left, right);
}
std::expected<Value, Error> apply_sub(const Value &left, const Value &right) {
  return apply(sub_op, left, right);
}

std::expected<Value, Error> apply_pow(const Value &left, const Value &right) {
  const Operand r = classify(right);
  const auto *exponent = std::get_if<i128>(&r);
  // A negative exponent goes to the float path, so 2 ** -1 is 0.5. Operands too wide for i128 go
  // there as well, and apply reports them.
  const bool integer_power =
      exponent != nullptr && *exponent >= 0 && std::holds_alternative<i128>(classify(left));
  if (!integer_power) {
    constexpr Operation float_pow{"**", false, [](double a, double b) { return std::pow(a, b); },
                                  nullptr};
    return apply(float_pow, left, right);
  }
  // Without this check the cast to 32 bits would drop high bits. It looks only at the exponent, so
  // even 1 ** 4294967296 fails.
  if (*exponent > static_cast<i128>(UINT32_MAX))
    return std::unexpected(make_msg_error("Exponent " + display_value(right) +
                                          " is out of range for integer ** (must fit in u32)"));
  if (auto result =
          checked_pow(std::get<i128>(classify(left)), static_cast<std::uint32_t>(*exponent)))
    return Value::from_i128(*result);
  return std::unexpected(unable(left, "**", right));
}

std::expected<Value, Error> negate_value(const Value &value) {
  if (value.is(ValueKind::F64))
    return Value::from_f64(-value.as_f64());
  if (!is_number(value))
    return std::unexpected(make_msg_error("Only numbers can be negated. This is a `" +
                                          std::string(kind_name(value)) + "`"));
  const Operand operand = classify(value);
  const auto *n = std::get_if<i128>(&operand);
  // Floats have returned by now, so a null pointer means a u128 beyond the i128 range.
  if (n == nullptr || *n == i128_min)
    return std::unexpected(
        make_msg_error("Cannot negate " + display_value(value) + ": result would overflow i128"));
  return Value::from_i128(-*n);
}

std::expected<bool, Error> test_containment(const Value &container, const Value &needle) {
  switch (container.kind()) {
  case ValueKind::String:
    // A needle of another kind gives false, not an error. The needle is the first argument of
    // contains_text.
    return needle.is(ValueKind::String) && contains_text(needle.as_string(), container.as_string());
  case ValueKind::Array:
    for (const Value &element : container.as_array())
      if (values_equal(element, needle))
        return true;
    return false;
  case ValueKind::Map: {
    // A needle that cannot be a map key cannot be in the map, so the failed conversion means
    // false.
    auto key = value_to_key(needle);
    return key && container.as_map().find(*key) != nullptr;
  }
  default:
    return std::unexpected(make_msg_error("`in` cannot be used on a container of type `" +
                                          std::string(kind_name(container)) +
                                          "`. It can only be used on arrays, strings and "
                                          "map/structs"));
  }
}

} // namespace vexa
