/*
 * Implements the value tree as a kind tag plus a payload that holds scalars directly and owns
 * strings, arrays and objects through a pointer. Copying, moving and assigning all go through
 * copy_from(), move_from() and destroy(), which keep each heap payload with one owner. The object
 * constructor establishes sorted, unique keys; find() and insert_or_assign() search by halves and
 * so depend on that order.
 */
#include "lib/json/value.h"

#include <algorithm>

namespace json {
namespace {

bool key_less(const Member &a, const Member &b) {
  return a.key < b.key;
}

} // namespace

// Storing by sign gives an integer one form: 5 passed as signed equals the u64 5 read from text.
Value::Value(std::int64_t value) {
  if (value >= 0) {
    kind_ = Kind::u64;
    payload_.u64 = static_cast<std::uint64_t>(value);
  } else {
    kind_ = Kind::i64;
    payload_.i64 = value;
  }
}

Value::Value(std::string value) : kind_(Kind::string) {
  payload_.string = new std::string(std::move(value));
}

Value::Value(Array value) : kind_(Kind::array) {
  payload_.array = new Array(std::move(value));
}

Value::Value(Object members) : kind_(Kind::object) {
  // The sort must be stable, or the last of several equal keys would no longer be the one given
  // last.
  std::stable_sort(members.begin(), members.end(), key_less);
  // Of equal keys, which stand together in their original order, keep the
  // last one.
  std::size_t kept = 0;
  // Compacts in place: b:1, a:2, b:3, a:4 sorts to a:2, a:4, b:1, b:3, and only a:4 and b:3 are
  // kept. The test below avoids moving a member onto itself.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && members[i + 1].key == members[i].key)
      continue;
    if (kept != i)
      members[kept] = std::move(members[i]);
    ++kept;
  }
  members.resize(kept);
  payload_.object = new Object(std::move(members));
}

Value::Value(const Value &other) {
  copy_from(other);
}

Value::Value(Value &&other) noexcept {
  move_from(other);
}

Value &Value::operator=(const Value &other) {
  if (this != &other) {
    // Copies before destroying, so a failed allocation leaves this value intact and the source may
    // be an element inside it.
    Value copy(other);
    destroy();
    move_from(copy);
  }
  return *this;
}

Value &Value::operator=(Value &&other) noexcept {
  if (this != &other) {
    destroy();
    move_from(other);
  }
  return *this;
}

void Value::destroy() {
  switch (kind_) {
  case Kind::string:
    delete payload_.string;
    break;
  case Kind::array:
    delete payload_.array;
    break;
  case Kind::object:
    delete payload_.object;
    break;
  default:
    break;
  }
  // Resetting the kind means a second destroy() frees nothing.
  kind_ = Kind::null;
}

void Value::copy_from(const Value &other) {
  kind_ = other.kind_;
  // Copies the whole payload, which is enough for scalars; the heap kinds then replace the
  // borrowed pointer with a deep copy of their own.
  payload_ = other.payload_;
  switch (kind_) {
  case Kind::string:
    payload_.string = new std::string(*other.payload_.string);
    break;
  case Kind::array:
    payload_.array = new Array(*other.payload_.array);
    break;
  case Kind::object:
    payload_.object = new Object(*other.payload_.object);
    break;
  default:
    break;
  }
}

// Takes the other's payload and leaves it null.
void Value::move_from(Value &other) {
  // Overwrites the payload without freeing it, so this value must own nothing at this point.
  // Nulling the other's kind keeps its destructor from freeing what was taken.
  kind_ = other.kind_;
  payload_ = other.payload_;
  other.kind_ = Kind::null;
}

Type Value::type() const {
  switch (kind_) {
  case Kind::null:
    return Type::null;
  case Kind::boolean:
    return Type::boolean;
  case Kind::string:
    return Type::string;
  case Kind::array:
    return Type::array;
  case Kind::object:
    return Type::object;
  default:
    return Type::number;
  }
}

NumberClass Value::number_class() const {
  // Kinds that are not numbers come out as f64 too, so check is_number() first.
  if (kind_ == Kind::u64)
    return NumberClass::u64;
  return kind_ == Kind::i64 ? NumberClass::i64 : NumberClass::f64;
}

bool operator==(const Value &a, const Value &b) {
  // Kinds must match before payloads are compared, so the u64 1 and the double 1.0 differ. Doubles
  // follow ==, under which 0.0 equals -0.0.
  if (a.kind_ != b.kind_)
    return false;
  switch (a.kind_) {
  case Value::Kind::null:
    return true;
  case Value::Kind::boolean:
    return a.payload_.boolean == b.payload_.boolean;
  case Value::Kind::u64:
    return a.payload_.u64 == b.payload_.u64;
  case Value::Kind::i64:
    return a.payload_.i64 == b.payload_.i64;
  case Value::Kind::f64:
    return a.payload_.f64 == b.payload_.f64;
  case Value::Kind::string:
    return *a.payload_.string == *b.payload_.string;
  case Value::Kind::array:
    return *a.payload_.array == *b.payload_.array;
  case Value::Kind::object:
    return *a.payload_.object == *b.payload_.object;
  }
  return false;
}

const Value *Value::find(std::string_view key) const {
  const Object &members = as_object();
  // lower_bound gives the first key not less than the one sought, which may be a different key,
  // hence the second comparison.
  auto it = std::lower_bound(members.begin(), members.end(), key,
                             [](const Member &m, std::string_view k) { return m.key < k; });
  if (it == members.end() || it->key != key)
    return nullptr;
  return &it->value;
}

void Value::insert_or_assign(std::string key, Value value) {
  Object &members = *payload_.object;
  // The same position serves both outcomes: the member to overwrite, or the place where a new one
  // keeps the order. Inserting can move the members, so pointers from an earlier find() may no
  // longer hold.
  auto it = std::lower_bound(members.begin(), members.end(), key,
                             [](const Member &m, const std::string &k) { return m.key < k; });
  if (it != members.end() && it->key == key)
    it->value = std::move(value);
  else
    members.insert(it, Member{std::move(key), std::move(value)});
}

} // namespace json
