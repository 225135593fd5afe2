/*
 * Exercises taxonomies from configuration text and page files through to planned tasks and views.
 * Each test sets the configuration, writes member pages and then resolves, which loads the site
 * and resolves its collections first. Failures are compared as text that ends with the quoted
 * source they point at, so both the message and its span are checked. The later tests feed the
 * resolved result to the task planner and the view builders.
 */
#include "src/site/taxonomy/resolve_taxonomies.h"
#include "src/site/taxonomy/taxonomy_task.h"
#include "src/site/taxonomy/taxonomy_views.h"

#include "src/site/collection/resolve_collections.h"
#include "src/site/model/testing/model_site.h"
#include "src/site/pagination/plan_listings.h"

namespace zarvo::site::taxonomy {
namespace {

// The taxonomy's table comes last, so that a test can append `counterparts` lines and have them
// land in it. With `per_page` 2, three members are enough to need a second listing page, and
// "id-asc" makes member order independent of the order in which tests write pages.
const std::string tags =
    "[collections.c]\norder = \"id-asc\"\n"
    "[taxonomies.tags]\ncollection = \"c\"\npath = \"tags\"\n"
    "index_template = \"tags/index.html\"\nterm_template = \"tags/term.html\"\n"
    "per_page = 2\n";

class Taxonomies : public testing::ModelSite {
protected:
  // A member of c in `tag` with the tags `terms` (a TOML array's inside).
  void member(const std::string &tag, const std::string &name, const std::string &terms,
              bool in_collection = true) {
    // The `collections` key has to stand before the `[taxonomies]` header, since TOML would
    // otherwise read it as part of that table. Leaving it out gives a page that assigns tags from
    // outside the collection.
    page(tag + "/" + name + ".page",
         "template = \"p.html\"\n" + std::string(in_collection ? "collections = [\"c\"]\n" : "") +
             "[taxonomies]\ntags = [" + terms + "]\n");
  }

  // Loads first, because collections and taxonomies are both resolved from the catalogue and
  // configuration that loading fills. Call it after all pages of the test are written.
  std::expected<ResolvedTaxonomies, errors::SiteError> resolve() {
    load();
    auto collections = resolve_collections(catalog_.pages, config_->collections);
    EXPECT_TRUE(collections);
    return resolve_taxonomies(catalog_.pages, *collections, config_->taxonomies,
                              make_locale_prefixes(config_->i18n));
  }

  // Folds success into the text "resolved", so that a table of cases can mix valid and failing
  // input.
  std::string failure() {
    auto resolved = resolve();
    return resolved ? "resolved" : testing::describe(resolved.error());
  }

