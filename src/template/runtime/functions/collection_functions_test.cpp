/*
 * Renders small templates against a made-up site and compares the text they produce, errors
 * included. A fixture fills the model with collections and a pagination index, and each case
 * builds its own copy before rendering. The collection cases use the default render state, while
 * the pagination cases pass a state whose locale, output path and page number decide whether links
 * are given or refused.
 */
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::Runtime;
using testing::TemplateSite;

using testing::de;
using testing::en;

using testing::page_id;
// English collections "posts" and "Notes"; German has none. The blog
// listing has three pages.
struct CollectionSite {
  CollectionSite(bool with_origin = false) {
    site::ResolvedCollections collections;
    // Only English gets an entry, so a German lookup takes the null path of the functions. "posts"
    // goes in before "Notes", yet the expected output lists "Notes" first, which shows that the
    // order comes from the map and not from insertion.
    collections[en].emplace(
        "posts", site::make_resolved_collection("posts", {page_id("a"), page_id("b/c")}));
    collections[en].emplace("Notes", site::make_resolved_collection("Notes", {}));
    // German is configured although it has no collections. Without it here, the German cases would
    // fail with "is not configured" before any lookup.
    site.inputs().locales = {en, de};
    site.model().collections =
        std::make_shared<const site::ResolvedCollections>(std::move(collections));
    // One route list is shared by all three pages. Position n - 1 holds the path of page n, so
    // "blog/page/2.html" sits at index 1.
    auto routes = std::make_shared<site::PaginationRoutes>();
    for (const char *route : {"blog/index.html", "blog/page/2.html", "blog/page/3.html"}) {
      routes->push_back(output::share_output_path(testing::output_path(route)));
    }
    site::PaginationIndex index;
    for (std::uint64_t n = 1; n <= 3; ++n) {
      auto page =
          std::make_shared<const site::PaginationPage>(site::PaginationPage{.collection = "posts",
                                                                            .items = {},
                                                                            .routes = routes,
                                                                            .page_number = n,
                                                                            .page_count = 3,
                                                                            .item_count = 2,
                                                                            .per_page = 1,
                                                                            .window = 1});
      // The key views the path text instead of owning it. The text outlives this constructor
      // because every page in the index keeps the shared route list.
      index.emplace(std::pair{en, std::string_view((*routes)[n - 1]->text())}, std::move(page));
    }
    site.model().pagination_index = std::make_shared<const site::PaginationIndex>(std::move(index));
    if (with_origin) {
      site.inputs().site.origin = config::SiteOrigin{{}, "https://example.org"};
    }
  }
  TemplateSite site;
};

TEST(CollectionFunctions, ListAndFindTheLocaleCollections) {
  // The cases cover the listing with its order and counts, an empty locale, a lookup by name, and
  // the failures: unknown name, name in a locale without collections, unconfigured locale and
  // missing name.
  const struct {
    const char *source;
    const char *expected;
  } cases[] = {
      {"{% for c in collections() %}{{ c.name }}:{{ c.count }}:{{ c.page_ids | join(sep=',') }};"
       "{% endfor %}",
       "Notes:0:;posts:2:a,b/c;"},
      {"{{ collections(locale='de') | length }}", "0"},
      {"{% set c = collection(name='posts') %}{{ c.page_ids[1] }}", "b/c"},
      {"{{ collection(name='drafts') }}",
       "error: collection \"drafts\" was not found; available collections: Notes, posts"},
      {"{{ collection(name='posts', locale='de') }}",
       "error: collection \"posts\" was not found; no collections are configured"},
      {"{{ collection(name='posts', locale='fr') }}", "error: locale fr is not configured"},
      {"{{ collection() }}", "error: Missing keyword argument `name`"},
  };
  for (const auto &c : cases) {
    CollectionSite site;
    EXPECT_EQ(site.site.render(c.source), c.expected) << c.source;
  }
}

TEST(PaginationLinks, LinkEveryPageOfTheListingBeingRendered) {
  // The state of page 2: its output path lies two directories deep, hence the root "../../" that
  // prefixes each expected relative URL, and the last value is the page number.
  const Runtime page2{"en", "blog", "blog/index", "blog/page/2.html", "../../", 2};
  const std::string links = "{% for l in pagination_links() %}{{ l.page_number }} {{ l.url }} "
                            "{{ l.relative_url }} {{ l.current }} {{ l.absolute_url is defined }};"
                            "{% endfor %}";
  {
    CollectionSite site;
    // Only the second link is current, and no absolute URL is defined because the site has no
    // origin.
    EXPECT_EQ(site.site.render(links, page2),
              "1 /blog/index.html ../../blog/index.html false false;"
              "2 /blog/page/2.html ../../blog/page/2.html true false;"
              "3 /blog/page/3.html ../../blog/page/3.html false false;");
  }
  {
    CollectionSite site(true);
    // Index 2 of the list is page 3, since the list counts from 0 and pages from 1.
    EXPECT_EQ(site.site.render("{% set l = pagination_links() %}{{ l[2].absolute_url }}", page2),
              "https://example.org/blog/page/3.html");
  }
  const std::string refused =
      "error: pagination_links() is available only while rendering a paginated listing";
  // Three ways to be refused: no page number at all, a page number with an output path that is not
  // in the index, and a listed path under German, for which the index has no key.
  for (const Runtime &runtime :
       {Runtime{"en", "", "about", "about.html", "./", std::nullopt},
        Runtime{"en", "", "about", "about.html", "./", 1},
        Runtime{"de", "blog", "blog/index", "blog/page/2.html", "../../", 2}}) {
    CollectionSite site;
    EXPECT_EQ(site.site.render("{{ pagination_links() }}", runtime), refused)
        << runtime.output_path << runtime.locale;
  }
}

} // namespace
} // namespace zarvo::templates
