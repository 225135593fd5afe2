/*
 * Runs check_markdown_messages on hand-built page maps and a fake catalogue, and compares the
 * complete error text. A test sets up settings, pages and messages on the fixture and calls
 * check(), often several times with one thing changed in between, so later checks build on what
 * earlier steps left behind. The fake records each formatting call, which lets the tests also tell
 * which locales and numbers were tried, and in what order.
 */
#include "src/site/loader/messages/markdown_messages.h"
#include "src/site/loader/testing/page_maps.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// The tag must be valid, as the parse result is dereferenced unchecked.
bcp47::Locale locale(const char *tag) {
  return *bcp47::parse(tag);
}

// Messages by "locale:id"; every call is recorded.
class FakeCatalog final : public localization::MessageCatalog {
public:
  std::map<std::string, std::expected<std::string, localization::MessageFailure>> messages;
  // Mutable because the interface's formatting method is const. The list is not cleared between
  // checks, so it grows over a whole test.
  mutable std::vector<std::string> calls;

  std::expected<std::string, localization::MessageFailure>
  format_localized_message(const bcp47::Locale &where, std::string_view id,
                           std::optional<std::uint64_t> number) const override {
    const std::string key = bcp47::to_string(where) + ":" + std::string(id);
    // The number goes into the record but not into the lookup: note 2 in de is recorded as
    // de:marker#2 and answered from de:marker, so one entry serves all numbers.
    calls.push_back(number ? key + "#" + std::to_string(*number) : key);
    const auto found = messages.find(key);
    if (found == messages.end()) {
      return std::unexpected(localization::MessageFailure{"unknown message " + std::string(id)});
    }
    return found->second;
  }

  std::optional<localization::MessageDefinition>
  find_definition(const bcp47::Locale &where, std::string_view id) const override {
    // Only en has definitions, so an error for de can name a related file only by way of the
    // default locale.
    if (bcp47::to_string(where) != "en") {
      return std::nullopt;
    }
    return localization::MessageDefinition{
        {std::string(id) + " = x\n", "locales/en/main.ftl", "Fluent"}, {0, id.size()}};
  }
};

class MarkdownMessages : public ::testing::Test {
protected:
  MarkdownMessages() {
    i18n_.default_locale = locale("en");
    i18n_.locales.emplace(locale("en"), config::TextDirection::ltr);
    i18n_.locales.emplace(locale("de"), config::TextDirection::ltr);
  }

  // Gives `tag` a rendered page whose plan uses notes 1 to `highest`.
  void page_with_notes(const char *tag, std::uint64_t highest) {
    // The page ID comes from the highest number, p3 for 3, so two pages of one locale need
    // different numbers to have different IDs.
    PageDefinition page{
        .page_id = files::PageId(*files::parse_logical_path("p" + std::to_string(highest)))};
    // The plan is made before the loop, so a highest number of 0 would give a page with a plan but
    // no notes.
    page.margin_footnote_plan.emplace();
    for (std::uint64_t n = 1; n <= highest; ++n) {
      // The keys 10, 20, 30 differ from the note numbers 1, 2, 3 on purpose of the check:
      // mistaking a key for a number would show up as extra formatting calls.
      page.margin_footnote_plan->notes[n * 10] = {"n" + std::to_string(n), n, n};
    }
    testing::add_page(pages_[locale(tag)], std::move(page));
  }

  void configure_marker() {
    // The source has to be set, since a setting without one is not checked at all.
    markdown_.margin_footnotes = config::ConfiguredMessage{"marker", toml_, {20, 6}};
  }
  void configure_scroll() {
    markdown_.tables = config::ConfiguredMessage{"scroll", toml_, {40, 6}};
  }

  // "ok", or the message and the help, with the related record's file.
  std::string check(bool draft_uses = false, bool with_catalog = true) {
    auto checked = check_markdown_messages(
        {markdown_, i18n_, with_catalog ? &catalog_ : nullptr, pages_, draft_uses});
    if (checked) {
      return "ok";
    }
    const errors::SiteError &error = checked.error();
    // Placed in the helper so that each failing check also confirms the error code, which the
    // returned text leaves out.
    EXPECT_EQ(error.code(), "zarvo::markdown::message_configuration");
    std::string out = error.message() + " | " + error.help().value_or("");
    // The local keeps the list alive while the loop runs over it.
    const auto related_list = error.related();
    for (const auto &related : *related_list) {
      out += " | " + related->message() + " in " + related->source_code()->name;
    }
    return out;
  }

