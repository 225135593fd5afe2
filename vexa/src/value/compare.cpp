#include "vexa/src/value/compare.h"

#include "vexa/include/value/map.h"
#include "vexa/src/value/detail/integer.h"

#include <cmath>
#include <optional>

namespace vexa {
namespace {

using value::detail::Integer;

std::optional<Integer> integer_of(const Value &v) {
  switch (v.kind()) {
  case ValueKind::U64:
    return Integer::from_unsigned(v.as_u64());
  case ValueKind::I64:
    return Integer::from_signed(v.as_i64());
  case ValueKind::U128:
    return Integer::from_unsigned(v.as_u128());
  case ValueKind::I128:
    return Integer::from_signed(v.as_i128());
  default:
    return std::nullopt;
  }
}

Ordering from_sign(int c) {
  return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

// Exact comparison of a double with an integer. Every finite double inside
// (-2^128, 2^128) has a floor that an Integer holds exactly, which covers all
// four widths; beyond that range the float is above or below them all.
Ordering compare_float_integer(double f, const Integer &n) {
  constexpr double two_128 = 340282366920938463463374607431768211456.0;
  if (std::isnan(f) || f >= two_128)
    return Ordering::Greater;
  if (f <= -two_128)
    return Ordering::Less;
  const double floor = std::floor(f);
  const Integer floored = floor < 0 ? Integer{true, static_cast<unsigned __int128>(-floor)}
                                    : Integer{false, static_cast<unsigned __int128>(floor)};
  const int c = value::detail::compare_integers(floored, n);
  if (c != 0)
    return from_sign(c);
  return floor != f ? Ordering::Greater : Ordering::Equal;
}

Ordering flip(Ordering o) {
  return o == Ordering::Less ? Ordering::Greater : o == Ordering::Greater ? Ordering::Less : o;
}

Ordering compare_floats(double a, double b) {
  const bool a_nan = std::isnan(a);
  const bool b_nan = std::isnan(b);
  if (a_nan || b_nan)
    return a_nan && b_nan ? Ordering::Equal : (a_nan ? Ordering::Greater : Ordering::Less);
  return a < b ? Ordering::Less : a > b ? Ordering::Greater : Ordering::Equal;
}

// Numbers of any two numeric kinds; nothing when either is not a number.
std::optional<Ordering> compare_numbers(const Value &a, const Value &b) {
  const auto ia = integer_of(a);
  const auto ib = integer_of(b);
  const bool fa = a.is(ValueKind::F64);
  const bool fb = b.is(ValueKind::F64);
  if (ia && ib)
    return from_sign(value::detail::compare_integers(*ia, *ib));
  if (fa && fb)
    return compare_floats(a.as_f64(), b.as_f64());
  if (fa && ib)
    return compare_float_integer(a.as_f64(), *ib);
  if (ia && fb)
    return flip(compare_float_integer(b.as_f64(), *ia));
  return std::nullopt;
}

template <class T> Ordering compare_sequences(std::span<const T> a, std::span<const T> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    Ordering o;
    if constexpr (std::is_same_v<T, Value>)
      o = compare_values(a[i], b[i]);
    else
      o = a[i] < b[i] ? Ordering::Less : a[i] > b[i] ? Ordering::Greater : Ordering::Equal;
    if (o != Ordering::Equal)
      return o;
  }
  return from_sign(a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

bool arrays_equal(std::span<const Value> a, std::span<const Value> b) {
  if (a.data() == b.data() && a.size() == b.size())
    return true;
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!values_equal(a[i], b[i]))
      return false;
  return true;
}

bool maps_equal(const Map &a, const Map &b) {
  if (&a == &b)
    return true;
  if (a.size() != b.size())
    return false;
  for (const MapEntry &entry : a.entries()) {
    const Value *other = b.find(entry.key);
    if (other == nullptr || !values_equal(entry.value, *other))
      return false;
  }
  return true;
}

} // namespace

bool values_equal(const Value &a, const Value &b) {
  if (auto numbers = compare_numbers(a, b))
    return *numbers == Ordering::Equal;
  if (a.kind() != b.kind())
    return false;
  switch (a.kind()) {
  case ValueKind::Undefined:
  case ValueKind::None:
    return true;
  case ValueKind::Bool:
    return a.as_bool() == b.as_bool();
  case ValueKind::String:
    return a.as_string() == b.as_string();
  case ValueKind::Array:
    return arrays_equal(a.as_array(), b.as_array());
  case ValueKind::Map:
    return maps_equal(a.as_map(), b.as_map());
  case ValueKind::Bytes:
    return compare_sequences(a.as_bytes(), b.as_bytes()) == Ordering::Equal;
  default:
    return false;
  }
}

Ordering compare_values(const Value &a, const Value &b) {
  if (auto numbers = compare_numbers(a, b))
    return *numbers;
  if (a.kind() != b.kind())
    return Ordering::Unordered;
  switch (a.kind()) {
  case ValueKind::Undefined:
  case ValueKind::None:
    return Ordering::Equal;
  case ValueKind::Bool:
    return from_sign(static_cast<int>(a.as_bool()) - static_cast<int>(b.as_bool()));
  case ValueKind::String:
    return from_sign(a.as_string().compare(b.as_string()));
  case ValueKind::Bytes:
    return compare_sequences(a.as_bytes(), b.as_bytes());
  case ValueKind::Array:
    return compare_sequences(a.as_array(), b.as_array());
  default:
    return Ordering::Unordered;
  }
}

} // namespace vexa
