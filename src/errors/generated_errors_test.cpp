/*
 * Checks what a SiteError shows once it wraps a feed, sitemap, search or missing-template failure.
 * A table of cases pairs each error with its expected message, code, help and label, and one
 * helper compares them through the public accessors. The serialization failure has a test of its
 * own because it is the one with a cause. A last test fixes the debug text of some variants. The
 * located cases share one configuration source and one span, which lets the helper compare against
 * constants.
 */
#include "src/errors/site_error.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::SharedSource;
using diagnostics::Span;

// Shared by the located cases. MissingTemplate holds its source by value, so that case copies the
// object out of this pointer.
const SharedSource generated_config = std::make_shared<const DiagnosticSource>(
    "[feeds.blog]\npath = \"feed.xml\"\n", "zarvo.toml", "TOML");

// What a generated document's failure shows; an absent label means a
// diagnostic shown as its message alone, without code or source.
struct Shown {
  std::string message;
  std::optional<std::string> code;
  std::optional<std::string> help;
  std::optional<std::string> label;
};

// Takes a SiteError, so the checks run through the wrapper and not on the area's own error type.
void expect_shown(const SiteError &error, const Shown &expected) {
  EXPECT_EQ(error.message(), expected.message);
  EXPECT_EQ(error.code(), expected.code);
  EXPECT_EQ(error.help(), expected.help);
  // None of the cases in the table has related origins.
  EXPECT_FALSE(error.related().has_value());
  const auto labels = error.labels();
  // An error without a label must have no source either. Its code was already compared above,
  // since MissingOrigin has a code but no label.
  if (!expected.label) {
    EXPECT_FALSE(labels.has_value());
    EXPECT_EQ(error.source_code(), nullptr);
    return;
  }
  // A failed ASSERT returns from this helper, which keeps the lines below from reading a missing
  // or empty list. The test then goes on with the next case.
  ASSERT_TRUE(labels.has_value());
  ASSERT_EQ(labels->size(), 1u);
  EXPECT_EQ((*labels)[0].text, expected.label);
  // Every located case is built with the span {6, 10}, so a new case has to use the same one.
  EXPECT_EQ((*labels)[0].span, (Span{6, 10}));
  ASSERT_NE(error.source_code(), nullptr);
}

TEST(GeneratedErrors, EveryVariantShowsItsMessageCodeHelpAndLabel) {
  // Only the first part of the locale is set, so the message is expected to say "for locale fr".
  const bcp47::Locale fr{"fr", {}, {}, {}};
  // Each row starts from the area's error, which converts implicitly to SiteError, as it does
  // where such an error is raised by value.
  struct Case {
    SiteError error;
    Shown shown;
  } cases[] = {
      {FeedError{FeedError::MissingOrigin{}},
       {"[feeds] requires site.origin so Zarvo can generate canonical Atom IDs and links",
        "zarvo::feed::missing_origin", std::nullopt, std::nullopt}},
      {FeedError{
           FeedError::Localization{"blog", "title_key", generated_config, {6, 10}, "no message"}},
       {"feed blog has an invalid Fluent title_key", "zarvo::feed::localization", "no message",
        "this message identifier could not be resolved"}},
      {FeedError{FeedError::MissingEntryMetadata{
           "blog", "posts/a", "summary", generated_config, {6, 10}, "add `summary`"}},
       {"feed blog includes page posts/a, which has no summary",
        "zarvo::feed::missing_entry_metadata", "add `summary`",
        "this collection membership supplies the feed entry"}},
      {FeedError{FeedError::MissingEmptyMetadata{
           "blog", fr, "empty_updated", generated_config, {6, 10}, "add it"}},
       {"feed blog is empty for locale fr and has no empty_updated",
        "zarvo::feed::missing_empty_metadata", "add it", "feed configured here"}},
      {FeedError{FeedError::InvalidXmlText{
           "blog", "page posts/a title", "U+0007", generated_config, {6, 10}, "remove it"}},
       {"feed blog cannot encode page posts/a title as XML text: U+0007 is forbidden",
        "zarvo::feed::invalid_xml_text", "remove it", "this selects text for the Atom feed"}},
      {SitemapError{SitemapError::UrlTooLong{"https://example.org/x"}},
       {"canonical sitemap URL must be shorter than the 2,048-character protocol limit: "
        "https://example.org/x",
        std::nullopt, std::nullopt, std::nullopt}},
      {SitemapError{SitemapError::EntryTooLarge{"https://example.org/y"}},
       {"sitemap entry exceeds Zarvo's 45 MB conservative protocol limit: https://example.org/y",
        std::nullopt, std::nullopt, std::nullopt}},
      {SitemapError{SitemapError::IndexTooLarge{}},
       {"sitemap index exceeds Zarvo's 45 MB conservative protocol limit", std::nullopt,
        std::nullopt, std::nullopt}},
      {SearchError{SearchError::OutputPath{
           "docs", "configured path must end in .json", generated_config, {6, 10}}},
       {"could not derive a versioned output path for search index docs: configured path must "
        "end in .json",
        "zarvo::search::output_path", std::nullopt,
        "this path cannot accommodate the versioned JSON filename"}},
      {MissingTemplate{"page.html",
                       *generated_config,
                       {6, 10},
                       "add page.html under templates/, or correct this reference"},
       {"template page.html was not found", "zarvo::template::not_found",
        "add page.html under templates/, or correct this reference", "template referenced here"}},
  };
  // Binding by reference avoids copying the errors.
  for (const Case &c : cases) {
    // The comparisons sit in a shared helper, so the message is added to the trace to tell which
    // row failed.
    SCOPED_TRACE(c.shown.message);
    expect_shown(c.error, c.shown);
    // The failures in this table stand on their own, without an underlying error.
    EXPECT_EQ(c.error.cause(), nullptr);
  }
}

// The writer's failure is held through a shared pointer and must show up in two places: at the end
// of the message and as the cause.
TEST(GeneratedErrors, SerializeCarriesTheWriterFailureAsItsCause) {
  const SiteError error = SearchError{SearchError::Serialize{
      "docs", std::make_shared<const diagnostics::MessageDiagnostic>("string is not UTF-8")}};
  EXPECT_EQ(error.message(), "could not serialize search index docs: string is not UTF-8");
  // Unlike SearchError::OutputPath, this failure has neither a code nor a source to point into.
  EXPECT_EQ(error.code(), std::nullopt);
  EXPECT_EQ(error.source_code(), nullptr);
  // Stops the test before the next line would dereference a null cause.
  ASSERT_NE(error.cause(), nullptr);
  EXPECT_EQ(error.cause()->message(), "string is not UTF-8");
}

// The expected text has two layers: the SiteError variant outside and the area's own alternative
// inside. Alternatives without fields have no braces, and string fields are quoted.
TEST(GeneratedErrors, DebugFormsNameTheVariantAndItsFields) {
  EXPECT_EQ(SiteError(SitemapError{SitemapError::IndexTooLarge{}}).debug_form(),
            "Sitemap(IndexTooLarge)");
  EXPECT_EQ(SiteError(FeedError{FeedError::MissingOrigin{}}).debug_form(), "Feed(MissingOrigin)");
  EXPECT_EQ(SiteError(SitemapError{SitemapError::UrlTooLong{"u"}}).debug_form(),
            "Sitemap(UrlTooLong { url: \"u\" })");
}

} // namespace
} // namespace zarvo::errors
