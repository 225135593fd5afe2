// Building the maps through which templates see records: each view map is
// made with room for the keys it will hold, and fixes for every optional
// value whether it is left out or present as none. A key that comes after
// the ones before it in key order is appended; any other is moved into its
// sorted place, which costs more in a large map, so the builders of the
// larger maps write their keys in key order.
#pragma once

#include "vexa/include/value/map.h"
#include "vexa/include/value/ser.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::templates {

class ViewMap {
public:
  explicit ViewMap(std::size_t capacity = 0) : map_(capacity) {}

  ViewMap &set(std::string_view key, vexa::Value value) {
    map_.insert(vexa::serialize_map_key(key), std::move(value));
    return *this;
  }
  ViewMap &text(std::string_view key, std::string_view text) {
    return set(key, vexa::serialize_str_value(text));
  }
  // A normal string, or none when absent.
  ViewMap &text_or_none(std::string_view key, const std::optional<std::string> &text) {
    return set(key, text ? vexa::serialize_str_value(*text) : vexa::Value::none());
  }
  ViewMap &text_or_none(std::string_view key, const std::optional<std::string_view> &text) {
    return set(key, text ? vexa::serialize_str_value(*text) : vexa::Value::none());
  }
  // A normal string; the key is left out when absent.
  ViewMap &text_if_present(std::string_view key, const std::optional<std::string> &text) {
    return text ? set(key, vexa::serialize_str_value(*text)) : *this;
  }
  ViewMap &number(std::string_view key, std::uint64_t n) {
    return set(key, vexa::Value::from_u64(n));
  }

  // The map or map value built so far; the builder is spent afterwards.
  vexa::Map take() { return std::move(map_); }
  vexa::Value finish() { return vexa::finish_serialized_struct(std::move(map_)); }

private:
  vexa::Map map_;
};

// The number of present values among `optionals`: the room that the keys
// left out when absent take.
template <class... T> std::size_t count_present(const std::optional<T> &...optionals) {
  return (std::size_t{0} + ... + (optionals.has_value() ? 1 : 0));
}

} // namespace zarvo::templates
