/*
 * Renders short templates against a hand-built site and compares the resulting text, covering
 * which pages the sibling and neighbour functions pick and which errors they give. The fixture
 * fills four parts of the model that have to agree with each other: the page catalogue, the output
 * index, the sibling lists and the collections. Each case pairs a template with a Runtime saying
 * which page it is rendered for, so one site can be viewed from inside the guide folder, from
 * outside it, or from a task that has no page.
 */
#include "src/site/index/testing/numbered_pages.h"
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::page_id;
using testing::Runtime;
using testing::TemplateSite;

using testing::en;

// The folder guide holds a, b and c in that sibling order; the collection
// "tour" orders c then a.
struct SiblingSite {
  SiblingSite() {
    std::vector<std::pair<files::PageId, site::ResolvedPage>> pages;
    std::vector<std::pair<files::PageId, output::SharedOutputPath>> outputs;
    for (const char *name : {"guide/a", "guide/b", "guide/c", "about"}) {
      site::ResolvedPage page{.id = page_id(name)};
      page.title = name;
      page.dir = std::string_view(name).starts_with("guide") ? "guide" : "";
      // The page is copied rather than moved, because its id is read again for the output entry
      // just below.
      pages.emplace_back(page.id, page);
      outputs.emplace_back(page.id, site::testing::output_of(std::string(name) + ".html"));
    }
    site::ResolvedPageCatalog catalog;
    catalog[en] =
        site::testing::numbered_pages<site::ResolvedPage, site::ResolvedPageList>(std::move(pages));
    site::PageOutputIndex rendered;
    rendered[en] = site::testing::numbered_pages(std::move(outputs));
    // Only guide gets a list. The page about is in the catalogue but in no list, which gives an
    // empty siblings() and an error from sibling_neighbors().
    auto lists =
        std::make_shared<std::map<bcp47::Locale, std::map<std::string, site::SiblingList>>>();
    (*lists)[en]["guide"] =
        site::make_sibling_list({page_id("guide/a"), page_id("guide/b"), page_id("guide/c")});
    site::ResolvedCollections collections;
    // The order differs from the folder's, so a result taken from the wrong list would show;
    // guide/b is left out to reach the error for a page that is not a member.
    collections[en]["tour"] =
        site::make_resolved_collection("tour", {page_id("guide/c"), page_id("guide/a")});
    site.model().pages.catalog =
        std::make_shared<const site::ResolvedPageCatalog>(std::move(catalog));
    site.model().pages.output_index =
        std::make_shared<const site::PageOutputIndex>(std::move(rendered));
    site.model().page_index = lists;
    site.model().collections =
        std::make_shared<const site::ResolvedCollections>(std::move(collections));
  }
  TemplateSite site;
};

// The output path follows the same id plus ".html" pattern as the fixture's output index. The root
// is "../" even for about, whose cases print no relative URL.
Runtime task_of(const char *id, const char *dir) {
  return {"en", dir, std::string(id), std::string(id) + ".html", "../", std::nullopt};
}

TEST(SiblingFunctions, NavigateTheFolderAndCollections) {
  // Seen from guide/a, the folder order a, b, c gives no page before and guide/b after, and
  // siblings() drops the page itself. In the collection order c, a the same page comes last, so
  // guide/c is before it and nothing is after.
  const struct {
    Runtime runtime;
    const char *source;
    const char *expected;
  } cases[] = {
      {task_of("guide/a", "guide"), "{{ siblings() | join(sep=',') }}", "guide/b,guide/c"},
      {task_of("about", ""),
       "{{ siblings() | length }}|{{ siblings(id='guide/b') | join(sep=',') }}",
       "0|guide/a,guide/c"},
      {task_of("guide/a", "guide"), "{{ siblings(locale='en') }}",
       "error: siblings() accepts locale= only together with id="},
      {{"en", "tags", std::nullopt, "tags/index.html", "../", std::nullopt},
       "{{ siblings() }}",
       "error: this operation requires an authored page render"},
      {task_of("guide/a", "guide"),
       "{% set n = sibling_neighbors() %}{{ n.before is none }}|{{ n.after.id }}|"
       "{{ n.after.url }}|{{ n.after.relative_url }}",
       "true|guide/b|/guide/b.html|../guide/b.html"},
      {task_of("about", ""), "{{ sibling_neighbors() }}",
       "error: page PageId(LogicalPath { path: \"about\", spelling: \"about\" }) does not "
       "participate in sibling ordering; give it a numeric weight"},
      {task_of("guide/a", "guide"),
       "{% set n = collection_neighbors(name='tour') %}{{ n.before.title }}|{{ n.after is none }}",
       "guide/c|true"},
      {task_of("guide/b", "guide"), "{{ collection_neighbors(name='tour') }}",
       "error: page PageId(LogicalPath { path: \"guide/b\", spelling: \"guide/b\" }) is not a "
       "member of collection \"tour\"; add it to the collection before requesting its neighbors"},
      {task_of("guide/b", "guide"), "{{ collection_neighbors(name='blog') }}",
       "error: collection \"blog\" was not found; available collections: tour"},
      {task_of("guide/b", "guide"), "{{ sibling_neighbors(x=1) }}",
       "error: sibling_neighbors() does not accept keyword argument x; it accepts no keyword "
       "arguments"},
  };
  for (const auto &c : cases) {
    // A new site for each case keeps whatever one render leaves behind from reaching the next.
    SiblingSite site;
    // A failed render comes back as text starting with "error: ", so successes and failures share
    // one comparison; the source is printed to tell which case failed.
    EXPECT_EQ(site.site.render(c.source, c.runtime), c.expected) << c.source;
  }
}

} // namespace
} // namespace zarvo::templates
