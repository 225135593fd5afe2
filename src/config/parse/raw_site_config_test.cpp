// Case tables of the raw tables of zarvo.toml: refused inputs with their
// exact messages and the text their spans cover, then accepted inputs with
// what they read as.
#include "src/config/parse/raw_site_config.h"

#include "src/config/testing/parse_text.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::raw_config;

// Follows the order of the key declarations in the document reader, not the byte order in which
// tables are read. Adding, moving or renaming a top-level key there changes the message and so
// needs the same change here.
const std::string top_level_keys =
    "one of `site`, `build`, `assets`, `licensing`, `markdown`, `reading_time`, `i18n`, "
    "`collections`, `taxonomies`, `series`, `sitemap`, `feeds`, `search`, `renderers`, `kit`";

// An empty document and one with only a comment both get as far as the check for absent required
// keys, where i18n is the only required one. `Site` is refused because keys are compared byte for
// byte, without folding case.
TEST(RawDocument, RefusesUnknownTopLevelKeysAndAMissingI18nTable) {
  // The ordering cases also leave out i18n, yet report something else: absent keys are looked for
  // only after the present ones have been read. In the first of them `out` is reported although
  // `colour` is written earlier, since `build` sorts before `site`.
  const Case cases[] = {
      {"", {"missing field `i18n`", ""}},
      {"# only a comment\n", {"missing field `i18n`", ""}},
      {"Site = 1\n", {"unknown field `Site`, expected " + top_level_keys, "Site"}},
      {"zzz = 1\n", {"unknown field `zzz`, expected " + top_level_keys, "zzz"}},
      // Tables are read in key order: [build] before [site], [assets] before
      // [site], [feeds] before [search] and [series].
      {"[site]\ncolour = 1\n[build]\nout = 1\n",
       {"unknown field `out`, expected `output_dir`", "out"}},
      {"[site]\nzone = 1\n[assets]\nintegrity = 256\n", {"wanted string or table", "256"}},
      {"[series]\n[search.s]\n[feeds.f]\n", {"missing field `collection`", "[feeds.f]"}},
  };
  expect_failures(cases);
}

// Covers the record rules for these three tables and the messages of the enumeration reader behind
// `integrity`. The expected span is always the text of the offending key or value, or of the whole
// array when it is too short.
TEST(RawSiteTables, RefuseValuesOfTheWrongShape) {
  const std::string site_keys = "one of `base_path`, `origin`, `time_zone`";
  // Within one table the byte order of the keys decides too: `colour` is reported before the wrong
  // type of `time_zone`, and `origin` before the unknown `zone`. For short arrays the number in
  // the message is the index of the first key that has no default, so `assets = []` gives 0, while
  // `site = []` and `site = ["/docs/"]` both give 1.
  const Case cases[] = {
      {"[site]\ncolour = 1\n", {"unknown field `colour`, expected " + site_keys, "colour"}},
      {"[site]\nbase-path = \"/\"\n",
       {"unknown field `base-path`, expected " + site_keys, "base-path"}},
      {"[site]\nBase_Path = \"/\"\n",
       {"unknown field `Base_Path`, expected " + site_keys, "Base_Path"}},
      {"[site]\ntime_zone = 1\ncolour = \"x\"\n",
       {"unknown field `colour`, expected " + site_keys, "colour"}},
      {"[site]\nzone = 1\norigin = 2\n", {"invalid type: integer `2`, expected a string", "2"}},
      {"[build]\noutput = 1\n", {"unknown field `output`, expected `output_dir`", "output"}},
      {"[assets]\nalgorithm = 1\n",
       {"unknown field `algorithm`, expected `integrity`", "algorithm"}},
      {"[site]\nbase_path = 5\n", {"invalid type: integer `5`, expected a string", "5"}},
      {"[site]\nbase_path = 1.0\n",
       {"invalid type: floating point `1.0`, expected a string", "1.0"}},
      {"[site]\norigin = true\n", {"invalid type: boolean `true`, expected a string", "true"}},
      {"[site]\ntime_zone = [\"UTC\"]\n",
       {"invalid type: sequence, expected a string", "[\"UTC\"]"}},
      {"[build]\noutput_dir = 1979-05-27\n",
       {"invalid type: map, expected a string", "1979-05-27"}},
      {"site = \"docs\"\n",
       {"invalid type: string \"docs\", expected struct RawSiteSettings", "\"docs\""}},
      {"build = 2\n", {"invalid type: integer `2`, expected struct RawBuildConfig", "2"}},
      {"assets = 1979-05-27T07:32:00Z\n",
       {"unknown field `$__toml_private_datetime`, expected `integrity`", "1979-05-27T07:32:00Z"}},
      {"site = 1979-05-27\n",
       {"unknown field `$__toml_private_datetime`, expected " + site_keys, "1979-05-27"}},
      {"[assets]\nintegrity = \"SHA256\"\n",
       {"unknown variant `SHA256`, expected one of `sha256`, `sha384`, `sha512`", "\"SHA256\""}},
      {"[assets]\nintegrity = 256\n", {"wanted string or table", "256"}},
      {"[assets]\nintegrity = {}\n", {"wanted exactly 1 element, found 0 elements", "{}"}},
      {"[assets]\nintegrity = { sha384 = { x = 1 } }\n",
       {"expected empty table", "{ sha384 = { x = 1 } }"}},
      {"[assets]\nintegrity = { sha384 = 1 }\n",
       {"expected table, found integer", "{ sha384 = 1 }"}},
      {"[assets]\nintegrity = { sha256 = {}, sha512 = {} }\n",
       {"wanted exactly 1 element, more than 1 element", "{ sha256 = {}, sha512 = {} }"}},
      {"assets = []\n", {"invalid length 0, expected struct RawAssetConfig with 1 element", "[]"}},
      {"site = []\n", {"invalid length 1, expected struct RawSiteSettings with 3 elements", "[]"}},
      {"site = [\"/docs/\"]\n",
       {"invalid length 1, expected struct RawSiteSettings with 3 elements", "[\"/docs/\"]"}},
      {"site = [\"/docs/\", \"x\"]\n",
       {"invalid length 2, expected struct RawSiteSettings with 3 elements",
        "[\"/docs/\", \"x\"]"}},
  };
  expect_failures(cases);
}

