// The [markdown], [i18n] and [reading_time] checks through the whole
// validation.
#include "src/config/testing/validate_text.h"

#include "lib/bcp47/icu_locale.h"
#include "lib/bcp47/testing/long_tags.h"

#include <string>
#include <vector>

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::i18n;
using testing::valid_config;

// A path goes unescaped into a TOML string, so one backslash in it needs two in the TOML and four
// in the C++ literal. The text ends inside the open [markdown.highlighting] table, so a caller can
// append more of its keys.
std::string highlighting(const std::string &stylesheet) {
  return i18n + "[markdown.highlighting]\nstylesheet = \"" + stylesheet +
         "\"\ntheme = { light = \"l\", dark = \"d\" }\n";
}

TEST(MarkdownTable, RefusesRepeatsEmptyMessagesAndBadStylesheets) {
  const std::string first = "markdown.highlighting.stylesheet must be a non-empty relative output "
                            "path without '.', '..', or backslashes";
  const std::string css = "markdown.highlighting.stylesheet must end in .css";
  const std::string portable = "markdown.highlighting.stylesheet output paths must be non-empty "
                               "relative paths with portable filename components";
  // Each case pairs the message with the piece of zarvo.toml its span must cover, quotes included
  // where the text is a quoted string. Two cases would break a second rule as well and so fix the
  // order: the blank scroll message has no tables extension, and `__zarvo/a:b.css` also has a
  // colon.
  const Case cases[] = {
      {i18n + "[markdown]\nextensions = [\"tables\", \"footnotes\", \"tables\"]\n",
       {"markdown.extensions must not contain duplicate values",
        "[\"tables\", \"footnotes\", \"tables\"]"}},
      {i18n + "[markdown.tables]\nscroll_message = \"scroll\"\n",
       {"markdown.tables requires markdown.extensions to include \"tables\"", "\"scroll\""}},
      {i18n + "[markdown.tables]\nscroll_message = \" \\t\"\n",
       {"markdown.tables.scroll_message must not be empty", "\" \\t\""}},
      {i18n + "[markdown.margin_footnotes]\nmarker_message = \"\"\n",
       {"markdown.margin_footnotes.marker_message must not be empty", "\"\""}},
      {highlighting("styles.txt"), {css, "\"styles.txt\""}},
      {highlighting("styles/.css"), {css, "\"styles/.css\""}},
      {highlighting("theme"), {css, "\"theme\""}},
      {highlighting("__zarvo/theme.css"),
       {"markdown.highlighting.stylesheet must not use Zarvo's reserved __zarvo/ namespace",
        "\"__zarvo/theme.css\""}},
      {highlighting("__zarvo/a:b.css"),
       {"markdown.highlighting.stylesheet must not use Zarvo's reserved __zarvo/ namespace",
        "\"__zarvo/a:b.css\""}},
      {highlighting("../theme.css"), {first, "\"../theme.css\""}},
      {highlighting("a\\\\b.css"), {first, "\"a\\\\b.css\""}},
      {highlighting("/theme.css"), {first, "\"/theme.css\""}},
      {highlighting(""), {first, "\"\""}},
      {highlighting("a:b.css"), {portable, "\"a:b.css\""}},
      {highlighting("dir /a.css"), {portable, "\"dir /a.css\""}},
  };
  expect_failures(cases);
}

