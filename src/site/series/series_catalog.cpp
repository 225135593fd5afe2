/*
 * Looks a locale up without adding an entry; the returned pointer leads into the caller's own map.
 */
#include "src/site/series/series_catalog.h"

namespace zarvo::site::series {

const LocaleSeries *lookup_locale_series(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                         const bcp47::Locale &locale) {
  const auto found = locales.find(locale);
  return found == locales.end() ? nullptr : &found->second;
}

} // namespace zarvo::site::series
