#include "lib/entities/entities.h"

#include "lib/ascii/ascii.h"

#include <algorithm>

namespace entities {
namespace {

struct Entity {
  std::string_view name;
  std::string_view value;
  bool legacy; // also recognised without the trailing ';'
};

constexpr Entity table[] = {
#include "lib/entities/entities_table.inc"
};

// Lookups binary-search the table, so its order is checked when compiling.
static_assert(std::is_sorted(std::begin(table), std::end(table),
                             [](const Entity &a, const Entity &b) { return a.name < b.name; }));

constexpr std::size_t longest_name() {
  std::size_t n = 0;
  for (const Entity &e : table) {
    n = std::max(n, e.name.size());
  }
  return n;
}

constexpr std::size_t max_name_length = longest_name();

const Entity *find(std::string_view name) {
  const auto *it = std::lower_bound(std::begin(table), std::end(table), name,
                                    [](const Entity &e, std::string_view n) { return e.name < n; });
  if (it == std::end(table) || it->name != name) {
    return nullptr;
  }
  return it;
}

} // namespace

std::optional<std::string_view> lookup(std::string_view name) {
  if (const Entity *e = find(name)) {
    return e->value;
  }
  return std::nullopt;
}

std::optional<PrefixMatch> match_prefix(std::string_view text) {
  // Names are ASCII alphanumerics, so only the leading run of those can be a
  // name; each candidate length costs one binary search, and there are at
  // most max_name_length of them, so the work per '&' is bounded.
  std::size_t run = 0;
  while (run < text.size() && run < max_name_length && ascii::is_alphanumeric(text[run])) {
    ++run;
  }
  for (std::size_t len = run; len > 0; --len) {
    const Entity *e = find(text.substr(0, len));
    if (e == nullptr) {
      continue;
    }
    if (len < text.size() && text[len] == ';') {
      return PrefixMatch{len + 1, e->value, true};
    }
    if (e->legacy) {
      return PrefixMatch{len, e->value, false};
    }
  }
  return std::nullopt;
}

} // namespace entities
