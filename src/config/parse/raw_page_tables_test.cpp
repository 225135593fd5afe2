// Case tables of the raw [markdown], [collections], [taxonomies], [search],
// [series], [sitemap] and [feeds] tables.
#include "src/config/parse/raw_site_config.h"

#include "src/config/testing/parse_text.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::raw_config;

// The names stand in the order in which read_raw_markdown_table registers its keys, because the
// message lists them that way; a key added there must be added here at the same place. The wording
// follows the number of names: a single one stands alone, two are joined by "or", and longer lists
// begin with "one of".
const std::string markdown_keys =
    "one of `extensions`, `math`, `highlighting`, `tables`, `margin_footnotes`";

// Each case pairs TOML text with the expected message and the piece of source that the error must
// point at. For a wrong value that piece is the value itself, for a misspelt key the key, and for
// a missing key the header of the table that lacks it.
TEST(RawMarkdownTable, RefusesValuesOfTheWrongShape) {
  // A bare date reaches a struct reader as a map with the one key $__toml_private_datetime, so
  // markdown = 1979-05-27 fails as an unknown field rather than a wrong type. Enum names are
  // matched with their case, hence Tables and MathML are unknown variants. An enum may also be
  // written as a table with exactly one key, which is why true is answered with "wanted string or
  // table" and a table with both tex and off with "more than 1 element".
  const Case cases[] = {
      {"markdown = \"on\"\n",
       {"invalid type: string \"on\", expected struct RawMarkdownConfig", "\"on\""}},
      {"markdown = 1979-05-27\n",
       {"unknown field `$__toml_private_datetime`, expected " + markdown_keys, "1979-05-27"}},
      {"[markdown]\nmaths = 1\n", {"unknown field `maths`, expected " + markdown_keys, "maths"}},
      {"[markdown]\nextensions = \"tables\"\n",
       {"invalid type: string \"tables\", expected a sequence", "\"tables\""}},
      {"[markdown]\nextensions = { tables = {} }\n",
       {"invalid type: map, expected a sequence", "{ tables = {} }"}},
      {"[markdown]\nextensions = [\"tables\", \"Tables\"]\n",
       {"unknown variant `Tables`, expected one of `tables`, `strikethrough`, `task_lists`, "
        "`footnotes`",
        "\"Tables\""}},
      {"[markdown]\nextensions = [1]\n", {"wanted string or table", "1"}},
      {"[markdown]\nmath = \"MathML\"\n",
       {"unknown variant `MathML`, expected one of `off`, `mathml`, `tex`", "\"MathML\""}},
      {"[markdown]\nmath = true\n", {"wanted string or table", "true"}},
      {"[markdown]\nmath = { tex = {}, off = {} }\n",
       {"wanted exactly 1 element, more than 1 element", "{ tex = {}, off = {} }"}},
      {"[markdown]\nhighlighting = true\n",
       {"invalid type: boolean `true`, expected struct RawHighlightingConfig", "true"}},
      {"[markdown.highlighting]\nthemes = 1\n",
       {"unknown field `themes`, expected one of `stylesheet`, `theme`, `missing_language`",
        "themes"}},
      {"[markdown.highlighting]\n", {"missing field `stylesheet`", "[markdown.highlighting]"}},
      {"[markdown.highlighting]\nstylesheet = \"a.css\"\n",
       {"missing field `theme`", "[markdown.highlighting]"}},
      // A failing key comes before the check for missing keys.
      {"[markdown.highlighting]\ntheme = 1\n",
       {"invalid type: integer `1`, expected struct RawHighlightingTheme", "1"}},
      {"[markdown.highlighting]\nstylesheet = 3\n",
       {"invalid type: integer `3`, expected a string", "3"}},
      {"[markdown.highlighting]\nmissing_language = \"ignore\"\n",
       {"unknown variant `ignore`, expected `error` or `plain`", "\"ignore\""}},
      {"[markdown.highlighting.theme]\nauto = 1\n",
       {"unknown field `auto`, expected `light` or `dark`", "auto"}},
      {"[markdown.highlighting.theme]\nlight = \"a\"\n",
       {"missing field `dark`", "[markdown.highlighting.theme]"}},
      {"[markdown.tables]\nlabel = 1\n",
       {"unknown field `label`, expected `scroll_message`", "label"}},
      {"[markdown.tables]\n", {"missing field `scroll_message`", "[markdown.tables]"}},
      {"[markdown]\nmargin_footnotes = \"note\"\n",
       {"invalid type: string \"note\", expected struct RawMarginFootnotesConfig", "\"note\""}},
      {"[markdown.margin_footnotes]\n",
       {"missing field `marker_message`", "[markdown.margin_footnotes]"}},
      {"markdown = [[], \"off\"]\n",
       {"invalid length 2, expected struct RawMarkdownConfig with 5 elements", "[[], \"off\"]"}},
      {"markdown = []\n",
       {"invalid length 2, expected struct RawMarkdownConfig with 5 elements", "[]"}},
      {"[markdown.highlighting]\ntheme = [\"day\"]\n",
       {"invalid length 1, expected struct RawHighlightingTheme with 2 elements", "[\"day\"]"}},
      {"[markdown]\nhighlighting = [\"a.css\"]\n",
       {"invalid length 1, expected struct RawHighlightingConfig with 3 elements", "[\"a.css\"]"}},
      // Keys in byte order: colour before extensions, math before tables.
      {"[markdown]\nextensions = 1\ncolour = 1\n",
       {"unknown field `colour`, expected " + markdown_keys, "colour"}},
      {"[markdown]\ntables = 1\nmath = 1\n", {"wanted string or table", "1"}},
  };
  // The number in "invalid length" is the position of the first key left with neither an element
  // nor a default, which need not be the array's length. For markdown = [] the keys extensions (0)
  // and math (1) fall back to defaults and highlighting (2) fails, so the message says 2, just as
  // it does for the array that does hold two elements.
  expect_failures(cases);
}

