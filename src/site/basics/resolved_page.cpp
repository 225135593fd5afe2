/*
 * Finds a resolved page by locale, then by ID spelling, and reduces it to title and draft flag for
 * link building.
 */
#include "src/site/basics/resolved_page.h"

namespace zarvo::site {

const ResolvedPage *lookup_page(const ResolvedPageCatalog &catalog, const bcp47::Locale &locale,
                                std::string_view spelling) {
  const auto pages = catalog.find(locale);
  if (pages == catalog.end()) {
    return nullptr;
  }
  return pages->second.find(spelling);
}

std::optional<LinkedPage> CatalogPageLookup::lookup_page(const bcp47::Locale &locale,
                                                         std::string_view spelling) const {
  // The qualifier is needed because the member function of the same name hides the free one.
  const ResolvedPage *page = site::lookup_page(catalog_, locale, spelling);
  if (!page) {
    return std::nullopt;
  }
  return LinkedPage{page->title, page->draft};
}

} // namespace zarvo::site
