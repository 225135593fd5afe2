// The validation of the raw configuration into SiteConfig.
#pragma once

#include "src/config/parse/raw_site_config.h"
#include "src/config/site_config.h"

namespace zarvo::config {

// Runs the checks in a fixed order and stops at the first failure:
//   1. [i18n]  2. [reading_time]  3. [licensing]  4. [kit]  5. [site] (base
//   path, origin, time zone)  6. [sitemap]  7. feeds need an origin
//   8. build.output_dir  9. [markdown]  10. collections  11. feeds
//   12. search indexes  13. [series]  14. taxonomies.
// Entries of a table are checked in the byte order of their names, each
// completely before the next.
// The renderer profiles pass through as read.
Checked<SiteConfig> validate_site_config(RawSiteConfig raw);

} // namespace zarvo::config
