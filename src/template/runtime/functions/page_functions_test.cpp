/*
 * Checks page lookups by rendering small templates against a made-up site and comparing the whole
 * output. The fixture fills the catalogue, the output index and the left-out drafts of the site
 * model, and a table then pairs template source with the expected text. Failed renders come back
 * as text starting with `error: `, so successes and failures share one comparison.
 */
#include "src/site/index/testing/numbered_pages.h"
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::page_id;
using testing::Runtime;
using testing::TemplateSite;

using testing::de;
using testing::en;

// guide/intro in English and German, and an English draft left out.
struct PageSite {
  PageSite() {
    site::ResolvedPageCatalog catalog;
    site::PageOutputIndex rendered;
    // Both maps are filled from the same row, so they agree on ID and path; a page in the index
    // but not in the catalogue would make page() fail as inconsistent.
    for (const auto &[locale, title, path] :
         {std::tuple{en, "Intro", "guide/intro.html"}, {de, "Einführung", "de/guide/intro.html"}}) {
      site::ResolvedPage page{.id = page_id("guide/intro")};
      page.title = title;
      page.path = site::testing::output_of(path);
      page.dir = "guide";
      catalog[locale] = site::testing::numbered_pages<site::ResolvedPage, site::ResolvedPageList>(
          {{page.id, page}});
      rendered[locale] = site::testing::numbered_pages<output::SharedOutputPath>(
          {{page.id, site::testing::output_of(path)}});
    }
    site::ExcludedDrafts drafts;
    // The draft goes into neither the catalogue nor the index, so resolving `wip` in English can
    // end in the excluded-draft failure and its source path.
    drafts[en].emplace(page_id("wip"), "content/en/wip.page");
    site.inputs().locales = {en, de};
    site.model().pages.catalog =
        std::make_shared<const site::ResolvedPageCatalog>(std::move(catalog));
    site.model().pages.output_index =
        std::make_shared<const site::PageOutputIndex>(std::move(rendered));
    site.model().pages.excluded_drafts =
        std::make_shared<const site::ExcludedDrafts>(std::move(drafts));
  }
  TemplateSite site;
};

TEST(PageFunctions, LookPagesUpByIdAndLocale) {
  // The calling page is an English one, a folder deep. Calls without locale= therefore resolve in
  // English, and relative URLs start with `../`.
  const Runtime blog{"en", "blog", "blog/post", "blog/post.html", "../", std::nullopt};
  const struct {
    const char *source;
    const char *expected;
  } cases[] = {
      {"{% set p = page(id='guide/intro', locale='de') %}{{ p.title }}|{{ p.url }}|"
       "{{ p.relative_url }}|{{ p.absolute_url is defined }}|{{ p.dir }}|{{ p.taxonomies }}",
       "Einführung|/de/guide/intro.html|../de/guide/intro.html|false|guide|{}"},
      {"{% set p = page(id='guide/intro') %}{{ p.id }} {{ p.path }}",
       "guide/intro guide/intro.html"},
      {"{{ page_exists(id='guide/intro') }} {{ page_exists(id='wip') }} "
       "{{ page_exists(id='nope') }} {{ page_exists(id='guide/intro', locale='de') }}",
       "true false false true"},
      {"{{ page_exists(id='a/../b') }}",
       "error: page id must be a non-empty relative path without '.', '..', or backslashes"},
      {"{{ page_exists(id='x', locale='fr') }}", "error: locale fr is not configured"},
      {"{{ page(id='wip') }}",
       "error: page wip for locale en is excluded because content/en/wip.page declares "
       "`draft = true`; ordinary builds cannot link to drafts"},
      {"{{ page(locale='de') }}", "error: Missing keyword argument `id`"},
      {"{{ page(slug='x') }}",
       "error: page() does not accept keyword argument slug; it accepts id, locale"},
  };
  // A fresh site for each case keeps one render from affecting the next, and the source is printed
  // on a mismatch to show which row failed.
  for (const auto &c : cases) {
    PageSite site;
    EXPECT_EQ(site.site.render(c.source, blog), c.expected) << c.source;
  }
}

} // namespace
} // namespace zarvo::templates
