// The validation of the raw configuration into SiteConfig.
#pragma once

#include "src/config/parse/raw_site_config.h"
#include "src/config/site_config.h"

namespace zarvo::config {

// Runs the checks in a fixed order and stops at the first failure:
//   1. [i18n]  2. [reading_time]  3. [kit]  4. [site] (base path, origin,
//   time zone)  5. [sitemap]  6. feeds need an origin  7. build.output_dir
//   8. [markdown]  9. collections  10. feeds  11. search indexes
//   12. [series]  13. taxonomies.
// Entries of a table are checked in the byte order of their names, each
// completely before the next. The [licensing] table and the renderer
// profiles pass through as read.
Checked<SiteConfig> validate_site_config(RawSiteConfig raw);

} // namespace zarvo::config
