// Tables keyed by message name. Nothing reads them in name order, and a
// catalogue of many messages spends its time searching them, so they hash.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zarvo::localization {

// Hashes a name without making a string of it.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

template <class T> using NameTable = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

} // namespace zarvo::localization
