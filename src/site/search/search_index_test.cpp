/*
 * Pins the exact bytes and file names of the search indexes, first for the JSON writer alone and
 * then for the whole build through a fixture. The fixture's page() and index() fill maps of pages,
 * prepared Markdown, collections and index definitions, and build() turns them into the inputs of
 * build_search_indexes. The build moves the sections out of the prepared Markdown, so build()
 * hands over a fresh copy and a test can change the maps and build again. Pages and indexes have
 * to be added before the build() that is to see them.
 */
#include "src/site/loader/testing/page_maps.h"
#include "src/site/search/search_index.h"

#include "src/errors/site_error.h"

#include <gtest/gtest.h>

#include <regex>

namespace zarvo::site::search {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::SharedSource;

const SharedSource config_source = std::make_shared<const DiagnosticSource>(
    "[search.docs]\npath = \"search/index.json\"\n", "zarvo.toml", "TOML");

// The tag must be a valid one, since the parse result is dereferenced unchecked.
bcp47::Locale locale(const char *tag) {
  return *bcp47::parse(tag);
}

TEST(SearchIndexJson, WritesCompactDocumentsWithEscapesAndNulls) {
  SearchDocument full{"guide/a",
                      "/docs/guide/a/index.html",
                      {{std::nullopt, "Intro text"}, {"setup", "Run \"it\""}},
                      "Say \"hi\" \\ \t\x1b / é",
                      "Desc",
                      std::nullopt,
                      "2024-06-01T00:00:00Z",
                      std::nullopt,
                      {{"tags", {"c++", "x"}}, {"topics", {}}},
                      true};
  // Absent texts must appear as null, and empty lists and maps as [] and {}, so that no member is
  // ever left out.
  SearchDocument bare{"b",          "/b.html",    {},           std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt, {},           false};
  struct Case {
    const char *locale;
    std::vector<const SearchDocument *> documents;
    std::string json;
  } cases[] = {
      {"fr", {}, R"({"format":3,"locale":"fr","documents":[]})"},
      {"en-US",
       {&full, &bare},
       R"({"format":3,"locale":"en-US","documents":[)"
       R"({"id":"guide/a","url":"/docs/guide/a/index.html","draft":true,)"
       R"("title":"Say \"hi\" \\ \t\u001b / é","description":"Desc","summary":null,)"
       R"("published":"2024-06-01T00:00:00Z","updated":null,)"
       R"("taxonomies":{"tags":["c++","x"],"topics":[]},)"
       R"("sections":[{"fragment":null,"text":"Intro text"},{"fragment":"setup","text":"Run \"it\""}]},)"
       R"({"id":"b","url":"/b.html","draft":false,"title":null,"description":null,)"
       R"("summary":null,"published":null,"updated":null,"taxonomies":{},"sections":[]}]})"},
  };
  for (const Case &c : cases) {
    // Comparing the expected with a plain string also fails when the writer returned an error.
    EXPECT_EQ(write_search_index_json(c.locale, c.documents), c.json);
  }
}

// 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the title is cut off in the
// middle of a character.
TEST(SearchIndexJson, TextThatIsNotUtf8CannotBeWritten) {
  SearchDocument bad{"b",          "/b.html",    {},           "\xC3", std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, {},     false};
  EXPECT_FALSE(write_search_index_json("en", {&bad}).has_value());
}

// Holds the site as plain maps that outlive each build, because SearchInputs mostly borrows by
// reference. Both locales take part in every build, even one without a page.
class BuildSearchIndexes : public ::testing::Test {
public:
  // A page of `where` in the collections `in`, with one section.
  void page(const bcp47::Locale &where, const std::string &id, const std::vector<std::string> &in) {
    PageDefinition definition{.page_id = files::PageId(*files::make_logical_path(id))};
    definition.metadata.title = SpannedText{"Title " + id, {}};
    // The ID "a" gives "a/index.html", which becomes the URL "/docs/a/index.html" under the base
    // path of site_.
    definition.output_path = std::make_shared<const output::OutputPath>(
        *output::validate_output_path(id + "/index.html"));
    // Each page carries one tag term, "t-a" for the page "a". It reaches a document only if the
    // test also configures the taxonomy in taxonomies_.
    definition.taxonomies = {{"tags", {{"t-" + id, nullptr, {}}}}};
    for (const std::string &name : in) {
      collections_[where][name].members.push_back(definition.page_id);
    }
    PreparedPageMarkdown prepared;
    // The optional must hold a map before names can be added. "body" goes in before "aside", yet
    // the documents list "aside" first, as contents are taken in name order.
    prepared.search_sections.emplace();
    (*prepared.search_sections)["body"] = {{"h", "Body of " + id}};
    (*prepared.search_sections)["aside"] = {{std::nullopt, "Aside"}};
    // This reads the page ID and so has to come before the definition is moved into the page map.
    prepared_[where].emplace(definition.page_id.spelling(), std::move(prepared));
    testing::add_page(pages_[where], std::move(definition));
  }

