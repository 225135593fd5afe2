// The per-thread caches of locale formatters: built on a locale's first use
// in a thread, kept until the thread ends, never evicted. The configured
// locales are few, so the caches need no limit.
#pragma once

#include "lib/bcp47/bcp47.h"

#include <expected>
#include <map>

namespace zarvo::localization::detail {

// The entry of `locale` in `cache`, made by `build()` (which gives a
// std::expected) when absent; a failed build stores nothing, so the next
// call tries again.
template <class T, class Build>
auto cached_for(std::map<bcp47::Locale, T> &cache, const bcp47::Locale &locale, Build build)
    -> std::expected<const T *, typename decltype(build())::error_type> {
  auto found = cache.find(locale);
  if (found == cache.end()) {
    auto built = build();
    if (!built) {
      return std::unexpected(std::move(built.error()));
    }
    found = cache.emplace(locale, std::move(*built)).first;
  }
  return &found->second;
}

} // namespace zarvo::localization::detail
