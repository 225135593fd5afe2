/*
 * Answers the tests that depend on nothing but the kind tag of a value. Each compares the tag with
 * one or more kinds and returns a plain bool, which converts to a successful Answer. The unused
 * parameters keep the signature shared with the tests that take arguments.
 */
#include "vexa/src/predicates/kind_predicates.h"

namespace vexa::predicates {
namespace {

bool is_integer_kind(ValueKind kind) {
  return kind == ValueKind::U64 || kind == ValueKind::I64 || kind == ValueKind::U128 ||
         kind == ValueKind::I128;
}

} // namespace

Answer is_string(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::String);
}
// The integer kinds plus F64; a bool is not a number here.
Answer is_number(const Value &value, Kwargs, const VmState &) {
  return is_integer_kind(value.kind()) || value.is(ValueKind::F64);
}
Answer is_map(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::Map);
}
Answer is_bool(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::Bool);
}
Answer is_array(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::Array);
}
Answer is_integer(const Value &value, Kwargs, const VmState &) {
  return is_integer_kind(value.kind());
}
Answer is_float(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::F64);
}
Answer is_none(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::None);
}
// Strings and bytes count too, and an empty container is still iterable since the contents are not
// looked at.
Answer is_iterable(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::String) || value.is(ValueKind::Array) || value.is(ValueKind::Map) ||
         value.is(ValueKind::Bytes);
}
// A none value is defined; only the Undefined kind fails this.
Answer is_defined(const Value &value, Kwargs, const VmState &) {
  return !value.is(ValueKind::Undefined);
}
Answer is_undefined(const Value &value, Kwargs, const VmState &) {
  return value.is(ValueKind::Undefined);
}

} // namespace vexa::predicates