  // Adds an index that is versioned unless the test clears the flag through the returned
  // reference. A name that is already there keeps its first definition.
  config::SearchDefinition &index(const std::string &name, std::vector<std::string> in,
                                  const std::string &path = "search/index.json") {
    return search_
        .emplace(
            name,
            config::SearchDefinition{
                std::move(in), *output::validate_output_path(path), {15, 19}, true, config_source})
        .first->second;
  }

  std::expected<ResolvedSearchIndexes, errors::SearchError> build() {
    // Gives both locales a page map and both collections, even if empty. An index can then name
    // "blog" or "docs" in a locale without pages, and that locale still gets a document.
    for (const auto &[where, prefix] : prefixes_) {
      pages_[where];
      for (const char *name : {"blog", "docs"}) {
        collections_[where][name].name = name;
      }
    }
    // The prepared Markdown by page number, as the site model keeps it.
    PreparedPages prepared;
    // Document building looks up a page and its prepared Markdown by the same number, so the
    // copies are pushed in the order of pages.pages and share its numbers.
    for (const auto &[where, pages] : pages_) {
      prepared[where].numbers = pages.numbers;
      for (const PageDefinition &page : pages.pages) {
        prepared[where].pages.push_back(prepared_[where][page.page_id.spelling()]);
      }
    }
    const SearchSelection selection = make_search_selection(collections_, search_);
    return build_search_indexes(
        {pages_, prepared, selection, search_, prefixes_, site_, taxonomies_});
  }

  bcp47::Locale en = locale("en");
  bcp47::Locale fr = locale("fr");
  std::map<bcp47::Locale, PageMap> pages_;
  std::map<bcp47::Locale, std::map<std::string, PreparedPageMarkdown>> prepared_;
  ResolvedCollections collections_;
  config::SearchMap search_;
  // English lies at the root and French below "fr", so the same index path gives two different
  // output paths.
  LocalePrefixes prefixes_{{en, ""}, {fr, "fr"}};
  config::SiteSettings site_{"/docs/", std::nullopt, std::nullopt};
  config::TaxonomyMap taxonomies_;
};

// The page is in a collection, but without a definition the result has not even an entry per
// locale.
TEST_F(BuildSearchIndexes, NoSearchTableGivesNothing) {
  page(en, "a", {"blog"});
  auto indexes = build();
  ASSERT_TRUE(indexes.has_value());
  EXPECT_TRUE(indexes->empty());
}

TEST_F(BuildSearchIndexes, PagesAreListedOnceInSpellingOrderWithTheirSections) {
  index("all", {"docs", "blog"}).versioned = false;
  index("blog", {"blog"}, "blog.json").versioned = false;
  // Added in neither ID order nor collection order. By bytes "B" (0x42) precedes "a" (0x61), and
  // "a" precedes "a/b" as its prefix. The page "a" is in both collections and must still count
  // once, which makes three.
  page(en, "a/b", {"blog"});
  page(en, "a", {"blog", "docs"});
  page(en, "B", {"docs"});
  auto indexes = build();
  ASSERT_TRUE(indexes.has_value());
  const ResolvedSearchIndex &all = indexes->at(en).at("all");
  EXPECT_EQ(all.count, 3u);
  EXPECT_EQ(all.output_path.text(), "search/index.json");
  // Picks the IDs out of the text in the order in which the documents were written.
  const std::regex ids("\"id\":\"([^\"]*)\"");
  std::vector<std::string> order;
  for (std::sregex_iterator it(all.document.begin(), all.document.end(), ids), end; it != end;
       ++it) {
    order.push_back((*it)[1]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "a/b"}));
  // The taxonomies are empty although the page has a tag term, because this test configures none.
  const std::string a_document =
      R"({"id":"a","url":"/docs/a/index.html","draft":false,"title":"Title a",)"
      R"("description":null,"summary":null,"published":null,"updated":null,"taxonomies":{},)"
      R"("sections":[{"fragment":null,"text":"Aside"},{"fragment":"h","text":"Body of a"}]})";
  EXPECT_NE(all.document.find(a_document), std::string::npos);
  // The sections can be moved out just once, so finding the full text in the second index too
  // shows that both share one document.
  EXPECT_NE(indexes->at(en).at("blog").document.find(a_document), std::string::npos);
  EXPECT_EQ(indexes->at(fr).at("all").document, R"({"format":3,"locale":"fr","documents":[]})");
  EXPECT_EQ(indexes->at(fr).at("all").count, 0u);
  EXPECT_EQ(indexes->at(fr).at("blog").output_path.text(), "fr/blog.json");
  // std::get throws if the claim has another kind of origin, which fails the test as well.
  const auto &claim = std::get<output::ClaimOrigin::Authored>(all.claim.origins[0].origin);
  EXPECT_EQ(claim.description, "search index all");
  EXPECT_EQ(claim.span, (diagnostics::Span{15, 19}));
}

