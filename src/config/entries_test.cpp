// The checks of the tables of named entries (collections, feeds, search
// indexes, Series, taxonomies) and of the kit selection.
#include "src/config/testing/validate_text.h"

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::i18n;
using testing::valid_config;

// The text ends inside the [site] table, so a key appended right after it, such as a time zone,
// still belongs to [site].
const std::string origin = "[site]\norigin = \"https://example.org\"\n";
// This is the collection that the feed, search and taxonomy texts below refer to by name. Whatever
// follows it must open a new table, or its keys would land in [collections.blog].
const std::string blog = "[collections.blog]\norder = \"published-desc\"\n";

// `name` is pasted into the table header as it stands, so a name that needs TOML quotes brings its
// own, and those quotes then show up in the expected source text. The site origin is included
// because a feed without it is refused before its other fields are reached. `fields` comes last,
// so a case can append further keys to the feed.
std::string feed(const std::string &fields, const std::string &name = "news") {
  return i18n + origin + blog + "[feeds." + name + "]\n" + fields;
}
// These are the three keys that every feed in these tests carries. A case may append other keys to
// them, but one that changes any of the three has to write all three itself, because TOML refuses
// a key given twice.
const std::string feed_basics =
    "collection = \"blog\"\npath = \"atom.xml\"\ntitle_key = \"feed-title\"\n";

// Each case pairs a document with the expected message and the source text it points at: string
// values keep their quotes, bare keys have none. As the first failure ends the validation, a
// document with one fault tests that fault, and one with several tests which is reported first.
TEST(CollectionsAndFeeds, RefuseBadNamesReferencesPathsAndValues) {
  // In this zone the clock jumps from 02:00 to 03:00 on 2024-03-10, so 02:30 on that day never
  // occurs. The case that uses it puts it straight after `origin` to keep the key in [site].
  const std::string berlin = "time_zone = \"America/New_York\"\n";
  // The first two cases fix the order: 1a is reported although 2b is written first, and feed a
  // before feed b, with the absent origin coming ahead of a's limit of 0. Collection 1posts fails
  // as a name, not as unconfigured, because check_collection_reference tests the name before it
  // looks it up. The same 02:30 is refused for the absent zone in one case and for the clock
  // change in the next.
  const Case cases[] = {
      {i18n + "[collections]\n2b = { order = \"id-asc\" }\n1a = { order = \"id-asc\" }\n",
       {"collection name 1a must be a simple template identifier", "1a"}},
      {i18n + blog + "[feeds.b]\n" + feed_basics + "[feeds.a]\nlimit = 0\n" + feed_basics,
       {"feed a requires site.origin so Zarvo can generate canonical Atom IDs and links", "a"}},
      {feed(feed_basics, "\"my-feed\""),
       {"feed name my-feed must be a simple template identifier", "\"my-feed\""}},
      {feed("collection = \"news\"\npath = \"a.xml\"\ntitle_key = \"t\"\n"),
       {"feed news uses collection news, which is not configured", "\"news\""}},
      {feed("collection = \"1posts\"\npath = \"a.xml\"\ntitle_key = \"t\"\n"),
       {"collection name 1posts must be a simple template identifier", "\"1posts\""}},
      {feed("collection = \"blog\"\npath = \"/atom.xml\"\ntitle_key = \"t\"\n"),
       {"feed news path output paths must be non-empty relative paths with portable filename "
        "components",
        "\"/atom.xml\""}},
      {feed("collection = \"blog\"\npath = \"__zarvo/feed.xml\"\ntitle_key = \"t\"\n"),
       {"feed news path must not use Zarvo's reserved __zarvo/ namespace", "\"__zarvo/feed.xml\""}},
      {feed("collection = \"blog\"\npath = \"a.xml\"\ntitle_key = \" \"\n"),
       {"feed news title_key must name a non-empty Fluent message", "\" \""}},
      {feed(feed_basics + "subtitle_key = \"\"\n"),
       {"feed news subtitle_key must name a non-empty Fluent message", "\"\""}},
      {feed(feed_basics + "limit = 0\n"), {"feed news limit must be a positive integer", "0"}},
      {feed(feed_basics + "empty_updated = 2024-03-10\n"),
       {"feed news empty_updated must be a TOML local date-time without a UTC offset",
        "2024-03-10"}},
      {feed(feed_basics + "empty_updated = 2024-03-10T02:30:00Z\n"),
       {"feed news empty_updated must be a TOML local date-time without a UTC offset",
        "2024-03-10T02:30:00Z"}},
      {feed(feed_basics + "empty_updated = \"yesterday\"\n"),
       {"feed news empty_updated must be a TOML local date-time without a UTC offset",
        "\"yesterday\""}},
      {feed(feed_basics + "empty_updated = 2024-03-10T02:30:00\n"),
       {"feed news empty_updated requires site.time_zone; add an IANA time-zone name under "
        "[site]",
        "2024-03-10T02:30:00"}},
      {i18n + origin + berlin + blog + "[feeds.news]\n" + feed_basics +
           "empty_updated = 2024-03-10T02:30:00\n",
       {"field `empty_updated` does not exist in site.time_zone \"America/New_York\": the clock "
        "moves from -05 to -04; choose a local time outside that gap",
        "2024-03-10T02:30:00"}},
      {feed(feed_basics + "empty_authors = []\n"),
       {"feed news empty_authors must contain at least one name", "[]"}},
      {feed(feed_basics + "empty_authors = [\"Ann\", \" \"]\n"),
       {"author names must not be empty or whitespace", "\" \""}},
  };
  expect_failures(cases);
}