  // "term: pages" of every term of tags in `tag`.
  static std::vector<std::string> terms(const ResolvedTaxonomies &resolved, const char *tag) {
    std::vector<std::string> lines;
    for (const TaxonomyTerm &term : resolved.taxonomies.at(locale(tag)).at("tags").terms) {
      std::string line = term.term + ":";
      for (const files::PageId &id : term.pages) {
        line += " " + id.spelling();
      }
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(Taxonomies, CollectsTermsInCollationOrderWithMembersInCollectionOrder) {
  configure(tags);
  // Page b is written before a, and its terms are out of order, so neither the order of files nor
  // that of declarations can produce the expected result by chance.
  member("en", "b", "\"cherry\", \"apple\"");
  member("en", "a", "\"apple\", \"Banana\"");
  member("en", "c", "\"Banana\"");
  member("de", "x", "\"lyrik\"");
  auto resolved = resolve();
  ASSERT_TRUE(resolved) << testing::describe(resolved.error());
  // "Banana" stands between "apple" and "cherry". Byte order would put it first, as "B" is 0x42
  // and "a" is 0x61, so this shows that the collator is used.
  EXPECT_EQ(terms(*resolved, "en"),
            (std::vector<std::string>{"apple: a b", "Banana: a c", "cherry: b"}));
  EXPECT_EQ(terms(*resolved, "de"), std::vector<std::string>{"lyrik: x"});
  // A page's terms follow the term order, with their routes below the prefix.
  const auto &b_terms =
      resolved->page_terms.at(locale("en")).find(std::string_view("b"))->at("tags");
  ASSERT_EQ(b_terms.size(), 2u);
  // Page b wrote "cherry" first, yet its links follow the taxonomy's term order.
  EXPECT_EQ(b_terms[0].term, "apple");
  EXPECT_EQ(b_terms[0].route.text(), "tags/apple.html");
  // The "de" routes start with the locale's prefix, while those of "en" above have none.
  EXPECT_EQ(
      resolved->page_terms.at(locale("de")).find(std::string_view("x"))->at("tags")[0].route.text(),
      "de/tags/lyrik.html");
  // Two references for one taxonomy although two locales have terms: templates are collected per
  // definition, index first and term second.
  EXPECT_EQ(resolved->template_references.size(), 2u);
  EXPECT_EQ(resolved->template_references[1].template_name.spelling(), "tags/term.html");
}

TEST_F(Taxonomies, RefusesPagesOutsideTheCollectionAndCollidingRoutes) {
  // A name with a leading "-" marks a page outside the collection. The cases cover such a page,
  // two terms equal after Unicode normalisation, two that differ only by case, and one term used
  // twice, which is no collision. Each collision is reported at page b, the later member.
  const struct {
    std::vector<std::pair<std::string, std::string>> pages; // name, terms
    const char *failure;
  } cases[] = {
      {{{"a", "\"x\""}, {"-out", "\"y\", \"z\""}},
       "page out assigns taxonomy tags, but is not a member of its source collection c @ \"y\""},
      {{{"a", "\"caf\u00e9\""}, {"b", "\"cafe\u0301\""}},
       "taxonomy tags has terms whose routes collide on portable filesystems @ \"cafe\u0301\""},
      {{{"a", "\"Tag\""}, {"b", "\"tag\""}},
       "taxonomy tags has terms whose routes collide on portable filesystems @ \"tag\""},
      {{{"a", "\"same\""}, {"b", "\"same\""}}, "resolved"},
  };
  for (const auto &c : cases) {
    // Clears the site of the previous case, whose pages would otherwise take part in this one.
    reset();
    configure(tags);
    for (const auto &[name, terms] : c.pages) {
      const bool outside = name.starts_with("-");
      member("en", outside ? name.substr(1) : name, terms, !outside);
    }
    EXPECT_EQ(failure(), c.failure);
  }
}

TEST_F(Taxonomies, ACollisionRelatesTheFirstTermInCollectionOrder) {
  configure(tags);
  // Written first but second in collection order, so the error must land on b and relate the term
  // of a. Had the order of writing counted, the two would be exchanged.
  member("en", "b", "\"TAG\"");
  member("en", "a", "\"tag\"");
  auto resolved = resolve();
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error().source_code()->name, "content/en/b.page");
  EXPECT_EQ(testing::describe(*resolved.error().related()->at(0)),
            "first term producing this route @ \"tag\"");
}

TEST_F(Taxonomies, CounterpartGroupsLinkTermsAcrossLocales) {
  // The appended line joins the taxonomy's table. The third locale, "fr", gets a folder but no
  // pages, to show what a locale outside the group receives.
  configure(tags + "counterparts.poem = { en = \"apple\", de = \"lyrik\" }\n",
            testing::two_locales + "locales.fr.direction = \"ltr\"\n");
  tree_->folder("content/fr");
  member("en", "a", "\"apple\"");
  member("de", "x", "\"lyrik\"");
  auto resolved = resolve();
  ASSERT_TRUE(resolved) << testing::describe(resolved.error());
  const auto &counterparts = resolved->term_counterparts;
  const CounterpartTable &en = *counterparts.at(locale("en")).at("tags");
  // Only terms in a group have an entry, keyed by the term's text in that locale.
  ASSERT_EQ(en.size(), 1u);
  const TermCounterpart &lyrik = en.at("apple").at(locale("de"));
  EXPECT_EQ(lyrik.term, "lyrik");
  EXPECT_EQ(lyrik.route.text(), "de/tags/lyrik.html");
  // The link holds in both directions: "lyrik" leads back to "apple", whose route has no prefix.
  EXPECT_EQ(counterparts.at(locale("de")).at("tags")->at("lyrik").at(locale("en")).route.text(),
            "tags/apple.html");
  // The table for "fr" is present but empty, so readers can look up a taxonomy in any of these
  // locales without a special case.
  EXPECT_TRUE(counterparts.at(locale("fr")).at("tags")->empty());
}

TEST_F(Taxonomies, CounterpartGroupsNeedExistingTermsClaimedOnce) {
  // The first group writes "Lyrik" where the page has "lyrik", so a term must match exactly, case
  // included. In the second case all the terms exist, which leaves the double claim on "lyrik" as
  // the sole reason to fail.
  const struct {
    const char *groups;
    const char *failure;
  } cases[] = {
      {"counterparts.g = { en = \"apple\", de = \"Lyrik\" }\n",
       "taxonomy tags counterpart group g refers to missing term Lyrik for locale de @ "
       "\"Lyrik\""},
      {"counterparts.a = { en = \"apple\", de = \"lyrik\" }\n"
       "counterparts.b = { en = \"pear\", de = \"lyrik\" }\n",
       "taxonomy tags term lyrik for locale de belongs to more than one counterpart group @ "
       "\"lyrik\""},
  };
  for (const auto &c : cases) {
    reset();
    configure(tags + c.groups);
    member("en", "a", "\"apple\", \"pear\"");
    member("de", "x", "\"lyrik\"");
    EXPECT_EQ(failure(), c.failure);
  }
}

TEST_F(Taxonomies, PlansAnIndexAndPaginatedTermPagesPerLocale) {
  configure(tags);
  member("en", "a", "\"apple\", \"pear\"");
  member("en", "b", "\"apple\"");
  member("en", "c", "\"apple\"");
  auto resolved = resolve();
  ASSERT_TRUE(resolved);
  std::vector<PageTask> page_tasks;
  // Moves the tasks out of the catalogue, so only its `pages` may be used afterwards.
  for (PageRenderTask &task : catalog_.page_tasks) {
    page_tasks.push_back(make_page_task(std::move(task)));
  }
  const PageSourceTimes times = make_page_source_times(page_tasks, catalog_.pages);
  // Must be later than the loaded pages' own times, so that the check of the source time below can
  // only pass if the input time was taken into account.
  const SourceTime late{4'000'000'000, 5};
  const LocaleInputTimes inputs{{locale("de"), std::nullopt}, {locale("en"), late}};
  const std::vector<TaxonomyTask> tasks = plan_taxonomy_tasks(*resolved, times, inputs);
  std::vector<std::string> lines;
  for (const TaxonomyTask &task : tasks) {
    // Cuts out the source text that the task's origin covers. The expected lines thus tell apart
    // the `path` value "tags", a term's declaration and the `per_page` value 2.
    const diagnostics::Span span = task.origin.span;
    lines.push_back(task.output_path->text() + " " + task.template_name.spelling() + " @ " +
                    task.origin.source_code->text.substr(span.offset, span.length));
  }
  // "de" sorts before "en" and gets an index without any term. "apple" has three members and so
  // two pages, "pear" one member and one page.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "de/tags/index.html tags/index.html @ \"tags\"",
                       "tags/index.html tags/index.html @ \"tags\"",
                       "tags/apple.html tags/term.html @ \"apple\"",
                       "tags/apple/page/2.html tags/term.html @ 2",
                       "tags/pear.html tags/term.html @ \"pear\"",
                   }));
  // The index view lists all the terms of the taxonomy, and every task of
  // the taxonomy shares that one list; a term page's own view lists none.
  std::vector<std::string> names;
  for (const TermView &term : tasks[1].view->terms) {
    names.push_back(term.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "pear"}));
  // Tasks 1 to 4 belong to "en". Comparing addresses, not contents, proves that they share one
  // list; equal copies would fail.
  for (const std::size_t task : {1, 2, 3, 4}) {
    EXPECT_EQ(tasks[task].taxonomy_terms.get(), &tasks[1].view->terms) << lines[task];
  }
  for (const std::size_t task : {2, 3, 4}) {
    EXPECT_TRUE(tasks[task].view->terms.empty()) << lines[task];
  }
  // Each locale has its own list, so the index of "de" must not share that of "en".
  EXPECT_NE(tasks[0].taxonomy_terms, tasks[1].taxonomy_terms);
  // A term's pages hold the entries of their one list of routes, and its
  // first page the term's entry of the route index, not copies of them.
  for (const std::size_t task : {2, 3}) {
    // These are pointer comparisons: both pages of "apple" must hold the same routes object, and
    // each task the very path stored in it.
    EXPECT_EQ(tasks[task].pagination->routes, tasks[2].pagination->routes) << lines[task];
    EXPECT_EQ(tasks[task].pagination->routes->at(tasks[task].pagination->page_number - 1),
              tasks[task].output_path)
        << lines[task];
  }
  EXPECT_EQ(tasks[2].term_routes->at("apple"), tasks[2].output_path);
  EXPECT_EQ(tasks[4].term_routes->at("pear"), tasks[4].output_path);
  // Three members at two per page leave one for page 2.
  EXPECT_EQ(tasks[3].pagination->items.size(), 1u);
  EXPECT_EQ(tasks[3].pagination->page_count, 2u);
  EXPECT_EQ(tasks[3].pagination->collection, "c");
  // The term's count covers all its members, not just the one item on this page.
  EXPECT_EQ(tasks[3].view->term->count, 3u);
  EXPECT_EQ(tasks[2].source_time, late);
  // A locale without inputs or terms starts from the epoch.
  EXPECT_EQ(tasks[0].source_time, SourceTime{});