TEST(MarkdownTable, KeepsSortedExtensionsMessagesAndHighlighting) {
  EXPECT_TRUE(valid_config(i18n).markdown.extensions.empty());
  // The appended missing_language still belongs to [markdown.highlighting]; only then does the
  // [markdown] header open the parent table, which TOML allows after its subtable.
  const SiteConfig config =
      valid_config(highlighting("css/theme.CSS") +
                   "missing_language = \"plain\"\n[markdown]\nextensions = [\"footnotes\", "
                   "\"tables\"]\nmath = \"tex\"\n[markdown.tables]\nscroll_message = \" s \"\n"
                   "[markdown.margin_footnotes]\nmarker_message = \"m\"\n");
  const MarkdownConfig &markdown = config.markdown;
  // Written as footnotes, tables; the result is in declaration order.
  EXPECT_EQ(markdown.extensions,
            (std::vector{MarkdownExtension::tables, MarkdownExtension::footnotes}));
  EXPECT_EQ(markdown.math, MathMode::tex);
  // Blankness is judged on trimmed text, but the ID is kept with its spaces.
  EXPECT_EQ(markdown.tables->id, " s ");
  EXPECT_EQ(markdown.margin_footnotes->id, "m");
  EXPECT_EQ(markdown.highlighting->stylesheet.text(), "css/theme.CSS");
  EXPECT_EQ(markdown.highlighting->light, "l");
  EXPECT_EQ(markdown.highlighting->missing_language, MissingLanguagePolicy::plain);
  // Validation alone has no configuration text to attach; load_site_config fills this in.
  EXPECT_FALSE(markdown.highlighting->source);
  // Only the last extension counts, so b.min.css is a .css file.
  EXPECT_TRUE(valid_config(highlighting("a/b.min.css")).markdown.highlighting);
}

// Entries follow inside the open [i18n] table, so their keys are written relative to it, as in
// `locales.en`. The default locale is inserted as given, which lets the cases use malformed tags.
std::string locales(const std::string &default_locale, const std::string &entries) {
  return "[i18n]\ndefault_locale = \"" + default_locale + "\"\n" + entries;
}

TEST(I18nTable, AcceptsOnlyCanonicalConfiguredLocales) {
  const std::string ltr = " = { direction = \"ltr\" }\n";
  // A bare key's span is the key alone, as for en_US, while a quoted key's takes in its quotes. A
  // locales table that is empty or lacks the default is reported at the default_locale value, not
  // at the table.
  const Case cases[] = {
      {locales("en-us", "locales.en-US" + ltr),
       {"i18n.default_locale must use canonical BCP-47 spelling en-US", "\"en-us\""}},
      {locales("e", "locales.en" + ltr),
       {"i18n.default_locale must be a valid BCP-47 locale: Parser error: The given language "
        "subtag is invalid",
        "\"e\""}},
      {locales("en", "locales.en" + ltr + "locales.en_US" + ltr),
       {"i18n.locales key en_US must use canonical BCP-47 spelling en-US", "en_US"}},
      {locales("en", "locales.\"en-\"" + ltr),
       {"i18n.locales key en- must be a valid BCP-47 locale: Parser error: Invalid subtag",
        "\"en-\""}},
      {locales("en", "locales = {}\n"),
       {"i18n.locales must declare at least one locale table", "\"en\""}},
      {locales("fr", "locales.en" + ltr),
       {"i18n.locales must include i18n.default_locale", "\"fr\""}},
  };
  expect_failures(cases);
  // Declared en first, yet de-CH comes first: the map is ordered by locale.
  const SiteConfig config = valid_config(locales("en", "locales.en" + ltr + "locales.de-CH" + ltr));
  ASSERT_EQ(config.i18n.locales.size(), 2u);
  EXPECT_EQ(bcp47::to_string(config.i18n.locales.begin()->first), "de-CH");
  EXPECT_EQ(bcp47::to_string(config.i18n.default_locale), "en");
}

