// The validated [build] and [sitemap] tables.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_series.h"
#include "src/config/parse/raw_site.h"
#include "src/output/output_path.h"

namespace zarvo::config {

struct BuildConfig {
  output::OutputPath output_dir; // relative to the site root; "public" by default
};

// Present exactly when [sitemap] is written.
struct SitemapConfig {
  diagnostics::Span span{};   // the [sitemap] table
  bool hreflang = false;      // true only when written (as true)
  bool include_pagers = true; // false only when written (as false)
};

// build.output_dir: a portable output path whose first component is none of
// the site's input folders (content, data, deploy, templates, locales,
// LICENSES), nor kits or .zarvo, which a --clean-output build would delete.
Checked<BuildConfig> validate_build_config(const RawBuildConfig &raw);

// [sitemap]: needs an origin; hreflang only true, include_pagers only false.
Checked<SitemapConfig> validate_sitemap_config(bool has_origin,
                                               const Spanned<RawSitemapConfig> &raw);

} // namespace zarvo::config