// Accepted values must come through as written, blanks around the text included, and keys left out
// must take their defaults.
TEST(CollectionsAndFeeds, KeepTheValidatedEntries) {
  const SiteConfig config =
      valid_config(i18n + "[site]\norigin = \"https://example.org\"\ntime_zone = \"UTC\"\n" + blog +
                   "[collections.news]\norder = \"id-asc\"\n[feeds.news]\n" + feed_basics +
                   "subtitle_key = \" sub \"\nempty_updated = 2026-03-01T10:00:00\n"
                   "empty_authors = [\" Ann \", \"Bo\"]\n[feeds.all]\ncollection = \"news\"\npath "
                   "= \"all.xml\"\n"
                   "title_key = \" t \"\n");
  ASSERT_EQ(config.collections.size(), 2u);
  EXPECT_EQ(config.collections.at("blog").order, CollectionOrder::published_desc);
  ASSERT_EQ(config.feeds.size(), 2u);
  const FeedDefinition &news = config.feeds.at("news");
  EXPECT_EQ(news.path.text(), "atom.xml");
  // The key is tested for being blank but not trimmed, so the blanks on both sides survive.
  EXPECT_EQ(news.subtitle_key, " sub ");
  // The text sets no limit, so this is the default.
  EXPECT_EQ(news.limit, 20u);
  // The zone is UTC, so the local time converts without a shift: 2026-03-01 begins at 1772323200
  // seconds after the epoch, and ten hours add 36000.
  EXPECT_EQ(news.empty_updated, (Instant{1772359200, 0}));
  EXPECT_EQ(news.empty_authors, (std::vector<std::string>{" Ann ", "Bo"}));
  EXPECT_EQ(config.feeds.at("all").title_key, " t ");
  // Feed all has no empty_authors key and hence no span. That is a different state from a written
  // empty list, which the test above shows being refused.
  EXPECT_FALSE(config.feeds.at("all").empty_authors_span);
}

// Only blog is configured here, so a case that lists any other collection tests the reference
// check.
std::string search(const std::string &fields) {
  return i18n + blog + "[search.site]\n" + fields;
}

