// Collections: the memberships of the loaded pages turned into one ordered
// member list per configured collection and locale. Every member must be a
// rendered page with the value that the collection's order sorts by.
#pragma once

#include "src/config/collections.h"
#include "src/errors/collection_error.h"
#include "src/errors/site_error.h"
#include "src/site/collection/collation.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/loader/page_catalog.h"

#include <expected>

namespace zarvo::site {

// One locale: every configured collection, its members the rendered pages
// that list it, checked against the order's requirement and sorted. Pages
// are visited in page ID order and their memberships as declared; the first
// failing membership, or the first failing member of the first failing
// collection by name, is the error.
std::expected<LocaleCollections, errors::CollectionError>
resolve_locale_collections(const PageMap &pages, const config::CollectionMap &definitions,
                           const LocaleCollator &collator);

// Every locale of `pages` in locale order; the first failing locale stops
// the walk with the Collection variant.
std::expected<ResolvedCollections, errors::SiteError>
resolve_collections(const std::map<bcp47::Locale, PageMap> &pages,
                    const config::CollectionMap &definitions);

// The sorts-before test of one collection's members: the order's key (an
// ascending or descending comparison), then the page ID spelling ascending.
bool compare_collection_members(const PageDefinition &a, const PageDefinition &b,
                                const config::CollectionDefinition &definition,
                                const LocaleCollator &collator);

} // namespace zarvo::site