// The page has a term in "tags" and none in "topics", so "topics" must still be written, with an
// empty list.
TEST_F(BuildSearchIndexes, EveryConfiguredTaxonomyIsListedWithThePagesTerms) {
  for (const char *name : {"tags", "topics"}) {
    const files::TemplateName name_template(*files::make_logical_path("t.html"));
    taxonomies_.emplace(name,
                        config::TaxonomyDefinition{.collection = "blog",
                                                   .path = *output::validate_output_path(name),
                                                   .index_template = name_template,
                                                   .term_template = name_template});
  }
  index("all", {"blog"});
  page(en, "a", {"blog"});
  auto indexes = build();
  ASSERT_TRUE(indexes.has_value());
  EXPECT_NE(indexes->at(en).at("all").document.find(R"("taxonomies":{"tags":["t-a"],"topics":[]})"),
            std::string::npos);
}

TEST_F(BuildSearchIndexes, VersionedNamesCarryTheDigestOfThePublishedBytes) {
  index("all", {"blog"});
  page(en, "a", {"blog"});
  page(fr, "a", {"blog"});
  auto first = build();
  ASSERT_TRUE(first.has_value());
  const std::regex versioned("(fr/)?search/index\\.[0-9a-f]{64}\\.json");
  const std::string english = first->at(en).at("all").output_path.text();
  const std::string french = first->at(fr).at("all").output_path.text();
  EXPECT_TRUE(std::regex_match(english, versioned)) << english;
  EXPECT_TRUE(std::regex_match(french, versioned)) << french;
  EXPECT_TRUE(french.starts_with("fr/search/index."));
  // The digest of {"format":3,"locale":"en","documents":[]}, as sha256sum gives it.
  pages_.clear();
  // Pages, prepared Markdown and collections are cleared together, since a collection member
  // without its page would break an invariant during the build. The index definition stays, so an
  // empty document is still written and hashed.
  prepared_.clear();
  collections_.clear();
  auto empty = build();
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->at(en).at("all").output_path.text(),
            "search/index.d5e24a168c45e4725e2628ed90d58b524e878b0e351b6acb755197860c33db78.json");
  // The same page in a fresh build must give the same name, so the digest depends on content
  // alone.
  page(en, "a", {"blog"});
  auto again = build();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->at(en).at("all").output_path.text(), english);
  pages_.at(en).pages.front().metadata.title->text += "!";
  // Calling emplace on the filled optional replaces its map with an empty one, so the page loses
  // its sections as well as getting a new title.
  prepared_.at(en).begin()->second.search_sections.emplace();
  auto changed = build();
  ASSERT_TRUE(changed.has_value());
  EXPECT_NE(changed->at(en).at("all").output_path.text(), english);
}

// No page is needed to fail: the digest goes before a .json ending, and this path has none. The
// index is versioned by the fixture's default.
TEST_F(BuildSearchIndexes, AVersionedPathThatIsNotJsonFails) {
  index("all", {"blog"}, "search/index.txt");
  auto indexes = build();
  ASSERT_FALSE(indexes.has_value());
  // Wrapped in a SiteError to check the message and code that it reports for the search error.
  const errors::SiteError error(errors::SearchError{indexes.error()});
  EXPECT_EQ(error.message(), "could not derive a versioned output path for search index all: "
                             "configured path must end in .json");
  EXPECT_EQ(error.code(), "zarvo::search::output_path");
}

} // namespace
} // namespace zarvo::site::search
