/*
 * Checks the raw build and sitemap tables and turns them into the typed configuration. The first
 * rule broken ends the check with a failure that carries the span of the offending value or table,
 * so the message can point into the configuration.
 */
#include "src/config/build_config.h"

#include <algorithm>
#include <array>

namespace zarvo::config {

Checked<BuildConfig> validate_build_config(const RawBuildConfig &raw) {
  auto path = output::validate_output_path(raw.output_dir.value);
  if (!path) {
    return config_failure("build.output_dir " + path.error(), raw.output_dir.span);
  }
  static constexpr std::array<std::string_view, 6> inputs{"content",   "data",    "deploy",
                                                          "templates", "locales", "LICENSES"};
  // Comparing the first component alone also covers everything beneath it: "content/out" is
  // refused like "content", while "public/content" passes this test.
  const std::string_view first = path->components().front();
  if (std::ranges::find(inputs, first) != inputs.end()) {
    return config_failure("build.output_dir must not be content/, data/, deploy/, templates/, "
                          "locales/, or LICENSES/, or a directory beneath an input directory",
                          raw.output_dir.span);
  }
  // A build that replaces its output folder deletes it first: kits/ holds
  // the kit sources and .zarvo/ the renderer cache.
  if (first == "kits" || first == ".zarvo") {
    return config_failure("build.output_dir must not be kits/ or .zarvo/, or a directory beneath "
                          "them, since a full build replaces the output directory",
                          raw.output_dir.span);
  }
  return BuildConfig{std::move(*path)};
}

Checked<SitemapConfig> validate_sitemap_config(bool has_origin,
                                               const Spanned<RawSitemapConfig> &raw) {
  // Checked before the table's own keys, so without an origin the whole table is refused, whatever
  // it holds.
  if (!has_origin) {
    return config_failure("[sitemap] requires site.origin so Zarvo can generate canonical URLs",
                          raw.span);
  }
  const RawSitemapConfig &table = raw.value;
  // Writing false is an error and not a way to switch the alternates off; leaving the key out does
  // that.
  if (table.hreflang && !table.hreflang->value) {
    return config_failure("sitemap.hreflang accepts only true; omit it to disable sitemap "
                          "alternates",
                          table.hreflang->span);
  }
  if (table.include_pagers && table.include_pagers->value) {
    return config_failure("sitemap.include_pagers accepts only false; omit it to include derived "
                          "pager pages",
                          table.include_pagers->span);
  }
  // Past the checks above, presence alone gives the value: hreflang can only be true, so being
  // present turns it on, and include_pagers can only be false, so being present turns the pagers
  // off. An empty table therefore yields no alternates and included pagers. Accepting the other
  // value of either key would break this shortcut.
  return SitemapConfig{to_span(raw.span), table.hreflang.has_value(),
                       !table.include_pagers.has_value()};
}

} // namespace zarvo::config
