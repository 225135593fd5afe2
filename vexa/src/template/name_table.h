// Hash tables keyed by a name, looked up without making a string.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vexa {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

/// Entries by name. Their order is the table's own: whatever shows an order
/// sorts first.
template <class T> using NameTable = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

} // namespace vexa
