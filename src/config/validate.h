// The validation of the raw configuration into SiteConfig.
#pragma once

#include "src/config/parse/raw_site_config.h"
#include "src/config/site_config.h"

namespace zarvo::config {

// Runs the checks in a fixed order and stops at the first failure:
//   1. [i18n]  2. [reading_time]  3. [licensing]  4. [renderers], against
//   the licensing record IDs  5. [kit]  6. [site] (base path, origin, time
//   zone)  7. [sitemap]  8. feeds need an origin  9. build.output_dir
//   10. [markdown]  11. collections  12. feeds  13. search indexes
//   14. [series]  15. taxonomies.
// Entries of a table are checked in the byte order of their names, each
// completely before the next.
Checked<SiteConfig> validate_site_config(RawSiteConfig raw);

} // namespace zarvo::config
