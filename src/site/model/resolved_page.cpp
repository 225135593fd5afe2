/*
 * Warms the cache for page records and finds a page by locale and spelling. Callers prefetch the
 * records of a batch first and their texts second, because the second step reads pointers held in
 * the records. Both lookups share one search, and an unknown locale or page gives an empty result.
 */
#include "src/site/model/resolved_page.h"

#include <cstddef>
#include <initializer_list>

namespace zarvo::site {

void prefetch_page(const ResolvedPage &page) {
  constexpr std::size_t kCacheLine = 64;
  const char *begin = reinterpret_cast<const char *>(&page);
  // One request per 64 bytes: a record of 200 bytes would take four, at 0, 64, 128 and 192.
  for (std::size_t at = 0; at < sizeof(ResolvedPage); at += kCacheLine) {
    __builtin_prefetch(begin + at);
  }
}

void prefetch_page_texts(const ResolvedPage &page) {
  for (const std::optional<std::string> *text :
       {&page.absolute_url, &page.path, &page.filename, &page.title, &page.description,
        &page.summary, &page.published, &page.updated}) {
    if (*text) {
      __builtin_prefetch((*text)->data());
    }
  }
  __builtin_prefetch(page.dir.data());
  __builtin_prefetch(&page.id.spelling());
  if (page.toc) {
    __builtin_prefetch(&*page.toc);
  }
  // An empty map has no first element to dereference.
  if (!page.content.empty()) {
    __builtin_prefetch(&*page.content.begin());
  }
  if (!page.reading_stats.empty()) {
    __builtin_prefetch(&*page.reading_stats.begin());
  }
}

const ResolvedPage *lookup_page(const ResolvedPageCatalog &catalog, const config::Locale &locale,
                                std::string_view spelling) {
  const auto pages = catalog.find(locale);
  if (pages == catalog.end()) {
    return nullptr;
  }
  const auto found = pages->second.find(spelling);
  return found == pages->second.end() ? nullptr : &found->second;
}

std::optional<LinkedPage> CatalogPageLookup::lookup_page(const config::Locale &locale,
                                                         std::string_view spelling) const {
  // The qualifier is needed because the member function hides the free function of the same name.
  const ResolvedPage *page = site::lookup_page(catalog_, locale, spelling);
  if (!page) {
    return std::nullopt;
  }
  return LinkedPage{page->title, page->draft};
}

} // namespace zarvo::site