// Texts here leave out the i18n table that the reader requires, so they depend on raw_config to
// cope with that. Texts that write their own i18n table go through read_document with the real
// reader instead.
TEST(RawSiteTables, ReadDefaultsAndEveryAcceptedForm) {
  const RawSiteConfig defaults = raw_config("");
  // Compares the span as well as the text: an absent key leaves the member initialiser untouched,
  // and its span is (0, 0).
  EXPECT_EQ(defaults.site.base_path, (Spanned<std::string>{"/", {}}));
  EXPECT_FALSE(defaults.site.origin);
  EXPECT_FALSE(defaults.site.time_zone);
  EXPECT_EQ(defaults.build.output_dir, (Spanned<std::string>{"public", {}}));
  EXPECT_FALSE(defaults.assets.integrity);
  EXPECT_FALSE(defaults.licensing.required);
  EXPECT_TRUE(defaults.licensing.records.empty());
  EXPECT_TRUE(defaults.licensing.groups.empty());
  EXPECT_TRUE(defaults.markdown.extensions.value.empty());
  EXPECT_EQ(defaults.markdown.math, MathMode::off);
  // These are the tables whose absence must stay visible, so they are empty optionals rather than
  // records full of defaults.
  EXPECT_FALSE(defaults.reading_time || defaults.series || defaults.sitemap || defaults.kit);
  EXPECT_TRUE(defaults.collections.empty() && defaults.taxonomies.empty() &&
              defaults.feeds.empty() && defaults.search.empty() && defaults.renderers.empty());

  // A header without keys and an inline `{}` both give the same base_path as no site table at all.
  const RawSiteConfig empty_table = raw_config("[site]\n");
  EXPECT_EQ(empty_table.site.base_path.value, "/");
  EXPECT_EQ(raw_config("site = {}\n").site.base_path.value, "/");

  const std::string text = "[site]\nbase_path = \"\"\n";
  const RawSiteConfig empty_path = raw_config(text);
  EXPECT_EQ(empty_path.site.base_path.value, "");
  // The span of a string value takes in its quotation marks, so a message can point at the value
  // exactly as written.
  EXPECT_EQ(testing::covered(text, empty_path.site.base_path.span), "\"\"");

  // Elements go to keys in declaration order: base_path, origin, time_zone. Reordering the
  // declarations would silently give this form another meaning, since all three are strings.
  const RawSiteConfig positional = raw_config("site = [\"/d/\", \"https://e.org\", \"UTC\"]\n");
  EXPECT_EQ(positional.site.base_path.value, "/d/");
  EXPECT_EQ(positional.site.origin->value, "https://e.org");
  EXPECT_EQ(positional.site.time_zone->value, "UTC");
  // The 7 stands past the only declared key, so it is ignored instead of being refused for its
  // type.
  EXPECT_EQ(raw_config("build = [\"out\", 7]\n").build.output_dir.value, "out");
  // An empty array is enough here, unlike for site, because the only key has a default.
  EXPECT_EQ(raw_config("build = []\n").build.output_dir.value, "public");
  EXPECT_EQ(raw_config("assets = [\"sha512\"]\n").assets.integrity, IntegrityAlgorithm::sha512);
  // One enumerator can be written as a plain string or as a table whose single key is the name,
  // holding an empty table or an empty array.
  for (const char *form : {"\"sha384\"", "{ sha384 = {} }", "{ sha384 = [] }"}) {
    EXPECT_EQ(raw_config("[assets]\nintegrity = " + std::string(form) + "\n").assets.integrity,
              IntegrityAlgorithm::sha384)
        << form;
  }
}

