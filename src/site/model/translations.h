// The translations of pages: pages of different locales that declare the
// same `translationid` list each other, keyed by the other locale's BCP 47
// text. Within one locale a translation ID may name one page only.
#pragma once

#include "src/errors/site_error.h"
#include "src/site/basics/resolved_page.h"
#include "src/site/loader/page_catalog.h"

#include <expected>
#include <map>

namespace zarvo::site {

// Each page's counterparts in other locales by locale and page number.
using PageTranslations = std::map<bcp47::Locale, NumberedPages<Translations>>;

// Visits the locales in order and their pages in page ID order; the first
// page of a locale that repeats a translation ID fails with
// DuplicateTranslation, the earlier page being the first declaration. A
// counterpart that does not render (no output path) is listed nowhere.
std::expected<PageTranslations, errors::SiteError>
resolve_translations(const std::map<bcp47::Locale, PageMap> &pages);

} // namespace zarvo::site