  diagnostics::DiagnosticSource toml_{"[markdown]\n", "zarvo.toml", "TOML"};
  config::MarkdownConfig markdown_;
  config::I18nConfig i18n_;
  std::map<bcp47::Locale, PageMap> pages_;
  FakeCatalog catalog_;
};

TEST_F(MarkdownMessages, MarginFootnotesMustBeUsed) {
  // With nothing configured there is nothing to check, even though no page uses margin footnotes.
  EXPECT_EQ(check(), "ok");
  configure_marker();
  const std::string unused = "invalid margin-footnote marker-message configuration | remove "
                             "[markdown.margin_footnotes], or select margin footnotes for a "
                             "rendered page";
  EXPECT_EQ(check(), unused);
  EXPECT_EQ(check(false, false), unused) << "needs no catalogue";
  // Used only by a draft left out of the build: nothing to format.
  EXPECT_EQ(check(true), "ok");
  // Covers all the checks above: neither the unused setting nor the draft led to a formatting
  // call.
  EXPECT_TRUE(catalog_.calls.empty());
}

TEST_F(MarkdownMessages, TheMarkerFormatsForEveryNumberUsed) {
  configure_marker();
  page_with_notes("de", 3);
  page_with_notes("en", 1);
  catalog_.messages["en:marker"] = "1";
  catalog_.messages["de:marker"] = "Anmerkung";
  EXPECT_EQ(check(), "ok");
  // Only the first check has run by now. The highest note in de is 3 and in en 1, which makes
  // three calls and one, with de first in locale order.
  EXPECT_EQ(catalog_.calls,
            (std::vector<std::string>{"de:marker#1", "de:marker#2", "de:marker#3", "en:marker#1"}));
  catalog_.messages["de:marker"] = " \t";
  // The blank text is refused at footnote 1, so 2 and 3 are not reached. The related file is the
  // English one because de has no definition.
  EXPECT_EQ(check(), "invalid margin-footnote marker-message configuration | define a non-empty "
                     "message that accepts $number for locale de: message formats to empty text "
                     "for footnote 1 | configured message in locales/en/main.ftl");
  catalog_.messages["de:marker"] =
      std::unexpected(localization::MessageFailure{"unknown variable $count"});
  EXPECT_EQ(check(), "invalid margin-footnote marker-message configuration | define a non-empty "
                     "message that accepts $number for locale de: unknown variable $count | "
                     "configured message in locales/en/main.ftl");
}

TEST_F(MarkdownMessages, AFailureWithoutTextStillFails) {
  configure_marker();
  page_with_notes("en", 1);
  // The failure carries no text, so the reason in the expected help is the checker's own fallback
  // wording.
  catalog_.messages["en:marker"] = std::unexpected(localization::MessageFailure{std::nullopt});
  EXPECT_EQ(check(), "invalid margin-footnote marker-message configuration | define a non-empty "
                     "message that accepts $number for locale en: message could not be "
                     "formatted | configured message in locales/en/main.ftl");
}

TEST_F(MarkdownMessages, TheScrollLabelFormatsInEveryLocale) {
  configure_scroll();
  catalog_.messages["de:scroll"] = "Scrollen";
  // No page exists in this test, yet the empty label in en is refused: configured locales count
  // here, not pages.
  catalog_.messages["en:scroll"] = "";
  EXPECT_EQ(check(), "invalid table-scroll message configuration | define a non-empty message for "
                     "locale en: message formats to empty text | configured message in "
                     "locales/en/main.ftl");
  // Now both locales fail, de for want of a message and en still with its empty text; de is
  // reported because it comes first.
  catalog_.messages.erase("de:scroll");
  EXPECT_EQ(check(), "invalid table-scroll message configuration | define a non-empty message for "
                     "locale de: unknown message scroll | configured message in "
                     "locales/en/main.ftl");
  // Both messages are still faulty, but without a catalogue the label is not formatted.
  EXPECT_EQ(check(false, false), "ok");
  // A setting that did not come from zarvo.toml is passed over.
  markdown_.tables->source.reset();
  // The catalogue is back for this call, so it is the missing source alone that lets the faulty
  // messages pass.
  EXPECT_EQ(check(), "ok");
}

} // namespace
} // namespace zarvo::site