// The accepted counterpart of the failure table: absent keys, the table form, the array form and
// the one-key table form of an enum. Empty strings and repeated extensions pass too, since reading
// checks only the shape.
TEST(RawMarkdownTable, ReadsDefaultsAndEveryForm) {
  const std::string text = "[markdown]\nextensions = []\n";
  const RawSiteConfig empty_list = raw_config(text);
  EXPECT_TRUE(empty_list.markdown.extensions.value.empty());
  // An array that is written but empty still has a span, covering its brackets. That is what tells
  // it apart from an absent key, whose list is just as empty.
  EXPECT_EQ(testing::covered(text + std::string(testing::minimal_i18n),
                             empty_list.markdown.extensions.span),
            "[]");
  // A header without keys and an empty inline table must give the same result.
  for (const char *form : {"[markdown]\n", "markdown = {}\n"}) {
    const RawMarkdownConfig markdown = raw_config(form).markdown;
    EXPECT_EQ(markdown.extensions.span, toml::Span{});
    // The operands are optionals, so this tests that the sub-tables are absent, not what they
    // hold.
    EXPECT_FALSE(markdown.highlighting || markdown.tables || markdown.margin_footnotes);
  }
  // The enum is written here as a one-key table whose value is an empty array; the variant comes
  // from the key, so math reads as tex. missing_language and margin_footnotes are left out on
  // purpose, the first to show its default.
  const RawMarkdownConfig full =
      raw_config("[markdown]\nextensions = [\"footnotes\", \"tables\", \"tables\"]\n"
                 "math = { tex = [] }\n"
                 "[markdown.highlighting]\nstylesheet = \"\"\ntheme = { light = \"l\", dark = "
                 "\"d\" }\n[markdown.tables]\nscroll_message = \"\"\n")
          .markdown;
  // The written order is kept and the second tables is not dropped; sorting or merging the list
  // while reading would hide the repeat from validation.
  EXPECT_EQ(full.extensions.value,
            (std::vector{MarkdownExtension::footnotes, MarkdownExtension::tables,
                         MarkdownExtension::tables}));
  EXPECT_EQ(full.math, MathMode::tex);
  EXPECT_EQ(full.highlighting->missing_language, MissingLanguagePolicy::error);
  EXPECT_EQ(full.highlighting->theme.dark.value, "d");
  EXPECT_EQ(full.tables->scroll_message.value, "");

  // An array fills the struct in registration order: the first element is the stylesheet, the
  // second the theme, itself an array of light and dark. The third key, missing_language, has a
  // default and may be left off the end.
  const RawMarkdownConfig positional =
      raw_config("[markdown]\nhighlighting = [\"h.css\", [\"l\", \"d\"]]\n").markdown;
  EXPECT_EQ(positional.highlighting->stylesheet.value, "h.css");
  EXPECT_EQ(positional.highlighting->theme.light.value, "l");
  // Six elements for five keys: the surplus "ignored" at the end is accepted without an error. Too
  // short an array can fail, too long a one does not.
  const RawMarkdownConfig five =
      raw_config("markdown = [[\"tables\"], \"mathml\", [\"s.css\", [\"l\", \"d\"], \"plain\"], "
                 "[\"scroll\"], [\"marker\"], \"ignored\"]\n")
          .markdown;
  EXPECT_EQ(five.math, MathMode::mathml);
  EXPECT_EQ(five.highlighting->missing_language, MissingLanguagePolicy::plain);
  EXPECT_EQ(five.margin_footnotes->marker_message.value, "marker");
}