// Mixes faults of the record, map, enumeration and number readers, to show that each keeps its own
// wording when nested in another.
TEST(RawI18nTables, RefuseValuesOfTheWrongShape) {
  // `default_locale = 7` without locales reports the type, not the missing key, because present
  // keys are read first. The numbers show two kinds of refusal: -200 is an integer out of range,
  // hence "invalid value", while 2.5e2 is a float, hence "invalid type" even though it equals 250.
  // The message prints that float as `250.0`, but the span still covers `2.5e2`. A date-time is an
  // unknown field to a record such as reading_time, but gets the "spanned value" message where a
  // map such as locales is wanted.
  const Case cases[] = {
      {"[i18n]\nfallback = 1\n",
       {"unknown field `fallback`, expected `default_locale` or `locales`", "fallback"}},
      {"[i18n]\nlocales = {}\n", {"missing field `default_locale`", "[i18n]"}},
      {"[i18n]\ndefault_locale = \"en\"\n", {"missing field `locales`", "[i18n]"}},
      {"[i18n]\ndefault_locale = 7\n", {"invalid type: integer `7`, expected a string", "7"}},
      {"[i18n]\ndefault_locale = \"en\"\nlocales = [\"en\"]\n",
       {"invalid type: sequence, expected a map", "[\"en\"]"}},
      {"[i18n]\ndefault_locale = \"en\"\nlocales = 2024-01-01\n",
       {"invalid type: string \"$__toml_private_datetime\", expected a spanned value",
        "2024-01-01"}},
      {"[i18n]\ndefault_locale = \"en\"\n[i18n.locales.en]\n",
       {"missing field `direction`", "[i18n.locales.en]"}},
      {"[i18n]\ndefault_locale = \"en\"\n[i18n.locales.en]\ndir = \"ltr\"\n",
       {"unknown field `dir`, expected `direction`", "dir"}},
      {"[i18n]\ndefault_locale = \"en\"\nlocales = { en = \"ltr\" }\n",
       {"invalid type: string \"ltr\", expected struct RawLocaleSettings", "\"ltr\""}},
      {"[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"LTR\"\n",
       {"unknown variant `LTR`, expected `ltr` or `rtl`", "\"LTR\""}},
      {"[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = true\n",
       {"wanted string or table", "true"}},
      {"[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = { rtl = 1 }\n",
       {"expected table, found integer", "{ rtl = 1 }"}},
      // Entries in byte order: de before fr.
      {"[i18n]\ndefault_locale = \"en\"\nlocales.fr.direction = \"x\"\n"
       "locales.de.direction = \"y\"\n",
       {"unknown variant `y`, expected `ltr` or `rtl`", "\"y\""}},
      {"i18n = [\"en\"]\n",
       {"invalid length 1, expected struct RawI18nConfig with 2 elements", "[\"en\"]"}},
      {"[reading_time]\nrate = 1\n", {"unknown field `rate`, expected `words_per_minute`", "rate"}},
      {"[reading_time]\n", {"missing field `words_per_minute`", "[reading_time]"}},
      {"[reading_time]\nwords_per_minute = { en = -200 }\n",
       {"invalid value: integer `-200`, expected u64", "-200"}},
      {"[reading_time]\nwords_per_minute = { en = 2.5e2 }\n",
       {"invalid type: floating point `250.0`, expected u64", "2.5e2"}},
      {"[reading_time]\nwords_per_minute = { en = \"200\" }\n",
       {"invalid type: string \"200\", expected u64", "\"200\""}},
      {"[reading_time]\nwords_per_minute = 200\n",
       {"invalid type: integer `200`, expected a map", "200"}},
      {"reading_time = 2024-01-01\n",
       {"unknown field `$__toml_private_datetime`, expected `words_per_minute`", "2024-01-01"}},
  };
  expect_failures(cases);
}