// The 1x case also has an empty collection list and a path without .json, yet the name is what
// gets reported, so the name check has to stay first.
TEST(SearchIndexes, RefuseBadCollectionsAndPaths) {
  // The suffix is compared with its case, which refuses index.JSON, and needs a file name before
  // it, which refuses a bare .json. The reserved path ends in a good suffix, so only its namespace
  // can fail.
  const Case cases[] = {
      {i18n + blog + "[search.\"1x\"]\ncollections = []\npath = \"x\"\n",
       {"search index name 1x must be a simple template identifier", "\"1x\""}},
      {search("collections = []\npath = \"s.json\"\n"),
       {"search index site collections must not be empty", "[]"}},
      {search("collections = [\"blog\", \"news\"]\npath = \"s.json\"\n"),
       {"search index site uses collection news, which is not configured", "\"news\""}},
      {search("collections = [\"blog\", \"blog\"]\npath = \"s.json\"\n"),
       {"search index site lists collection blog more than once", "\"blog\""}},
      {search("collections = [\"blog\"]\npath = \"/s.json\"\n"),
       {"search index site path output paths must be non-empty relative paths with portable "
        "filename components",
        "\"/s.json\""}},
      {search("collections = [\"blog\"]\npath = \"index.JSON\"\n"),
       {"search index site path must use the lowercase .json suffix", "\"index.JSON\""}},
      {search("collections = [\"blog\"]\npath = \".json\"\n"),
       {"search index site path must use the lowercase .json suffix", "\".json\""}},
      {search("collections = [\"blog\"]\npath = \"__zarvo/s.json\"\n"),
       {"search index site path must not use Zarvo's reserved __zarvo/ namespace",
        "\"__zarvo/s.json\""}},
  };
  expect_failures(cases);
  // Directories and further dots are fine, as only the end of the path has to be .json.
  const SiteConfig config =
      valid_config(search("collections = [\"blog\"]\npath = \"a/b.c.json\"\n"));
  const SearchDefinition &index = config.search.at("site");
  EXPECT_EQ(index.path.text(), "a/b.c.json");
  // The text leaves this key out, so true is its default.
  EXPECT_TRUE(index.versioned);
}

// The cases edit this text by search and replace, so the pieces they name must stay in it letter
// for letter. It has to end with a line break, because a table header is appended to it.
const std::string series_basics =
    "[series]\npath = \"series\"\nindex_template = \"series/index.html\"\n"
    "listing_template = \"series/list.html\"\nindex_title_key = \"series-title\"\nper_page = 5\n";

// Gives a full document in which the first occurrence of `replaced` has become `with`, followed by
// `more`. Two empty strings leave the base text as it is: an empty search matches at position 0
// and replaces nothing.
std::string series(const std::string &replaced, const std::string &with,
                   const std::string &more = "[series.definitions.guide]\ntitle_key = \"g\"\n") {
  std::string text = series_basics;
  // If the piece is not found, the position is npos and replace throws std::out_of_range, so a
  // case that no longer fits the base text cannot pass unnoticed.
  text.replace(text.find(replaced), replaced.size(), with);
  return i18n + text + more;
}