// Same rule as for markdown_keys: the order is that of the expected message, so both lists must
// change together with the keys or enum names they mirror.
const std::string taxonomy_keys = "one of `collection`, `path`, `index_template`, "
                                  "`term_template`, `per_page`, `sitemap`, `counterparts`";
const std::string orders = "one of `published-asc`, `published-desc`, `title-asc`, `title-desc`, "
                           "`weight-asc`, `weight-desc`, `id-asc`, `id-desc`";

TEST(RawCollectionTables, RefuseValuesOfTheWrongShape) {
  // Unlike a struct, a map answers a bare date with a type error that quotes the private key as a
  // string, so collections = 1979-05-27 and blog = 2024-01-01 fail differently. A number of the
  // right type but out of range, per_page = -1, is an "invalid value", while "10" and 2.5 are an
  // "invalid type". Where several keys are missing, the first in registration order is named: with
  // only term_template given, that is collection.
  const Case cases[] = {
      {"collections = \"blog\"\n", {"invalid type: string \"blog\", expected a map", "\"blog\""}},
      {"collections = 5\n", {"invalid type: integer `5`, expected a map", "5"}},
      {"collections = 1979-05-27\n",
       {"invalid type: string \"$__toml_private_datetime\", expected a spanned value",
        "1979-05-27"}},
      {"[collections.blog]\n", {"missing field `order`", "[collections.blog]"}},
      {"[collections.blog]\nsort = \"title-asc\"\n",
       {"unknown field `sort`, expected `order`", "sort"}},
      {"[collections.blog]\norder = \"newest\"\n",
       {"unknown variant `newest`, expected " + orders, "\"newest\""}},
      {"[collections.blog]\norder = \"Title-Asc\"\n",
       {"unknown variant `Title-Asc`, expected " + orders, "\"Title-Asc\""}},
      {"[collections.blog]\norder = 1\n", {"wanted string or table", "1"}},
      {"[collections]\nblog = []\n",
       {"invalid length 0, expected struct RawCollectionDefinition with 1 element", "[]"}},
      {"[collections]\nblog = \"title-asc\"\n",
       {"invalid type: string \"title-asc\", expected struct RawCollectionDefinition",
        "\"title-asc\""}},
      {"[collections]\nblog = 2024-01-01\n",
       {"unknown field `$__toml_private_datetime`, expected `order`", "2024-01-01"}},
      // Entries in byte order of their names.
      {"[collections]\nb = { sort = 1 }\na = { order = \"x\" }\n",
       {"unknown variant `x`, expected " + orders, "\"x\""}},
      {"[collections]\nzeta = {}\nalpha = { order = 5 }\n", {"wanted string or table", "5"}},
      {"[taxonomies.tags]\ncollection = \"c\"\npath = \"p\"\n",
       {"missing field `index_template`", "[taxonomies.tags]"}},
      {"[taxonomies.tags]\nterm_template = \"t\"\n",
       {"missing field `collection`", "[taxonomies.tags]"}},
      {"[taxonomies.tags]\ncollection = \"c\"\npath = \"p\"\nindex_template = \"i\"\n"
       "term_template = \"t\"\n",
       {"missing field `per_page`", "[taxonomies.tags]"}},
      {"[taxonomies.tags]\nper-page = 10\n",
       {"unknown field `per-page`, expected " + taxonomy_keys, "per-page"}},
      {"[taxonomies.tags]\nper_page = -1\n", {"invalid value: integer `-1`, expected usize", "-1"}},
      {"[taxonomies.tags]\nper_page = \"10\"\n",
       {"invalid type: string \"10\", expected usize", "\"10\""}},
      {"[taxonomies.tags]\nper_page = 2.5\n",
       {"invalid type: floating point `2.5`, expected usize", "2.5"}},
      {"[taxonomies.tags]\nsitemap = \"no\"\n",
       {"invalid type: string \"no\", expected a boolean", "\"no\""}},
      {"[taxonomies.tags]\npath = 7\n", {"invalid type: integer `7`, expected a string", "7"}},
      {"[taxonomies.tags]\ncounterparts = [\"a\"]\n",
       {"invalid type: sequence, expected a map", "[\"a\"]"}},
      {"[taxonomies.tags]\ncounterparts.colour = \"red\"\n",
       {"invalid type: string \"red\", expected a map", "\"red\""}},
      {"[taxonomies.tags]\ncounterparts.colour.en = 1\n",
       {"invalid type: integer `1`, expected a string", "1"}},
      {"[taxonomies]\ntags = [\"posts\"]\n",
       {"invalid length 1, expected struct RawTaxonomyDefinition with 7 elements", "[\"posts\"]"}},
      {"[taxonomies]\ntags = [\"c\", \"t\", \"t/i\", \"t/t\", 10]\n",
       {"invalid length 5, expected struct RawTaxonomyDefinition with 7 elements",
        "[\"c\", \"t\", \"t/i\", \"t/t\", 10]"}},
      {"[search.site]\npath = \"s.json\"\n", {"missing field `collections`", "[search.site]"}},
      {"[search.site]\ncollections = \"blog\"\n",
       {"invalid type: string \"blog\", expected a sequence", "\"blog\""}},
      {"[search.site]\ncollections = [\"blog\", 3]\n",
       {"invalid type: integer `3`, expected a string", "3"}},
      {"[search.site]\nversioned = \"yes\"\n",
       {"invalid type: string \"yes\", expected a boolean", "\"yes\""}},
      {"[search.site]\nfilter = 1\n",
       {"unknown field `filter`, expected one of `collections`, `path`, `versioned`", "filter"}},
      {"[search]\nsite = [[\"blog\"]]\n",
       {"invalid length 1, expected struct RawSearchDefinition with 3 elements", "[[\"blog\"]]"}},
      {"[search.zeta]\nx = 1\n[search.alpha]\ny = 1\n",
       {"unknown field `y`, expected one of `collections`, `path`, `versioned`", "y"}},
  };
  // Entries are visited by name and not as written, which decides whose error is reported: in the
  // last case search.zeta comes first in the text, yet the unknown y of search.alpha is the one
  // expected. The taxonomy array with five elements stops at sitemap, position 5, because that key
  // is optional but has no default.
  expect_failures(cases);
}