// Tags are kept without normalising or checking them: `EN_us` and `en us` both pass at this stage.
TEST(RawI18nTables, KeepLocaleTagsAsWrittenInByteOrder) {
  // The locales are written as zh, de, en-GB, en, `en us`, and the directions use the string,
  // one-key table and array forms, so the checks below can tell sorting and spelling apart.
  const std::string text =
      "[i18n]\ndefault_locale = \"EN_us\"\n"
      "locales.zh.direction = \"ltr\"\nlocales.de.direction = \"ltr\"\n"
      "locales.en-GB.direction = { rtl = {} }\n"
      "locales.en.direction = \"rtl\"\nlocales.\"en us\" = [\"ltr\"]\n"
      "[reading_time]\nwords_per_minute = { en = 0, de = 18446744073709551615 }\n";
  auto read = testing::read_document(text, read_raw_site_config);
  // Ends the test on a failed read, since the lines below dereference the result.
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->i18n.default_locale.value, "EN_us");
  std::vector<std::string> tags;
  for (const auto &entry : read->i18n.locales) {
    tags.push_back(entry.name.value);
  }
  // `en` comes first among the tags it is a prefix of, and a space (0x20) sorts before a hyphen
  // (0x2D), which puts `en us` ahead of `en-GB`.
  EXPECT_EQ(tags, (std::vector<std::string>{"de", "en", "en us", "en-GB", "zh"}));
  EXPECT_EQ(testing::covered(text, read->i18n.locales[3].name.span), "en-GB");
  // Index 3 is en-GB, written as `{ rtl = {} }`; index 2 is `en us`, whose settings are the
  // one-element array `["ltr"]`.
  EXPECT_EQ(read->i18n.locales[3].value.direction.value, TextDirection::rtl);
  EXPECT_EQ(read->i18n.locales[2].value.direction.value, TextDirection::ltr);
  EXPECT_EQ(testing::covered(text, read->i18n.locales[1].value.direction.span), "\"rtl\"");
  ASSERT_TRUE(read->reading_time);
  // For a table opened by a header, the span is the header alone and leaves out the keys below it.
  EXPECT_EQ(testing::covered(text, read->reading_time->span), "[reading_time]");
  const auto &rates = read->reading_time->value.words_per_minute;
  ASSERT_EQ(rates.size(), 2u);
  // The rates are sorted like the locales, so de is first although en is written first.
  EXPECT_EQ(rates[0].name.value, "de");
  // The largest unsigned 64-bit value, 2^64 - 1, must arrive intact, and so must 0 below: whether
  // a rate makes sense is not decided at this stage.
  EXPECT_EQ(rates[0].value.value, 18446744073709551615u);
  EXPECT_EQ(rates[1].value.value, 0u);

  // The array form may hold other tables: the first element is default_locale, the second the
  // whole map of locales.
  const auto positional = testing::read_document(
      std::string("i18n = [\"en\", { en = { direction = \"ltr\" } }]\n"), read_raw_site_config);
  ASSERT_TRUE(positional);
  EXPECT_EQ(positional->i18n.locales.size(), 1u);
  // A present table with an empty map of rates still sets the optional, which sets it apart from
  // an absent reading_time.
  EXPECT_TRUE(raw_config("[reading_time]\nwords_per_minute = {}\n")
                  .reading_time->value.words_per_minute.empty());
}

} // namespace
} // namespace zarvo::config