// A tag is refused where it is written when ICU's name for it would overrun
// ICU's buffers, whether or not it also names a variant twice; "en-…" is
// named "en__…", one character longer than the tag, and the longest tag
// that fits is accepted everywhere.
TEST(I18nTable, RefusesALocaleTooLongForIcuWhereverItIsWritten) {
  const std::string ltr = ".direction = \"ltr\"\n";
  // ICU's name is one character longer than the tag, so a tag of max_icu_name_length - 1
  // characters just fits, and one of max_icu_name_length gives the 157 in the message.
  const std::string longest = bcp47::testing::tag_of_length("en", bcp47::max_icu_name_length - 1);
  const std::string too_long = " is too long for ICU: ICU names it with 157 characters, more "
                               "than the 156 it takes";
  const std::string rates = "[reading_time]\nwords_per_minute.en = 200\n";
  std::vector<Case> cases;
  // The second prefix repeats the variant abcde, and the length refusal must still be the one
  // reported.
  for (const char *prefix : {"en", "en-abcde-abcde"}) {
    const std::string refused = bcp47::testing::tag_of_length(prefix, bcp47::max_icu_name_length);
    cases.push_back({locales(refused, "locales." + refused + ltr),
                     {"i18n.default_locale" + too_long, "\"" + refused + "\""}});
    cases.push_back({locales("en", "locales.en" + ltr + "locales." + refused + ltr),
                     {"i18n.locales key " + refused + too_long, refused}});
    cases.push_back({i18n + rates + "words_per_minute." + refused + " = 200\n",
                     {"reading_time.words_per_minute key " + refused + too_long, refused}});
    // The collection and taxonomy settings are filled in so that the counterpart locale is left as
    // the thing refused.
    cases.push_back(
        {i18n +
             "[collections.blog]\norder = \"id-asc\"\n[taxonomies.tags]\n"
             "collection = \"blog\"\npath = \"t\"\nindex_template = \"i\"\n"
             "term_template = \"t\"\nper_page = 1\n"
             "counterparts.travel = { en = \"travel\", " +
             refused + " = \"reisen\" }\n",
         {"taxonomy tags counterpart group travel locale " + refused + too_long, refused}});
  }
  expect_failures(cases);
  // en is configured too and needs its own rate, which `rates` brings; hence two entries.
  const SiteConfig config =
      valid_config(locales(longest, "locales.en" + ltr + "locales." + longest + ltr) + rates +
                   "words_per_minute." + longest + " = 200\n");
  EXPECT_EQ(bcp47::to_string(config.i18n.default_locale), longest);
  EXPECT_EQ(config.reading_time.words_per_minute.size(), 2u);
}

TEST(ReadingTimeTable, NeedsOnePositiveRatePerConfiguredLocale) {
  // The order of checks shows in the cases with two faults. An unconfigured locale is refused
  // before its zero rate is looked at, and with zh and fr both unconfigured fr is named, since
  // keys are gone through in sorted order and not as written. A missing rate has no text of its
  // own, so its span is the table header.
  const Case cases[] = {
      {i18n + "[reading_time]\nwords_per_minute = { en = 200 }\n",
       {"reading_time.words_per_minute must define a positive rate for configured locale de",
        "[reading_time]"}},
      {i18n + "[reading_time]\nwords_per_minute = {}\n",
       {"reading_time.words_per_minute must define a positive rate for configured locale de",
        "[reading_time]"}},
      {i18n + "[reading_time]\nwords_per_minute = { en = 0, de = 200 }\n",
       {"reading_time.words_per_minute values must be positive integers", "0"}},
      {i18n + "[reading_time]\nwords_per_minute = { fr = 0 }\n",
       {"reading_time.words_per_minute names locale fr, which is not configured under "
        "i18n.locales",
        "fr"}},
      {i18n + "[reading_time]\nwords_per_minute = { zh = 1, fr = 1 }\n",
       {"reading_time.words_per_minute names locale fr, which is not configured under "
        "i18n.locales",
        "fr"}},
      {i18n + "[reading_time]\nwords_per_minute = { en-us = 1 }\n",
       {"reading_time.words_per_minute key en-us must use canonical BCP-47 spelling en-US",
        "en-us"}},
  };
  expect_failures(cases);
  // Leaving [reading_time] out is fine, whereas an empty words_per_minute is refused above.
  EXPECT_TRUE(valid_config(i18n).reading_time.words_per_minute.empty());
  const SiteConfig config =
      valid_config(i18n + "[reading_time]\nwords_per_minute = { en = 230, de = 180 }\n");
  EXPECT_EQ(config.reading_time.words_per_minute.at(*bcp47::parse("de")), 180u);
}

} // namespace
} // namespace zarvo::config