// The text names the entries out of order on purpose, news before blog and zeta before alpha, so
// the indexes below hold only if the maps come back sorted by name.
TEST(RawCollectionTables, ReadEntriesInNameOrder) {
  const RawSiteConfig config = raw_config(
      "[collections]\nnews = { order = { id-desc = {} } }\nblog = [\"weight-desc\", 5]\n"
      "[taxonomies]\ntags = [\"blog\", \"tags\", \"tags/index\", \"tags/term\", 0, true]\n"
      "[taxonomies.topics]\ncollection = \"blog\"\npath = \"t\"\nindex_template = \"i\"\n"
      "term_template = \"t\"\nper_page = 18446744073709551615\n"
      "counterparts.topics = { fr = \"sujet\", en = \"topic\" }\ncounterparts.empty = {}\n"
      "[search.zeta]\ncollections = []\npath = \"z.json\"\nversioned = false\n"
      "[search.alpha]\ncollections = [\"blog\", \"blog\"]\npath = \"a.json\"\n");
  ASSERT_EQ(config.collections.size(), 2u);
  EXPECT_EQ(config.collections[0].name.value, "blog");
  // Read from the array form; the 5 after the order is surplus and ignored.
  EXPECT_EQ(config.collections[0].value.order.value, CollectionOrder::weight_desc);
  // The order was written as a table whose only key, id-desc, names the variant.
  EXPECT_EQ(config.collections[1].value.order.value, CollectionOrder::id_desc);

  ASSERT_EQ(config.taxonomies.size(), 2u);
  const RawTaxonomyDefinition &tags = config.taxonomies[0].value;
  // Zero passes the reading step, which sets no lower bound beyond refusing negative numbers.
  EXPECT_EQ(tags.per_page.value, 0u);
  // tags is an array of six elements. The sixth is sitemap, and the seventh key, counterparts, may
  // be missing because it defaults to an empty map.
  EXPECT_EQ(tags.sitemap->value, true);
  EXPECT_TRUE(tags.counterparts.empty());
  const RawTaxonomyDefinition &topics = config.taxonomies[1].value;
  // Tests absence: the optional itself is empty, which is not the same as a written false.
  EXPECT_FALSE(topics.sitemap);
  // This is 2^64 - 1, the largest value a std::uint64_t holds, so any detour through a signed or
  // floating type would show up here.
  EXPECT_EQ(topics.per_page.value, 18446744073709551615u);
  ASSERT_EQ(topics.counterparts.size(), 2u);
  // A group without entries is kept under its name instead of being dropped, and sorts before
  // topics.
  EXPECT_EQ(topics.counterparts[0].name.value, "empty");
  EXPECT_TRUE(topics.counterparts[0].value.empty());
  // The inner map is sorted as well: fr is written first but en comes out at index 0, so index 1
  // holds the French word.
  const RawCounterpartGroup &group = topics.counterparts[1].value;
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0].name.value, "en");
  EXPECT_EQ(group[1].value.value, "sujet");

  ASSERT_EQ(config.search.size(), 2u);
  const RawSearchDefinition &alpha = config.search[0].value;
  // Both mentions of blog survive, as repeats do in the extensions list.
  EXPECT_EQ(alpha.collections.value.size(), 2u);
  // versioned was not written: it defaults to true, and the empty span marks the value as a
  // default. The comparison covers both parts, so a default with a made-up position would fail.
  EXPECT_EQ(alpha.versioned, (Spanned<bool>{true, {}}));
  EXPECT_EQ(config.search[1].value.versioned.value, false);
  // An empty array satisfies a required key; only leaving collections out altogether is an error.
  EXPECT_TRUE(config.search[1].value.collections.value.empty());

  // Two of the three keys are enough in array form, because the last one, versioned, has a
  // default.
  const RawSiteConfig positional = raw_config("[search]\nsite = [[\"blog\"], \"search.json\"]\n");
  EXPECT_EQ(positional.search[0].value.path.value, "search.json");
  EXPECT_TRUE(positional.search[0].value.versioned.value);
}

