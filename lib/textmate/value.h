// The value tree of a grammar or theme: the JSON data model, read from the
// bundle's binary encoding. Objects keep their keys in the order written.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace textmate {

class Value {
public:
  using Array = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;

  Value() = default;
  explicit Value(bool b) : data_(b) {}
  explicit Value(std::int64_t i) : data_(i) {}
  explicit Value(double d) : data_(d) {}
  explicit Value(std::string s) : data_(std::move(s)) {}
  explicit Value(Array a) : data_(std::move(a)) {}
  explicit Value(Object o) : data_(std::move(o)) {}

  bool is_null() const { return data_.index() == 0; }
  const bool *as_bool() const { return std::get_if<bool>(&data_); }
  const std::int64_t *as_int() const { return std::get_if<std::int64_t>(&data_); }
  const std::string *as_string() const { return std::get_if<std::string>(&data_); }
  const Array *as_array() const { return std::get_if<Array>(&data_); }
  const Object *as_object() const { return std::get_if<Object>(&data_); }

  // The member named `key` of an object, or null for a missing key or a
  // value that is not an object. The first of repeated keys wins.
  const Value *find(std::string_view key) const;
  // The member's text when it is a string, else nullptr.
  const std::string *find_string(std::string_view key) const;

private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> data_;
};

// Reads one encoded value that fills `bytes` exactly. The error names what
// is wrong; nesting deeper than 512 levels is refused.
std::expected<Value, std::string> decode_value(std::string_view bytes);

} // namespace textmate