// A fault in the [series] table is made by replacing one piece of the base text, and a fault in a
// definition by passing another `more`.
TEST(SeriesTable, RefusesBadPathsTemplatesKeysAndIds) {
  // The leading blank joins this shared ending to the owner and field in front of it.
  const std::string templates =
      " template names must be non-empty relative paths without '.', '..', or backslashes";
  const std::string sitemap = "[sitemap]\n";
  // Replacing the per_page line with itself plus a sitemap line keeps the new key inside [series],
  // ahead of the definitions. The two sitemap cases show that false is refused without a [sitemap]
  // table and true is refused with one. In the backslash case the TOML source reads "a\\b.html",
  // which stands for a\b.html; the expected text is the source spelling, not the decoded value.
  const Case cases[] = {
      {series("per_page = 5\n", "per_page = 5\nsitemap = false\n"),
       {"series sitemap requires [sitemap] in zarvo.toml", "false"}},
      {origin + sitemap + series("per_page = 5\n", "per_page = 5\nsitemap = true\n"),
       {"series sitemap accepts only false; omit it to include its generated listing family",
        "true"}},
      {series("\"series\"", "\"__zarvo/series\""),
       {"series path must not use Zarvo's reserved __zarvo/ namespace", "\"__zarvo/series\""}},
      {series("\"series\"", "\"a:b\""),
       {"series path output paths must be non-empty relative paths with portable filename "
        "components",
        "\"a:b\""}},
      {series("\"series/index.html\"", "\"../series.html\""),
       {"series index_template" + templates, "\"../series.html\""}},
      {series("\"series/list.html\"", "\"a\\\\b.html\""),
       {"series listing_template" + templates, "\"a\\\\b.html\""}},
      {series("\"series-title\"", "\" \""),
       {"series index_title_key must name a non-empty Fluent message", "\" \""}},
      {series("per_page = 5", "per_page = 0"), {"series per_page must be a positive integer", "0"}},
      {series("", "", "[series.definitions.\"a%20b\"]\ntitle_key = \"t\"\n"),
       {"series ID \"a%20b\" must be a literal portable URL-path component without percent "
        "escapes",
        "\"a%20b\""}},
      {series("", "", "[series.definitions.\"a/b\"]\ntitle_key = \"t\"\n"),
       {"series ID \"a/b\" must be a literal portable URL-path component without percent escapes",
        "\"a/b\""}},
      {series("", "", "[series.definitions.intro]\ntitle_key = \"  \"\n"),
       {"series title_key must name a non-empty Fluent message", "\"  \""}},
      // Both templates invalid: the index template is reported.
      {i18n + "[series]\npath = \"s\"\nindex_template = \"/i.html\"\n"
              "listing_template = \"/l.html\"\nindex_title_key = \"t\"\nper_page = 5\n"
              "[series.definitions]\n",
       {"series index_template" + templates, "\"/i.html\""}},
  };
  expect_failures(cases);

  // With a [sitemap] table present, false is accepted and kept. A definitions table without
  // entries is valid too.
  const SiteConfig config = valid_config(
      origin + sitemap +
      series("per_page = 5\n", "per_page = 5\nsitemap = false\n", "[series.definitions]\n"));
  ASSERT_TRUE(config.series);
  EXPECT_FALSE(config.series->sitemap);
  EXPECT_TRUE(config.series->definitions.empty());
  EXPECT_EQ(config.series->index_template.spelling(), "series/index.html");
  // Here both the sitemap key and the [sitemap] table are absent, and the flag is still true: it
  // says that the listing did not opt out, not that a sitemap is configured.
  const SiteConfig with_definition = valid_config(series("", ""));
  EXPECT_TRUE(with_definition.series->sitemap);
  EXPECT_EQ(with_definition.series->definitions.at("guide").title_key, "g");
}

// As in feed(), the name goes into the header unchanged, so "my tags" has to carry its quotes. The
// fields end the document, which lets counterpart keys be appended to the same table.
std::string taxonomy(const std::string &fields, const std::string &name = "tags") {
  return i18n + blog + "[taxonomies." + name + "]\n" + fields;
}
// A complete, valid set of fields, so whatever a case appends is the only thing that can fail.
const std::string taxonomy_basics = "collection = \"blog\"\npath = \"tags\"\n"
                                    "index_template = \"tags/index.html\"\n"
                                    "term_template = \"tags/term.html\"\nper_page = 10\n";

