/*
 * Checks the Series calls by rendering short templates and comparing their text, errors included.
 * The fixture separates three states: configured with members, configured without members, and a
 * site whose Series table is switched off. The main table covers the first two along with bad
 * arguments, and a closing loop covers the third for both functions.
 */
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::page_id;
using testing::Runtime;
using testing::TemplateSite;

using testing::de;
using testing::en;

using testing::output_path;

// Series "intro" (members a and b) and "deep" are configured; only "intro"
// has members, in English.
struct SeriesSite {
  // With `false` the catalogue keeps its IDs and its English Series, so a failing call shows that
  // the flag decides, not missing data.
  explicit SeriesSite(bool configured = true) {
    site::series::SeriesCatalog catalog;
    catalog.configured = configured;
    catalog.configured_ids = {"deep", "intro"};
    site::series::LocaleSeries english{
        "All Series", std::nullopt, output_path("series/index.html"), {}, {}};
    // The two page IDs are what `count` and `page_ids` report, giving `2` and `a,b`.
    english.series.emplace("intro", site::series::ResolvedSeries{"intro",
                                                                 "Introduction",
                                                                 std::nullopt,
                                                                 output_path("series/intro.html"),
                                                                 {page_id("a"), page_id("b")},
                                                                 {}});
    // German is a site locale but gets no entry here, so a lookup there reaches the no-members
    // paths instead of the unconfigured-locale error.
    catalog.locales.emplace(en, std::move(english));
    site.inputs().locales = {en, de};
    site.model().series = std::make_shared<const site::series::SeriesCatalog>(std::move(catalog));
  }
  TemplateSite site;
};

TEST(SeriesFunctions, GiveOneSeriesOrTheLocaleIndex) {
  const Runtime post{"en", "blog", "blog/post", "blog/post.html", "../", std::nullopt};
  const struct {
    const char *source;
    const char *expected;
  } cases[] = {
      {"{% set s = series(id='intro') %}{{ s.title }}|{{ s.count }}|{{ s.relative_url }}|"
       "{{ s.page_ids | join(sep=',') }}",
       "Introduction|2|../series/intro.html|a,b"},
      {"{% set s = series() %}{{ s.id }}|{{ s.title }}|{{ s.series[0].id }}|{{ s.url }}",
       "index|All Series|intro|/series/index.html"},
      {"{{ series_has_members(id='intro') }} {{ series_has_members(id='deep') }} "
       "{{ series_has_members(id='intro', locale='de') }}",
       "true false false"},
      {"{{ series_has_members(id='other') }}", "error: series \"other\" is not configured"},
      {"{{ series(id='deep') }}",
       "error: series \"deep\" has no members for locale en; use series_has_members() before an "
       "optional lookup"},
      {"{{ series(locale='de') }}",
       "error: requested Series was not found; no Series have local members"},
      {"{{ series_has_members() }}", "error: Missing keyword argument `id`"},
  };
  for (const auto &c : cases) {
    SeriesSite site;
    EXPECT_EQ(site.site.render(c.source, post), c.expected) << c.source;
  }
  // Neither source passes an ID, yet the missing table is what gets reported: that check comes
  // before the arguments are read. With the table present, series_has_members() complains about
  // `id` instead.
  for (const char *source : {"{{ series() }}", "{{ series_has_members() }}"}) {
    SeriesSite site(false);
    // Cuts the function name out of the source: it starts after the three characters `{{ `, and in
    // `{{ series() }}` the parenthesis is at index 9, so 9 - 3 = 6 characters give `series`.
    const std::string name = std::string(source).substr(3, std::string(source).find('(') - 3);
    EXPECT_EQ(site.site.render(source, post),
              "error: " + name + "() requires a [series] table in zarvo.toml");
  }
}

} // namespace
} // namespace zarvo::templates