// Follows the registration order in read_raw_series_table.
const std::string series_keys = "one of `path`, `index_template`, `listing_template`, "
                                "`index_title_key`, `index_description_key`, `per_page`, "
                                "`sitemap`, `definitions`";
// Follows the registration order in read_feed.
const std::string feed_keys = "one of `collection`, `path`, `title_key`, `subtitle_key`, "
                              "`limit`, `empty_updated`, `empty_authors`";

TEST(RawSeriesAndFeedTables, RefuseValuesOfTheWrongShape) {
  // Holds every required key except definitions, and neither of the optional ones. The case using
  // it therefore shows that definitions is required even when there are no series to define.
  const std::string series_but_definitions =
      "[series]\npath = \"s\"\nindex_template = \"i\"\nlisting_template = \"l\"\n"
      "index_title_key = \"t\"\nper_page = 5\n";
  // A failing key is reported before missing keys are looked for, so limit = -5 alone gives the
  // error about the number and not one about collection. Keys are taken in byte order: collection
  // sorts before colour, since l comes before o, and thus its wrong type wins over the unknown
  // field written above it.
  const Case cases[] = {
      {"[series]\n", {"missing field `path`", "[series]"}},
      {series_but_definitions, {"missing field `definitions`", "[series]"}},
      {"[series]\ntemplate = \"x\"\n",
       {"unknown field `template`, expected " + series_keys, "template"}},
      {"series = \"blog\"\n",
       {"invalid type: string \"blog\", expected struct RawSeriesConfig", "\"blog\""}},
      {"series = 1979-05-27\n",
       {"unknown field `$__toml_private_datetime`, expected " + series_keys, "1979-05-27"}},
      {"series = [\"s\", \"i\"]\n",
       {"invalid length 2, expected struct RawSeriesConfig with 8 elements", "[\"s\", \"i\"]"}},
      {"[series]\nper_page = -5\n", {"invalid value: integer `-5`, expected usize", "-5"}},
      {"[series]\ndefinitions = []\n", {"invalid type: sequence, expected a map", "[]"}},
      {"[series.definitions.intro]\ntitle = \"x\"\n",
       {"unknown field `title`, expected `title_key` or `description_key`", "title"}},
      {"[series.definitions.intro]\ndescription_key = \"d\"\n",
       {"missing field `title_key`", "[series.definitions.intro]"}},
      {"[series]\ndefinitions.intro = [\"t\"]\n",
       {"invalid length 1, expected struct RawSeriesDefinition with 2 elements", "[\"t\"]"}},
      {"[sitemap]\nhreflang = \"yes\"\n",
       {"invalid type: string \"yes\", expected a boolean", "\"yes\""}},
      {"[sitemap]\nlastmod = 1\n",
       {"unknown field `lastmod`, expected `hreflang` or `include_pagers`", "lastmod"}},
      {"sitemap = []\n",
       {"invalid length 0, expected struct RawSitemapConfig with 2 elements", "[]"}},
      {"[feeds.news]\ncollection = \"c\"\npath = \"p\"\n",
       {"missing field `title_key`", "[feeds.news]"}},
      {"[feeds.news]\nlimit = 5\n", {"missing field `collection`", "[feeds.news]"}},
      {"[feeds.news]\nlimit = \"10\"\n", {"invalid type: string \"10\", expected usize", "\"10\""}},
      {"[feeds.news]\nlimit = -5\n", {"invalid value: integer `-5`, expected usize", "-5"}},
      {"[feeds.news]\nempty_authors = \"Ann\"\n",
       {"invalid type: string \"Ann\", expected a sequence", "\"Ann\""}},
      {"[feeds.news]\nempty_authors = [\"Ann\", 2]\n",
       {"invalid type: integer `2`, expected a string", "2"}},
      {"[feeds]\nnews = 2024-01-01T00:00:00\n",
       {"unknown field `$__toml_private_datetime`, expected " + feed_keys, "2024-01-01T00:00:00"}},
      {"feeds = 1\n", {"invalid type: integer `1`, expected a map", "1"}},
      {"[feeds.news]\ncolour = 1\ncollection = 2\n",
       {"invalid type: integer `2`, expected a string", "2"}},
      {"[feeds]\nnews = [\"blog\", \"atom.xml\", \"t\"]\n",
       {"invalid length 3, expected struct RawFeedDefinition with 7 elements",
        "[\"blog\", \"atom.xml\", \"t\"]"}},
      {"[feeds]\nnews = [\"blog\", \"atom.xml\", \"t\", \"s\"]\n",
       {"invalid length 5, expected struct RawFeedDefinition with 7 elements",
        "[\"blog\", \"atom.xml\", \"t\", \"s\"]"}},
  };
  // The last two cases show how defaults shift the reported length. With three elements the reader
  // stops at subtitle_key, position 3, which is optional and has no default. With four it gets
  // past that, takes the default for limit at position 4 and stops at empty_updated, so the
  // message says 5 although the array holds 4.
  expect_failures(cases);
}

