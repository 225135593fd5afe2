#include "vexa/src/value/compare.h"

#include "vexa/include/value/map.h"
#include "vexa/src/value/detail/integer.h"
#include "vexa/src/value/detail/walk_stack.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

template <class T> Ordering three_way(T a, T b) {
  return a < b ? Ordering::Less : b < a ? Ordering::Greater : Ordering::Equal;
}

Ordering compare_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i])
      return three_way(a[i], b[i]);
  return three_way(a.size(), b.size());
}

// Equality where it shows without looking inside: nothing when a and b are
// two distinct arrays, or two distinct maps, of the same size, whose
// elements decide. Two numbers of one kind are told apart at once; numbers
// of two kinds go through the exact comparison.
std::optional<bool> equal_without_elements(const Value &a, const Value &b) {
  if (a.kind() != b.kind()) {
    const auto numbers = compare_numbers(a, b);
    return numbers && *numbers == Ordering::Equal;
  }
  switch (a.kind()) {
  case ValueKind::Undefined:
  case ValueKind::None:
    return true;
  case ValueKind::Bool:
    return a.as_bool() == b.as_bool();
  case ValueKind::U64:
    return a.as_u64() == b.as_u64();
  case ValueKind::I64:
    return a.as_i64() == b.as_i64();
  case ValueKind::F64:
  case ValueKind::U128:
  case ValueKind::I128:
    return compare_numbers(a, b) == Ordering::Equal;
  case ValueKind::String:
    return a.as_string() == b.as_string();
  case ValueKind::Array:
    if (a.as_array().data() == b.as_array().data() && a.as_array().size() == b.as_array().size())
      return true;
    return a.as_array().size() == b.as_array().size() ? std::nullopt : std::optional(false);
  case ValueKind::Map:
    if (&a.as_map() == &b.as_map())
      return true;
    return a.as_map().size() == b.as_map().size() ? std::nullopt : std::optional(false);
  case ValueKind::Bytes:
    return compare_bytes(a.as_bytes(), b.as_bytes()) == Ordering::Equal;
  }
  return false;
}

// The order where it shows without looking inside: nothing for two arrays.
std::optional<Ordering> order_without_elements(const Value &a, const Value &b) {
  if (a.kind() != b.kind())
    return compare_numbers(a, b).value_or(Ordering::Unordered);
  switch (a.kind()) {
  case ValueKind::Undefined:
  case ValueKind::None:
    return Ordering::Equal;
  case ValueKind::Bool:
    return three_way(a.as_bool(), b.as_bool());
  case ValueKind::U64:
    return three_way(a.as_u64(), b.as_u64());
  case ValueKind::I64:
    return three_way(a.as_i64(), b.as_i64());
  case ValueKind::F64:
  case ValueKind::U128:
  case ValueKind::I128:
    return compare_numbers(a, b);
  case ValueKind::String:
    return from_sign(a.as_string().compare(b.as_string()));
  case ValueKind::Bytes:
    return compare_bytes(a.as_bytes(), b.as_bytes());
  case ValueKind::Array:
    return std::nullopt;
  case ValueKind::Map:
    return Ordering::Unordered;
  }
  return Ordering::Unordered;
}

// Two values are walked side by side, element by element. The pair of
// containers being compared is `at`; the pairs it lies inside wait on the
// heap with the place to go on from, so that any depth compares.
struct OpenPair {
  const Value *a;
  const Value *b;
  std::size_t next;
};

enum class Turn : std::uint8_t { Unequal, Done, Opened };

} // namespace

bool values_equal(const Value &a, const Value &b) {
  if (auto decided = equal_without_elements(a, b))
    return *decided;
  value::detail::WalkStack<OpenPair> open;
  OpenPair at{&a, &b, 0};
  // Compares the pairs of `at` from its place on. A pair that must be opened
  // becomes `at`, the rest of this one waiting on the stack.
  const auto pairs = [&](std::size_t count, auto pair_at) {
    for (std::size_t i = at.next; i < count; ++i) {
      const auto [left, right] = pair_at(i);
      if (right == nullptr)
        return Turn::Unequal;
      const auto decided = equal_without_elements(*left, *right);
      if (!decided) {
        open.push({at.a, at.b, i + 1});
        at = {left, right, 0};
        return Turn::Opened;
      }
      if (!*decided)
        return Turn::Unequal;
    }
    return Turn::Done;
  };
  for (;;) {
    Turn turn;
    if (at.a->is(ValueKind::Map)) {
      const std::span<const MapEntry> entries = at.a->as_map().entries();
      const Map &other = at.b->as_map();
      turn = pairs(entries.size(), [&](std::size_t i) {
        return std::pair{&entries[i].value, other.find(entries[i].key)};
      });
    } else {
      const std::span<const Value> left = at.a->as_array();
      const std::span<const Value> right = at.b->as_array();
      turn = pairs(left.size(), [&](std::size_t i) { return std::pair{&left[i], &right[i]}; });
    }
    if (turn == Turn::Unequal)
      return false;
    if (turn == Turn::Done) {
      if (open.empty())
        return true;
      at = open.top();
      open.pop();
    }
  }
}

// Arrays compare element by element; the first pair that is not equal
// decides, and where one array runs out first the shorter is less.
Ordering compare_values(const Value &a, const Value &b) {
  if (auto decided = order_without_elements(a, b))
    return *decided;
  value::detail::WalkStack<OpenPair> open;
  OpenPair at{&a, &b, 0};
  for (;;) {
    const std::span<const Value> left = at.a->as_array();
    const std::span<const Value> right = at.b->as_array();
    const std::size_t common = std::min(left.size(), right.size());
    std::size_t i = at.next;
    for (; i < common; ++i) {
      const auto decided = order_without_elements(left[i], right[i]);
      if (!decided)
        break;
      if (*decided != Ordering::Equal)
        return *decided;
    }
    if (i < common) {
      open.push({at.a, at.b, i + 1});
      at = {&left[i], &right[i], 0};
      continue;
    }
    if (left.size() != right.size())
      return three_way(left.size(), right.size());
    if (open.empty())
      return Ordering::Equal;
    at = open.top();
    open.pop();
  }
}

} // namespace vexa
