/*
 * Runs references against a small two-locale site with one page lacking an output and one excluded
 * draft. The fixture's `resolve` turns success and failure alike into one string, so each case
 * checks the URL, the locale and the ID spelling, or the full error text.
 */
#include "src/site/index/testing/numbered_pages.h"
#include "src/site/page/references.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

files::PageId id(std::string_view spelling) {
  return files::PageId(*files::parse_logical_path(spelling));
}

class References : public ::testing::Test {
protected:
  References() {
    // The null output stands for a page that was loaded but has no template.
    rendered_[en_] = testing::numbered_pages<output::SharedOutputPath>(
        {{id("guide/intro"), testing::output_of("guide/intro.html")},
         {id("guide/unrendered"), nullptr}});
    rendered_[de_] = testing::numbered_pages<output::SharedOutputPath>(
        {{id("only/de"), testing::output_of("de/only/de.html")}});
    drafts_[en_].emplace(id("blog/draft"), "content/en/blog/draft.page");
  }

  std::string resolve(std::string_view page, std::optional<std::string_view> locale = {}) const {
    // The current page is always English with base path /docs/, so German pages are reached only
    // by writing the locale.
    auto resolved = resolve_page_reference({"/docs/", en_, rendered_, drafts_}, page, locale);
    if (!resolved) {
      return resolved.error().text();
    }
    return resolved->url + " (" + bcp47::to_string(resolved->locale) + ", " +
           resolved->id.path().string() + ")";
  }

  bcp47::Locale en_ = *bcp47::parse("en");
  bcp47::Locale de_ = *bcp47::parse("de");
  PageOutputIndex rendered_;
  ExcludedDrafts drafts_;
};

// Lookups do not fall back to another locale, and letter case counts in IDs but not in locale
// tags: "DE" finds de, "Guide/Intro" finds nothing. A doubled slash still reaches the page, and
// the result keeps the ID as it was written.
TEST_F(References, ResolveInTheCurrentOrTheWrittenLocale) {
  const struct {
    const char *id;
    std::optional<std::string_view> locale;
    const char *expected;
  } cases[] = {
      {"guide/intro", {}, "/docs/guide/intro.html (en, guide/intro)"},
      {"guide//intro", {}, "/docs/guide/intro.html (en, guide//intro)"},
      {"only/de", {}, "rendered page only/de was not found for locale en"},
      {"only/de", "de", "/docs/de/only/de.html (de, only/de)"},
      {"only/de", "DE", "/docs/de/only/de.html (de, only/de)"},
      {"Guide/Intro", {}, "rendered page Guide/Intro was not found for locale en"},
      // A loaded page without a template is no rendered page.
      {"guide/unrendered", {}, "rendered page guide/unrendered was not found for locale en"},
      {"blog/draft",
       {},
       "page blog/draft for locale en is excluded because "
       "content/en/blog/draft.page declares `draft = true`; ordinary builds "
       "cannot link to drafts"},
      {"guide/intro", "fr", "locale fr is not configured"},
      {"guide/intro", "not a tag!", "locale not a tag! is not configured"},
      {"guide/intro", "en-us", "locale en-US is not configured"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(resolve(c.id, c.locale), c.expected) << c.id;
  }
}

TEST_F(References, TheIdIsCheckedBeforeTheLocale) {
  const std::string invalid =
      "page id must be a non-empty relative path without '.', '..', or backslashes";
  // The locale "fr" is not configured, so getting the ID message proves that the ID was judged
  // first.
  for (const char *bad : {"", "a\\b", "/guide/intro", "./guide", "guide/../intro"}) {
    EXPECT_EQ(resolve(bad, "fr"), invalid) << bad;
  }
}

} // namespace
} // namespace zarvo::site
