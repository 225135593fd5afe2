/*
 * Renders one-line templates that call feed() and search() and compares the whole output, error
 * texts included. LinkSite puts resolved feeds and indexes straight into the site's model, so the
 * lookups run without any feed or index being generated. The cases share one Runtime, an English
 * blog page, while the site is rebuilt for each of them with or without an origin.
 */
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::Runtime;
using testing::TemplateSite;

using testing::de;
using testing::en;

using testing::output_path;

// A site under /docs/ with a German feed and an English search index.
struct LinkSite {
  LinkSite(bool with_origin) {
    site.inputs().locales = {en, de};
    site.inputs().site.base_path = "/docs/";
    if (with_origin) {
      site.inputs().site.origin = config::SiteOrigin{{}, "https://example.org/"};
    }
    // German has the only feed and English the only index. The other locale has an empty feed map,
    // or no index entry at all, and both lead to the "no ... are configured" message instead of a
    // list of available names.
    auto feeds = std::make_shared<site::feed::ResolvedFeeds>();
    const output::OutputClaim no_claim{output::share_output_path(output_path("de/feed.xml")), {}};
    (*feeds)[de].emplace("news", site::feed::ResolvedFeed{
                                     "news", "Neues", output_path("de/feed.xml"), "", no_claim});
    (*feeds)[en];
    site.model().feeds = feeds;
    auto indexes = std::make_shared<site::search::ResolvedSearchIndexes>();
    (*indexes)[en].emplace("all", site::search::ResolvedSearchIndex{
                                      "all", output_path("search/en.json"), "", no_claim, 12});
    site.model().search_indexes = indexes;
  }
  TemplateSite site;
};

TEST(FeedAndSearch, GiveTheLinksOfTheLocale) {
  // With the prefix "../" the output path de/feed.xml becomes ../de/feed.xml, while url puts the
  // base path in front: /docs/de/feed.xml. A call without locale looks in this page's locale, en.
  const Runtime blog{"en", "blog", "blog/post", "blog/post.html", "../", std::nullopt};
  const struct {
    bool origin;
    const char *source;
    const char *expected;
  } cases[] = {
      {true,
       "{% set f = feed(name='news', locale='de') %}{{ f.name }}|{{ f.title }}|{{ f.url }}|"
       "{{ f.relative_url }}|{{ f.absolute_url }}",
       "news|Neues|/docs/de/feed.xml|../de/feed.xml|https://example.org/docs/de/feed.xml"},
      {false,
       "{% set s = search(name='all') %}{{ s.count }}|{{ s.url }}|{{ s.relative_url }}|"
       "{{ s.absolute_url is defined }}",
       "12|/docs/search/en.json|../search/en.json|false"},
      {false, "{{ feed(name='news') }}",
       "error: feed \"news\" was not found; no feeds are "
       "configured"},
      {false, "{{ search(name='none', locale='de') }}",
       "error: search index \"none\" was not found; no search indexes are configured"},
      {false, "{{ search(name='x') }}",
       "error: search index \"x\" was not found; available search indexes: all"},
      {false, "{{ feed(name='news', locale='fr') }}", "error: locale fr is not configured"},
      {false, "{{ feed(title='news') }}",
       "error: feed() does not accept keyword argument title; it accepts name, locale"},
  };
  for (const auto &c : cases) {
    LinkSite links(c.origin);
    EXPECT_EQ(links.site.render(c.source, blog), c.expected) << c.source;
  }
}

} // namespace
} // namespace zarvo::templates
