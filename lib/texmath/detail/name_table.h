// Compile-time sorted tables looked up by name. Included only by the table
// sources, so that <algorithm> stays out of the widely included headers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace texmath::detail {

/// The entries ordered by their `name` member, for find_by_name.
template <class Entry, std::size_t N>
constexpr std::array<Entry, N> sorted_by_name(std::array<Entry, N> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry &a, const Entry &b) { return a.name < b.name; });
  return entries;
}

/// True when no name of a sorted table appears twice.
template <class Entry, std::size_t N>
constexpr bool has_unique_names(const std::array<Entry, N> &sorted) {
  for (std::size_t i = 1; i < N; ++i)
    if (sorted[i - 1].name == sorted[i].name)
      return false;
  return true;
}

/// The entry of a sorted table with this name, or null.
template <class Entry, std::size_t N>
const Entry *find_by_name(const std::array<Entry, N> &sorted, std::string_view name) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                   [](const Entry &e, std::string_view n) { return e.name < n; });
  return it != sorted.end() && it->name == name ? &*it : nullptr;
}

} // namespace texmath::detail
