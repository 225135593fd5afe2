#include "lib/spdx/lists.h"

#include <algorithm>
#include <iterator>

namespace spdx {
namespace {

constexpr License licenses[] = {
#include "lib/spdx/license_list.inc"
};

constexpr Exception exceptions[] = {
#include "lib/spdx/exception_list.inc"
};

constexpr auto by_id = [](const auto &a, const auto &b) { return a.id < b.id; };

// Lookups binary-search the tables, so their order is checked when compiling.
static_assert(std::is_sorted(std::begin(licenses), std::end(licenses), by_id));
static_assert(std::is_sorted(std::begin(exceptions), std::end(exceptions), by_id));

template <typename Entry> const Entry *find_in(std::span<const Entry> table, std::string_view id) {
  const auto it = std::ranges::lower_bound(table, id, {}, &Entry::id);
  // For an absent id, lower_bound stops at the next greater entry or at the end, so the end is
  // ruled out before the ids are compared.
  if (it == table.end() || it->id != id) {
    return nullptr;
  }
  return &*it;
}

} // namespace

const License *find_license(std::string_view id) {
  return find_in(all_licenses(), id);
}

const Exception *find_exception(std::string_view id) {
  return find_in(all_exceptions(), id);
}

std::span<const License> all_licenses() {
  return licenses;
}

std::span<const Exception> all_exceptions() {
  return exceptions;
}

} // namespace spdx