  // Without an input time, a term's pages are as new as its newest member
  // and the index as the newest member of any term: a (apple, pear) is
  // oldest, c (apple) newest.
  PageSourceTimes staggered = times;
  for (const PageTask &task : page_tasks) {
    const files::PageId &id = task.task.page_id;
    if (task.task.locale == locale("en")) {
      auto &en = staggered.at(locale("en"));
      // Gives a, b and c the times 1, 2 and 3 from the last letter of their ids. "apple" is on all
      // three, so its pages expect 3. "pear" is only on a and expects 1, and the index takes the
      // larger, 3.
      en.pages[*en.numbers->find(id)] = SourceTime{id.spelling().back() - 'a' + 1, 0};
    }
  }
  // Both locales keep an entry, but without a time, so only the members can raise the result.
  const LocaleInputTimes no_inputs{{locale("de"), std::nullopt}, {locale("en"), std::nullopt}};
  const std::vector<TaxonomyTask> by_members = plan_taxonomy_tasks(*resolved, staggered, no_inputs);
  EXPECT_EQ(by_members[1].source_time, (SourceTime{3, 0})) << lines[1];
  EXPECT_EQ(by_members[2].source_time, (SourceTime{3, 0})) << lines[2];
  EXPECT_EQ(by_members[3].source_time, (SourceTime{3, 0})) << lines[3];
  EXPECT_EQ(by_members[4].source_time, (SourceTime{1, 0})) << lines[4];
}

TEST_F(Taxonomies, ViewsCarryUrlsAndCounterpartsByLocaleText) {
  configure(tags + "counterparts.poem = { en = \"apple\", de = \"lyrik\" }\n");
  member("en", "a", "\"apple\", \"pear\"");
  member("de", "x", "\"lyrik\"");
  auto resolved = resolve();
  ASSERT_TRUE(resolved);
  const config::SiteOrigin origin{{}, "https://example.org/"};
  // Uses a base path, a site origin and a relative prefix that all differ, so a mix-up between the
  // three kinds of URL would show.
  const std::vector<TaxonomyView> views =
      build_taxonomy_views(*resolved, locale("en"), {"/docs/", &origin, "../"});
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].url, "/docs/tags/index.html");
  ASSERT_EQ(views[0].terms.size(), 2u);
  const TermView &apple = views[0].terms[0];
  EXPECT_EQ(apple.relative_url, "../tags/apple.html");
  // Counterparts are looked up by the locale's text, and their URLs carry the base path followed
  // by the other locale's prefix.
  EXPECT_EQ(apple.counterparts.at("de").absolute_url,
            "https://example.org/docs/de/tags/lyrik.html");
  // "pear" is in no group, so its map of counterparts is empty.
  EXPECT_TRUE(views[0].terms[1].counterparts.empty());

  const PageTaxonomyView page_view = build_page_taxonomy_views(
      resolved->page_terms, locale("en"), files::PageId(*files::parse_logical_path("a")),
      {"/", nullptr, "./"});
  ASSERT_EQ(page_view.at("tags").size(), 2u);
  EXPECT_EQ(page_view.at("tags")[1].url, "/tags/pear.html");
  // A null origin leaves the absolute URL without a value, while the plain URL is still formed
  // from the base path.
  EXPECT_EQ(page_view.at("tags")[1].absolute_url, std::nullopt);
  // The id belongs to no loaded page. The result is an empty view, not a failure.
  EXPECT_TRUE(build_page_taxonomy_views(resolved->page_terms, locale("de"),
                                        files::PageId(*files::parse_logical_path("nobody")),
                                        {"/", nullptr})
                  .empty());
}

} // namespace
} // namespace zarvo::site::taxonomy