// Checks what is told apart once reading succeeds: a table that is present but empty, a default
// against a written zero, and a value whose type is left open.
TEST(RawSeriesAndFeedTables, ReadPresenceDefaultsAndAnyValue) {
  const RawSiteConfig config =
      raw_config("[sitemap]\n[series]\npath = \"s\"\nindex_template = \"i\"\n"
                 "listing_template = \"l\"\nindex_title_key = \"t\"\nper_page = 0\n"
                 "[series.definitions]\n"
                 "[feeds.a]\ncollection = \"c\"\npath = \"p\"\ntitle_key = \"t\"\n"
                 "empty_updated = 2024-05-01T10:00:00\nempty_authors = []\n"
                 "[feeds.b]\ncollection = \"c\"\npath = \"p\"\ntitle_key = \"t\"\nlimit = 0\n"
                 "empty_updated = { a = 1 }\n");
  // The bare header is enough to make the optional engaged, although the table sets nothing.
  ASSERT_TRUE(config.sitemap);
  // Both operands are optionals, so a written hreflang = false would also make this fail.
  EXPECT_FALSE(config.sitemap->value.hreflang || config.sitemap->value.include_pagers);
  ASSERT_TRUE(config.series);
  // The empty [series.definitions] table meets the requirement that the key be present.
  EXPECT_TRUE(config.series->value.definitions.empty());
  EXPECT_FALSE(config.series->value.sitemap || config.series->value.index_description_key);
  ASSERT_EQ(config.feeds.size(), 2u);
  const RawFeedDefinition &a = config.feeds[0].value;
  // Feed a does not set limit, so it gets the default 20 with an empty span.
  EXPECT_EQ(a.limit, (Spanned<std::uint64_t>{20, {}}));
  EXPECT_EQ(a.empty_updated->value.kind, toml::Kind::date_time);
  // The text has a date and a time but no offset, which makes it a local date-time. Going through
  // date_time relies on the kind checked just above, since the field is filled for date-times
  // only.
  EXPECT_EQ(a.empty_updated->value.date_time->kind(), toml::DateTimeKind::local_date_time);
  // Present but empty, in contrast to feed b, where the key is absent and the optional itself is
  // empty.
  EXPECT_TRUE(a.empty_authors->value.empty());
  const RawFeedDefinition &b = config.feeds[1].value;
  // A written 0 must stay 0 and not be mistaken for an absent limit, which would give 20.
  EXPECT_EQ(b.limit.value, 0u);
  // A table is accepted here as well; only its kind is recorded, not the entry inside.
  EXPECT_EQ(b.empty_updated->value.kind, toml::Kind::table);
  EXPECT_FALSE(b.subtitle_key || b.empty_authors);
}

} // namespace
} // namespace zarvo::config
