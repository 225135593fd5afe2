/*
 * Runs resolve_feeds on small in-memory sites and reads the results back from the written
 * documents and the errors. The fixture owns the pages, collections, feeds and prefixes; a test
 * configures the feed blog, adds posts, and calls resolve or document. FakeMessages stands in for
 * the message catalog. The cases cover locales and claims, the limit and its order, feed times,
 * empty feeds and the exact error texts.
 */
#include "src/site/feed/resolve_feeds.h"
#include "src/site/loader/testing/page_maps.h"

#include <gtest/gtest.h>

namespace zarvo::site::feed {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::SharedSource;

// The feed's spans refer to this text. Read as offset and length, {1, 10} covers feeds.blog and
// {13, 17} covers the whole path line without its line feed.
const SharedSource config_source = std::make_shared<const DiagnosticSource>(
    "[feeds.blog]\npath = \"feed.xml\"\n", "zarvo.toml", "TOML");

// Dereferences the parse result without a check, so the tag has to be a valid one.
bcp47::Locale locale(const char *tag) {
  return *bcp47::parse(tag);
}

// Formats message "title" as "Blog", "bell" with a bell character, and
// nothing else.
class FakeMessages final : public localization::MessageCatalog {
public:
  std::expected<std::string, localization::MessageFailure>
  format_localized_message(const bcp47::Locale &, std::string_view id,
                           std::optional<std::uint64_t>) const override {
    if (id == "title") {
      return "Blog";
    }
    if (id == "bell") {
      // Formatting succeeds here, so the failure has to come from the XML check that follows it.
      return "Bell \x07";
    }
    // This text reaches the user as the help of the localization error, which the failure table
    // checks word for word.
    return std::unexpected(
        localization::MessageFailure{"message " + std::string(id) + " is not defined"});
  }
  // Feed resolution only formats messages, so no definition is needed.
  std::optional<localization::MessageDefinition> find_definition(const bcp47::Locale &,
                                                                 std::string_view) const override {
    return std::nullopt;
  }
};

// A page of collection blog with every text an entry needs.
PageDefinition post(const std::string &id, std::int64_t published, std::uint32_t nanos = 0) {
  // `updated` stays unset, so an entry made from this page takes its `published` value for both
  // times. The id has to be a valid logical path.
  PageDefinition page{.page_id = files::PageId(*files::make_logical_path(id))};
  page.source = std::make_shared<const DiagnosticSource>("title = \"T\"\n", id + ".page", "TOML");
  page.metadata.title = SpannedText{"Title " + id, {9, 1}};
  page.metadata.summary = SpannedText{"Summary", {0, 1}};
  // The null origin makes errors about author names point into the page's own source.
  page.metadata.authors = AuthorList{{"Ann"}, {0, 1}, nullptr};
  page.metadata.published = config::Instant{published, nanos};
  // The name has to equal the feed's collection; otherwise the lookup of the membership breaks an
  // invariant instead of returning an error.
  page.collections = {{"blog", page.source, {2, 4}}};
  page.output_path =
      std::make_shared<const output::OutputPath>(*output::validate_output_path(id + "/index.html"));
  return page;
}

// Holds the inputs of one run as members, because FeedInputs refers to most of them by reference
// and has to find them alive during the call.
class ResolveFeeds : public ::testing::Test {
public:
  void add(const bcp47::Locale &where, PageDefinition page) {
    // The id is copied into the collection before the page is moved into the page map. Both are
    // needed: the collection lists the members and the map supplies their content.
    collections_[where]["blog"].members.push_back(page.page_id);
    testing::add_page(pages_[where], std::move(page));
  }

  // Returns a reference into the map, so a test can go on changing the feed. A second call does
  // not replace an existing blog feed, and its limit would be ignored.
  config::FeedDefinition &configure(std::uint64_t limit = 20) {
    return feeds_
        .emplace("blog", config::FeedDefinition{.collection = "blog",
                                                .path = *output::validate_output_path("feed.xml"),
                                                .title_key = "title",
                                                .limit = limit,
                                                .name_span = {1, 10},
                                                .path_span = {13, 17},
                                                .title_key_span = {5, 5},
                                                .source = config_source})
        .first->second;
  }