// References, templates and numbers are tested with fields written out in full, sitemap and
// counterparts by adding to the valid basics.
TEST(Taxonomies, RefuseBadReferencesTemplatesAndCounterparts) {
  // A dotted key without its value; each case completes it with an inline table from locale to
  // term.
  const std::string group = "counterparts.travel = ";
  // A counterpart locale must parse, be spelled canonically and be configured: x fails the first,
  // en_US the second and fr the third. A group with en alone is too small, and an empty term is
  // reported at the term instead of its locale.
  const Case cases[] = {
      {taxonomy(taxonomy_basics, "\"my tags\""),
       {"taxonomy name my tags must be a simple template identifier", "\"my tags\""}},
      {taxonomy("collection = \"posts\"\npath = \"t\"\nindex_template = \"i\"\n"
                "term_template = \"t\"\nper_page = 1\n"),
       {"taxonomy tags uses collection posts, which is not configured", "\"posts\""}},
      {taxonomy("collection = \"1posts\"\npath = \"t\"\nindex_template = \"i\"\n"
                "term_template = \"t\"\nper_page = 1\n"),
       {"collection name 1posts must be a simple template identifier", "\"1posts\""}},
      {taxonomy("collection = \"blog\"\npath = \"__zarvo\"\nindex_template = \"i\"\n"
                "term_template = \"t\"\nper_page = 1\n"),
       {"taxonomy tags path must not use Zarvo's reserved __zarvo/ namespace", "\"__zarvo\""}},
      {taxonomy("collection = \"blog\"\npath = \"t\"\nindex_template = \"/tags.html\"\n"
                "term_template = \"t\"\nper_page = 1\n"),
       {"taxonomy tags index_template template names must be non-empty relative paths without "
        "'.', '..', or backslashes",
        "\"/tags.html\""}},
      {taxonomy("collection = \"blog\"\npath = \"t\"\nindex_template = \"i\"\n"
                "term_template = \"\"\nper_page = 1\n"),
       {"taxonomy tags term_template template names must be non-empty relative paths without "
        "'.', '..', or backslashes",
        "\"\""}},
      {taxonomy("collection = \"blog\"\npath = \"t\"\nindex_template = \"i\"\n"
                "term_template = \"t\"\nper_page = 0\n"),
       {"taxonomy tags per_page must be a positive integer", "0"}},
      {taxonomy(taxonomy_basics + "sitemap = false\n"),
       {"taxonomy tags sitemap requires [sitemap] in zarvo.toml", "false"}},
      {taxonomy(taxonomy_basics + group + "{ en = \"travel\" }\n"),
       {"taxonomy tags counterpart group travel must declare at least two locales", "travel"}},
      {taxonomy(taxonomy_basics + "counterparts.\" \" = { en = \"a\", de = \"b\" }\n"),
       {"taxonomy tags counterpart group names must not be empty", "\" \""}},
      {taxonomy(taxonomy_basics + group + "{ en_US = \"travel\", de = \"reisen\" }\n"),
       {"taxonomy tags counterpart group travel locale en_US must use canonical BCP-47 spelling "
        "en-US",
        "en_US"}},
      {taxonomy(taxonomy_basics + group + "{ en = \"travel\", x = \"reisen\" }\n"),
       {"taxonomy tags counterpart group travel locale x must be a valid BCP-47 locale: Parser "
        "error: The given language subtag is invalid",
        "x"}},
      {taxonomy(taxonomy_basics + group + "{ en = \"travel\", fr = \"voyage\" }\n"),
       {"taxonomy tags counterpart group travel locale fr is not configured", "fr"}},
      {taxonomy(taxonomy_basics + group + "{ en = \"\", de = \"reisen\" }\n"),
       {"taxonomy tags counterpart group travel has an empty term for locale en", "\"\""}},
      // Taxonomies in name order: a before b.
      {i18n + blog +
           "[taxonomies.b]\ncollection = \"nope\"\npath = \"t\"\nindex_template = \"i\"\n"
           "term_template = \"t\"\nper_page = 1\n[taxonomies.a]\ncollection = \"blog\"\n"
           "path = \"t\"\nindex_template = \"i\"\nterm_template = \"t\"\nper_page = 0\n",
       {"taxonomy a per_page must be a positive integer", "0"}},
  };
  expect_failures(cases);

  // Unlike a message key, a term may consist of a blank; just the empty string is refused.
  const SiteConfig config = valid_config(
      taxonomy("collection = \"blog\"\npath = \"tags\"\nindex_template = \"a/./tags.html\"\n"
               "term_template = \"t.html\"\nper_page = 10\n" +
               group + "{ en = \" \", de = \"reisen\" }\n"));
  const TaxonomyDefinition &tags = config.taxonomies.at("tags");
  // The "." component in the middle of a/./tags.html is dropped from the stored spelling.
  EXPECT_EQ(tags.index_template.spelling(), "a/tags.html");
  EXPECT_TRUE(tags.sitemap);
  const auto &terms = tags.counterparts.at("travel");
  ASSERT_EQ(terms.size(), 2u);
  // The map is ordered by locale, so de comes first although en is written first.
  EXPECT_EQ(bcp47::to_string(terms.begin()->first), "de");
  EXPECT_EQ(terms.at(*bcp47::parse("en")).term, " ");
}

