// A JSON value tree. Numbers keep the class they were read as: a
// non-negative integer is an unsigned 64-bit number, a negative integer a
// signed 64-bit number, anything else a double. Object members are held in
// ascending byte order of their keys, each key once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace json {

struct Member;

enum class Type : std::uint8_t { null, boolean, number, string, array, object };
enum class NumberClass : std::uint8_t { u64, i64, f64 };

class Value {
public:
  using Array = std::vector<Value>;
  using Object = std::vector<Member>; // sorted by key bytes, keys unique

  Value() {} // null
  Value(std::nullptr_t) {}
  explicit Value(bool value) : kind_(Kind::boolean) { payload_.boolean = value; }
  // Integers are stored by sign: zero and up as u64, below zero as i64.
  Value(std::int64_t value);
  Value(std::uint64_t value) : kind_(Kind::u64) { payload_.u64 = value; }
  Value(int value) : Value(static_cast<std::int64_t>(value)) {}
  Value(double value) : kind_(Kind::f64) { payload_.f64 = value; }
  Value(std::string value);
  Value(const char *value) : Value(std::string(value)) {}
  Value(Array value);
  // Sorts the members by key; of repeated keys the last one stays.
  Value(Object value);

  Value(const Value &other);
  Value(Value &&other) noexcept;
  Value &operator=(const Value &other);
  Value &operator=(Value &&other) noexcept;
  ~Value() { destroy(); }

  Type type() const;
  bool is_null() const { return kind_ == Kind::null; }
  bool is_boolean() const { return kind_ == Kind::boolean; }
  bool is_number() const { return kind_ == Kind::u64 || kind_ == Kind::i64 || kind_ == Kind::f64; }
  bool is_string() const { return kind_ == Kind::string; }
  bool is_array() const { return kind_ == Kind::array; }
  bool is_object() const { return kind_ == Kind::object; }

  // Each accessor requires the matching type (and number class).
  NumberClass number_class() const;
  bool as_boolean() const { return payload_.boolean; }
  std::uint64_t as_u64() const { return payload_.u64; }
  std::int64_t as_i64() const { return payload_.i64; }
  double as_f64() const { return payload_.f64; }
  const std::string &as_string() const { return *payload_.string; }
  const Array &as_array() const { return *payload_.array; }
  Array &as_array() { return *payload_.array; }
  const Object &as_object() const { return *payload_.object; }

  // The member value under `key` of an object, or null when absent.
  const Value *find(std::string_view key) const;
  // Sets `key` of an object, keeping the member order.
  void insert_or_assign(std::string key, Value value);

  // Deep equality; numbers are equal when class and value are.
  friend bool operator==(const Value &a, const Value &b);

private:
  enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, array, object };

  void destroy();
  void copy_from(const Value &other);
  void move_from(Value &other);

  Kind kind_ = Kind::null;
  // Scalars live inline; strings, arrays and objects on the heap, which
  // keeps a Value at 16 bytes.
  union {
    bool boolean;
    std::uint64_t u64;
    std::int64_t i64;
    double f64;
    std::string *string;
    Array *array;
    Object *object;
  } payload_{};
};

struct Member {
  std::string key;
  Value value;

  friend bool operator==(const Member &a, const Member &b) {
    return a.key == b.key && a.value == b.value;
  }
};

} // namespace json
