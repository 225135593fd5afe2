// The whole validation: a configuration using every table, and the order
// in which the checks of different tables run.
#include "src/config/testing/validate_text.h"

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::i18n;
using testing::valid_config;

// The tables refer to one another: the logo group and the dot renderer use the licensing record
// site; the tags, the news feed and the search index use the collection blog; en and de appear as
// locales, reading speeds and counterparts. Renaming one of these means renaming it wherever it is
// used.
const std::string complete = R"([site]
base_path = "/docs/"
origin = "https://example.org"
time_zone = "Europe/Berlin"

[build]
output_dir = "dist"

[assets]
integrity = "sha384"

[licensing]
required = true
records.site = { SPDX-FileCopyrightText = "2026 Example", SPDX-License-Identifier = "CC-BY-4.0" }

[[licensing.groups]]
assets = ["logo.svg"]
licensing_record = "site"

[markdown]
extensions = ["tables", "footnotes"]
math = "mathml"
tables.scroll_message = "table-scroll"
margin_footnotes.marker_message = "note-marker"

[markdown.highlighting]
stylesheet = "css/code.css"
theme = { light = "github-light", dark = "github-dark" }

[reading_time]
words_per_minute = { en = 230, de = 180 }

[i18n]
default_locale = "en"
locales.en.direction = "ltr"
locales.de.direction = "ltr"

[collections.blog]
order = "published-desc"

[taxonomies.tags]
collection = "blog"
path = "tags"
index_template = "tags/index.html"
term_template = "tags/term.html"
per_page = 10
sitemap = false
counterparts.travel = { en = "travel", de = "reisen" }

[series]
path = "series"
index_template = "series/index.html"
listing_template = "series/listing.html"
index_title_key = "series-index"
per_page = 5
[series.definitions.guide]
title_key = "series-guide"

[sitemap]
hreflang = true

[feeds.news]
collection = "blog"
path = "atom.xml"
title_key = "feed-title"
empty_updated = 2026-01-01T00:00:00

[search.site]
collections = ["blog"]
path = "search.json"

[renderers.dot]
protocol = "stream"
program = "dot"
timeout_seconds = 10
cache_identity = "dot-1"
inputs = ["body"]
result = "svg"
materializations = ["resource"]
block.arguments = ["-Tsvg"]
licensing_record = "site"

[kit]
name = "docs"
version = "^1.4"
)";

// Reads at least one value from each table of the text, so a table that is dropped or lands in the
// wrong member of SiteConfig shows up here.
TEST(ValidateSiteConfig, AcceptsAConfigurationUsingEveryTable) {
  const SiteConfig config = valid_config(complete);
  EXPECT_EQ(config.site.base_path, "/docs/");
  // The origin is written without a final slash, and its text gains one.
  EXPECT_EQ(config.site.origin->text, "https://example.org/");
  EXPECT_EQ(config.build.output_dir.text(), "dist");
  EXPECT_EQ(config.assets.integrity, IntegrityAlgorithm::sha384);
  EXPECT_TRUE(config.licensing.required);
  EXPECT_EQ(config.licensing.groups.size(), 1u);
  EXPECT_EQ(config.markdown.extensions.size(), 2u);
  EXPECT_EQ(config.reading_time.words_per_minute.size(), 2u);
  EXPECT_EQ(config.i18n.locales.size(), 2u);
  EXPECT_EQ(config.collections.size(), 1u);
  EXPECT_FALSE(config.taxonomies.at("tags").sitemap);
  EXPECT_EQ(config.series->definitions.size(), 1u);
  EXPECT_TRUE(config.sitemap->hreflang);
  // Midnight is read in Europe/Berlin, the zone of [site], at +01 in January:
  // 2025-12-31T23:00:00Z, which is 1767222000. Read as UTC it would be 3600 more.
  EXPECT_EQ(config.feeds.at("news").empty_updated, (Instant{1767222000, 0}));
  // [search.site] does not write this key, so true is the default.
  EXPECT_TRUE(config.search.at("site").versioned);
  EXPECT_EQ(config.renderers.profiles.size(), 1u);
  EXPECT_EQ(config.kit->name, "docs");
}