  std::expected<ResolvedFeeds, errors::FeedError> resolve(bool with_origin = true) {
    for (const auto &[where, prefix] : prefixes_) {
      // The subscript creates an empty page map where none exists. The feed is resolved for each
      // locale with a prefix, even when no page was added, and the empty-feed tests depend on
      // that.
      pages_[where];
      collections_[where]["blog"].name = "blog";
    }
    return resolve_feeds({pages_, collections_, feeds_, prefixes_, messages_,
                          with_origin ? &origin_ : nullptr, "/docs/"});
  }

  // The document of the feed in `where`, which must resolve.
  std::string document(const bcp47::Locale &where) {
    // A failed resolution is recorded by EXPECT, and the empty string returned then keeps the test
    // from reading a missing value.
    auto feeds = resolve();
    EXPECT_TRUE(feeds.has_value());
    return feeds ? feeds->at(where).at("blog").document : std::string();
  }

  bcp47::Locale en = locale("en");
  bcp47::Locale fr = locale("fr");
  std::map<bcp47::Locale, PageMap> pages_;
  ResolvedCollections collections_;
  config::FeedMap feeds_;
  LocalePrefixes prefixes_{{en, ""}};
  FakeMessages messages_;
  config::SiteOrigin origin_{{}, "https://example.org/"};
};

TEST_F(ResolveFeeds, NoFeedsGiveNothingEvenWithoutAnOrigin) {
  auto feeds = resolve(false);
  ASSERT_TRUE(feeds.has_value());
  EXPECT_TRUE(feeds->empty());
}

TEST_F(ResolveFeeds, FeedsWithoutAnOriginFail) {
  configure();
  auto feeds = resolve(false);
  ASSERT_FALSE(feeds.has_value());
  EXPECT_TRUE(std::holds_alternative<errors::FeedError::MissingOrigin>(feeds.error().failure));
}

TEST_F(ResolveFeeds, EveryLocaleGetsTheFeedBelowItsPrefixWithItsClaim) {
  configure();
  // Adding the prefix is what makes French a locale of the site; resolve creates the other maps
  // from it.
  prefixes_[fr] = "fr";
  add(en, post("a", 100));
  add(fr, post("a", 100));
  auto feeds = resolve();
  ASSERT_TRUE(feeds.has_value());
  const ResolvedFeed &english = feeds->at(en).at("blog");
  const ResolvedFeed &french = feeds->at(fr).at("blog");
  EXPECT_EQ(english.output_path.text(), "feed.xml");
  EXPECT_EQ(french.output_path.text(), "fr/feed.xml");
  EXPECT_EQ(french.title, "Blog");
  EXPECT_NE(french.document.find("xml:lang=\"fr\""), std::string::npos);
  EXPECT_NE(french.document.find("<id>https://example.org/docs/fr/feed.xml</id>"),
            std::string::npos);
  // The entry's address has no "fr" because post builds the output path from the id alone. Only
  // the feed's own path is placed below the locale prefix.
  EXPECT_NE(french.document.find("<id>https://example.org/docs/a/index.html</id>"),
            std::string::npos);
  ASSERT_EQ(french.claim.origins.size(), 1u);
  const auto &origin = std::get<output::ClaimOrigin::Authored>(french.claim.origins[0].origin);
  EXPECT_EQ(origin.description, "Atom feed blog");
  EXPECT_EQ(origin.span, (diagnostics::Span{13, 17}));
  EXPECT_FALSE(french.claim.is_renderer_resource);
}

// The entry pages of a document in order, and its feed-level `updated`.
std::pair<std::vector<std::string>, std::string> entries_of(const std::string &document) {
  std::vector<std::string> pages;
  // The four leading spaces select the ids of entries; the feed's own id is indented by two and
  // does not match.
  const std::string id = "    <id>https://example.org/docs/";
  for (auto at = document.find(id); at != std::string::npos; at = document.find(id, at + 1)) {
    const auto start = at + id.size();
    // Keeps what stands between the base address and "/index.html", so an id ending in
    // docs/b/index.html gives "b".
    pages.push_back(document.substr(start, document.find("/index.html", start) - start));
  }
  // The feed's `updated` is written before the entries, so the first match is the right one,
  // although the deeper lines contain the same text. 11 is the length of the searched string.
  const auto updated = document.find("  <updated>") + 11;
  return {pages, document.substr(updated, document.find('<', updated) - updated)};
}

TEST_F(ResolveFeeds, KeepsTheNewestEntriesNewestFirstWithTiesBySpelling) {
  // With limit 3, "old", "z" and "b" fill the heap. "nano" then pushes out "old", "a" is dropped
  // itself because {40, 1} is earlier than {40, 2}, and "c" pushes out "nano". The three left
  // share the time 50 and are ordered by spelling.
  configure(3);
  add(en, post("old", 10));
  add(en, post("z", 50));
  add(en, post("b", 50));
  add(en, post("nano", 40, 2));
  add(en, post("a", 40, 1));
  add(en, post("c", 50));
  auto [pages, updated] = entries_of(document(en));
  EXPECT_EQ(pages, (std::vector<std::string>{"b", "c", "z"}));
  EXPECT_EQ(updated, "1970-01-01T00:00:50Z");
}

TEST_F(ResolveFeeds, FeedUpdatedIsTheNewestUpdatedOfTheKeptEntriesOnly) {
  configure(2);
  PageDefinition cut = post("cut", 1);
  // If the dropped page counted, the feed would show 999 seconds, 00:16:39. Of the kept ones,
  // "kept" was updated at 30 seconds and 5 nanoseconds and "plain" falls back to its publication
  // at 40, so 40 wins.
  cut.metadata.updated = config::Instant{999, 0};
  add(en, std::move(cut));
  PageDefinition kept = post("kept", 20);
  kept.metadata.updated = config::Instant{30, 5};
  add(en, std::move(kept));
  add(en, post("plain", 40));
  auto [pages, updated] = entries_of(document(en));
  EXPECT_EQ(pages, (std::vector<std::string>{"plain", "kept"}));
  EXPECT_EQ(updated, "1970-01-01T00:00:40Z");
}

TEST_F(ResolveFeeds, AnEmptyFeedCarriesItsConfiguredUpdatedAndAuthors) {
  config::FeedDefinition &feed = configure();
  feed.empty_updated = config::Instant{0, 0};
  feed.empty_authors = std::vector<std::string>{"Ann"};
  const std::string text = document(en);
  // The two-space indent shows that the lines belong to the feed, and the closing tag right after
  // them that no entry follows.
  EXPECT_NE(text.find("  <updated>1970-01-01T00:00:00Z</updated>\n"
                      "  <author><name>Ann</name></author>\n</feed>\n"),
            std::string::npos);
}

struct Failure {
  std::string message;
  std::string help;
};

// Wraps the error in a SiteError, which supplies the message. A missing help becomes an empty
// string.
Failure shown(const errors::FeedError &error) {
  errors::SiteError site(errors::FeedError{error});
  return {site.message(), site.help().value_or("")};
}

TEST_F(ResolveFeeds, FailuresNameTheFeedThePageAndTheField) {
  struct Case {
    const char *name;
    // Changes the fixture after it has been reset and given a valid blog feed, so a case only
    // states what is wrong with it.
    std::function<void(ResolveFeeds &)> arrange;
    Failure expected;
  } cases[] = {
      {"missing summary",
       [](ResolveFeeds &t) {
         PageDefinition page = post("posts/a", 1);
         page.metadata.summary.reset();
         t.add(t.en, std::move(page));
       },
       {"feed blog includes page posts/a, which has no summary",
        "add `summary` to page posts/a, or remove it from collection blog"}},
      {"a page cut by the limit is examined all the same",
       [](ResolveFeeds &t) {
         // The page "old" would be dropped by this limit, yet its missing title still has to fail
         // the feed.
         t.feeds_.at("blog").limit = 1;
         t.add(t.en, post("new", 100));
         PageDefinition page = post("old", 1);
         page.metadata.title.reset();
         t.add(t.en, std::move(page));
       },
       {"feed blog includes page old, which has no title",
        "add `title` to page old, or remove it from collection blog"}},
      {"missing authors",
       [](ResolveFeeds &t) {
         PageDefinition page = post("a", 1);
         page.metadata.authors.reset();
         t.add(t.en, std::move(page));
       },
       {"feed blog includes page a, which has no authors",
        "add `authors` to page a, or remove it from collection blog"}},
      {"missing published",
       [](ResolveFeeds &t) {
         PageDefinition page = post("a", 1);
         page.metadata.published.reset();
         t.add(t.en, std::move(page));
       },
       {"feed blog includes page a, which has no published",
        "add `published` to page a, or remove it from collection blog"}},
      {"an empty feed without empty_updated",
       [](ResolveFeeds &) {},
       {"feed blog is empty for locale en and has no empty_updated",
        "add `empty_updated` to [feeds.blog] so an empty en feed has complete Atom metadata"}},
      {"an empty feed without empty_authors",
       [](ResolveFeeds &t) { t.feeds_.at("blog").empty_updated = config::Instant{}; },
       {"feed blog is empty for locale en and has no empty_authors",
        "add `empty_authors` to [feeds.blog] so an empty en feed has complete Atom metadata"}},
      {"a title message that is not defined",
       [](ResolveFeeds &t) { t.feeds_.at("blog").title_key = "nope"; },
       {"feed blog has an invalid Fluent title_key", "message nope is not defined"}},
      {"a title with a bell character",
       [](ResolveFeeds &t) { t.feeds_.at("blog").title_key = "bell"; },
       {"feed blog cannot encode title_key as XML text: U+0007 is forbidden",
        "remove U+0007 from feed blog title_key; Atom 1.0 output uses XML 1.0 text"}},
      {"an entry title with U+FFFE",
       [](ResolveFeeds &t) {
         PageDefinition page = post("posts/a", 1);
         // The three bytes are U+FFFE in UTF-8: well formed as an encoding, but not a character
         // XML 1.0 allows.
         page.metadata.title->text = "x\xEF\xBF\xBE";
         t.add(t.en, std::move(page));
       },
       {"feed blog cannot encode page posts/a title as XML text: U+FFFE is forbidden",
        "remove U+FFFE from page posts/a title, or remove the page from collection blog"}},
      {"an empty author list name with an escape",
       [](ResolveFeeds &t) {
         // Without this value the feed would fail earlier, for its missing `empty_updated`, and
         // the names would not be reached. The first name is valid, which shows that the check
         // goes on to the second.
         t.feeds_.at("blog").empty_updated = config::Instant{};
         t.feeds_.at("blog").empty_authors = std::vector<std::string>{"ok", "e\x1b"};
       },
       {"feed blog cannot encode empty_authors as XML text: U+001B is forbidden",
        "remove U+001B from feed blog empty_authors; Atom 1.0 output uses XML 1.0 text"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture object, so what the previous case left has to go. The prefixes
    // stay, which keeps English as the only locale.
    pages_.clear();
    collections_.clear();
    feeds_.clear();
    // Has to run before arrange, since several cases look up the blog feed with at, which throws
    // when it is absent.
    configure();
    c.arrange(*this);
    auto feeds = resolve();
    // Ends the test at the first case that resolves, because the error read below would not exist.
    ASSERT_FALSE(feeds.has_value());
    const Failure failure = shown(feeds.error());
    EXPECT_EQ(failure.message, c.expected.message);
    EXPECT_EQ(failure.help, c.expected.help);
  }
}

TEST_F(ResolveFeeds, AnEntryWithAnEmptyAuthorListHasNoAuthorLines) {
  configure();
  PageDefinition page = post("a", 1);
  // Clears the names but keeps the list itself present; resetting the list would be reported as
  // missing authors.
  page.metadata.authors->names.clear();
  add(en, std::move(page));
  const std::string text = document(en);
  EXPECT_EQ(text.find("<author>"), std::string::npos);
  // In an entry the authors would stand between these two lines, so their direct succession shows
  // that nothing was written there, not even an empty line.
  EXPECT_NE(text.find("</updated>\n    <summary"), std::string::npos);
}

} // namespace
} // namespace zarvo::site::feed
