// The arithmetic, negation and containment operators. Integers compute in
// checked signed 128-bit arithmetic and give i128; as soon as a float takes
// part the result is f64. Failures are Msg errors whose text the machine
// reports at the operands.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/include/value/value.h"

#include <expected>

namespace vexa {

// Both operands must be numbers (the machine checks that first).
std::expected<Value, Error> apply_mul(const Value &left, const Value &right);
std::expected<Value, Error> apply_div(const Value &left, const Value &right);
std::expected<Value, Error> apply_floor_div(const Value &left, const Value &right);
std::expected<Value, Error> apply_mod(const Value &left, const Value &right);
std::expected<Value, Error> apply_add(const Value &left, const Value &right);
std::expected<Value, Error> apply_sub(const Value &left, const Value &right);
std::expected<Value, Error> apply_pow(const Value &left, const Value &right);

/// Unary minus of any value.
std::expected<Value, Error> negate_value(const Value &value);

/// `needle in container` for strings, arrays and maps.
std::expected<bool, Error> test_containment(const Value &container, const Value &needle);

/// True for u64, i64, f64, u128 and i128.
bool is_number(const Value &value);

} // namespace vexa