// Starts from the locales alone, so the other values seen here come from defaults and not from the
// text.
TEST(ValidateSiteConfig, AMinimalConfigurationHasEveryDefault) {
  const SiteConfig config = valid_config(i18n);
  EXPECT_EQ(config.site.base_path, "/");
  EXPECT_FALSE(config.site.origin || config.site.time_zone);
  EXPECT_EQ(config.build.output_dir.text(), "public");
  EXPECT_FALSE(config.assets.integrity || config.series || config.sitemap || config.kit);
  EXPECT_TRUE(config.collections.empty() && config.taxonomies.empty() && config.feeds.empty() &&
              config.search.empty() && config.renderers.profiles.empty());
  EXPECT_TRUE(config.reading_time.words_per_minute.empty());
}

// Each text has at least two faults, caught by different checks, and the expected message is that
// of the check that runs first. Position in the text does not count: [taxonomies.tags] stands
// above [feeds.news] in one case, and the feed is still the one reported.
TEST(ValidateSiteConfig, TheFirstFailingCheckWins) {
  // Refused because content/ is an input directory. It is the later fault after [i18n] and the
  // feeds' origin, and the earlier one before Markdown.
  const std::string bad_output = "[build]\noutput_dir = \"content\"\n";
  // A case gives the text, then the expected message and the piece of the text that goes with it.
  // It must pass the checks before the one it is about: the feeds and taxonomies case sets an
  // origin, or the feed would already fail for lack of one.
  const Case cases[] = {
      // i18n before everything else.
      {"[i18n]\ndefault_locale = \"en-us\"\nlocales.en-US.direction = \"ltr\"\n" + bad_output,
       {"i18n.default_locale must use canonical BCP-47 spelling en-US", "\"en-us\""}},
      // The kit before the site table.
      {i18n + "[kit]\nname = \"a-b\"\n[site]\nbase_path = \"x\"\n",
       {"kit name a-b must be a simple identifier", "\"a-b\""}},
      // The origin check of feeds before the output folder.
      {i18n + bad_output + "[feeds.news]\ncollection = \"x\"\npath = \"p\"\ntitle_key = \"t\"\n",
       {"feed news requires site.origin so Zarvo can generate canonical Atom IDs and links",
        "news"}},
      // Feeds before taxonomies.
      {i18n + "[site]\norigin = \"https://e.org\"\n[collections.blog]\norder = \"id-asc\"\n"
              "[taxonomies.tags]\ncollection = \"none\"\npath = \"t\"\nindex_template = \"i\"\n"
              "term_template = \"t\"\nper_page = 1\n"
              "[feeds.news]\ncollection = \"none\"\npath = \"p\"\ntitle_key = \"t\"\n",
       {"feed news uses collection none, which is not configured", "\"none\""}},
      // The output folder before Markdown, Markdown before collections.
      {i18n + bad_output + "[markdown]\nextensions = [\"tables\", \"tables\"]\n",
       {"build.output_dir must not be content/, data/, deploy/, templates/, locales/, or "
        "LICENSES/, or a directory beneath an input directory",
        "\"content\""}},
      {i18n + "[markdown]\nextensions = [\"tables\", \"tables\"]\n[collections]\n1a = {order = "
              "\"id-asc\"}\n",
       {"markdown.extensions must not contain duplicate values", "[\"tables\", \"tables\"]"}},
      // The sitemap before the feeds' origin check: both need the origin.
      {i18n + "[sitemap]\n[feeds.news]\ncollection = \"x\"\npath = \"p\"\ntitle_key = \"t\"\n",
       {"[sitemap] requires site.origin so Zarvo can generate canonical URLs", "[sitemap]"}},
  };
  expect_failures(cases);
}

} // namespace
} // namespace zarvo::config