// Underscores are accepted in a kit name and hyphens are not, as docs_kit and docs-kit show.
TEST(KitTable, NeedsASimpleNameAndAValidRequirement) {
  // The parser's own error text is fetched here and used in the expected message, so the test does
  // not depend on its wording. The assertion must come first, because error() may be called only
  // on a failed result.
  const auto bad_requirement = semver::parse_requirement(">=");
  ASSERT_FALSE(bad_requirement);
  // The 1kit case has a bad version as well and pins the name check as the earlier one. For an
  // empty name the message keeps two blanks in a row, with nothing between them.
  const Case cases[] = {
      {i18n + "[kit]\nname = \"docs-kit\"\n",
       {"kit name docs-kit must be a simple identifier", "\"docs-kit\""}},
      {i18n + "[kit]\nname = \"\"\n", {"kit name  must be a simple identifier", "\"\""}},
      {i18n + "[kit]\nname = \"docs\"\nversion = \">=\"\n",
       {"kit version requirement \">=\" must be a semantic-version requirement: " +
            bad_requirement.error().message,
        "\">=\""}},
      {i18n + "[kit]\nname = \"1kit\"\nversion = \">=\"\n",
       {"kit name 1kit must be a simple identifier", "\"1kit\""}},
  };
  expect_failures(cases);
  const SiteConfig config = valid_config(i18n + "[kit]\nname = \"docs_kit\"\n");
  EXPECT_EQ(config.kit->name, "docs_kit");
  EXPECT_FALSE(config.kit->version);
}

// Each requirement passes through the configuration before it is matched, so the test covers the
// stored value as well as the matching.
TEST(KitTable, VersionRequirementsMatchAsSemanticVersions) {
  // Below 1.0 a caret fixes the minor number: ^0.9 takes 0.9.7 but not 0.10.1. Parts compare as
  // numbers, so 0.9.9 is below 0.10 even though it sorts after it as text. The pre-release
  // 1.5.0-beta.1 does not match ^1.4, which names no pre-release, and ~2.1 lets only the patch
  // number grow.
  const std::tuple<const char *, const char *, bool> cases[] = {
      {"^0.9", "0.10.1", false},         {"^0.9", "0.9.7", true},
      {">=0.10", "0.10.1", true},        {">=0.10", "0.9.9", false},
      {"^1.4", "1.5.0-beta.1", false},   {"^1.4", "1.9.0", true},
      {"^1.4", "2.0.0", false},          {"1.*", "1.7.3", true},
      {"1.*", "2.0.0", false},           {"*", "3.1.4", true},
      {">=0.10, <0.12", "0.11.0", true}, {">=0.10, <0.12", "0.12.0", false},
      {"~2.1", "2.1.9", true},           {"~2.1", "2.2.0", false},
  };
  for (const auto &[requirement, version, matches] : cases) {
    const SiteConfig config =
        valid_config(i18n + "[kit]\nname = \"k\"\nversion = \"" + requirement + "\"\n");
    // The next check dereferences the requirement, so the test has to stop here if there is none.
    ASSERT_TRUE(config.kit->version) << requirement;
    EXPECT_EQ(semver::matches(*config.kit->version, *semver::parse_version(version)), matches)
        << requirement << " against " << version;
  }
}

} // namespace
} // namespace zarvo::config
