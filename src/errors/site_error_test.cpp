/*
 * Checks what each kind of SiteError answers as a diagnostic, how it stores its record and how it
 * prints. The table tests pair an error with its expected answers and pass both to expect_answers,
 * which also checks that whatever the table leaves out is absent. The later tests look at what a
 * table cannot show: boxing, the identity of shared sources, the debug text and a full rendered
 * report. Spans in the tables are not compared, except where a report is rendered.
 */
#include "src/errors/site_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::Span;
using std::filesystem::path;

// Each shared source gets the same directory file name, even where a test uses it as a page's
// text. The table tests do not notice, because expect_answers checks only that a source is
// present, not its name.
std::shared_ptr<const DiagnosticSource> shared_source(std::string text) {
  return std::make_shared<const DiagnosticSource>(
      DiagnosticSource{std::move(text), "content/en/_directory.toml", "TOML"});
}

// What a variant is expected to answer; absent fields answer absent.
struct Expected {
  // `message` comes first, so a variant with nothing but a headline can be written as one braced
  // string. The other fields default to absent and are set by name where a case needs them.
  std::string message;
  std::optional<std::string> code = {};
  std::optional<std::string> help = {};
  std::optional<std::string> label = {};
  std::vector<std::string> related = {};
  std::optional<std::string> cause = {};
};

// SiteError can be moved but not copied, since its variant holds unique_ptrs. The tables therefore
// build each Case in place in an array, and the loops take it by const reference.
struct Case {
  SiteError error;
  Expected expected;
};

// Compares all the answers of one error with the table. Severity, URL and diagnostic source have
// no column in Expected, because they must be absent for each variant tested here.
void expect_answers(const SiteError &error, const Expected &e) {
  // Adds the error's debug form to any failure below, which tells the cases of a loop apart.
  SCOPED_TRACE(error.debug_form());
  EXPECT_EQ(error.message(), e.message);
  EXPECT_EQ(error.code(), e.code);
  EXPECT_EQ(error.help(), e.help);
  EXPECT_EQ(error.severity(), std::nullopt);
  EXPECT_EQ(error.url(), std::nullopt);
  EXPECT_EQ(error.diagnostic_source(), nullptr);
  const auto labels = error.labels();
  EXPECT_EQ(labels.has_value(), e.label.has_value());
  // A label needs text to point into, so source and label must be present together or absent
  // together.
  EXPECT_EQ(error.source_code() != nullptr, e.label.has_value());
  if (labels) {
    // On a wrong count this returns from the helper, which keeps front() from being called on an
    // empty list and skips the remaining checks for this case.
    ASSERT_EQ(labels->size(), 1u);
    EXPECT_EQ(labels->front().text, e.label);
    EXPECT_FALSE(labels->front().primary);
  }
  // Related origins are reduced to their messages, in order. A missing list and an empty one both
  // end as an empty vector, so this check does not tell them apart.
  std::vector<std::string> related;
  if (auto list = error.related()) {
    for (const auto &item : *list) {
      related.push_back(item->message());
    }
  }
  EXPECT_EQ(related, e.related);
  const diagnostics::Diagnostic *cause = error.cause();
  // A null cause becomes nullopt, so one comparison covers both its presence and its text.
  EXPECT_EQ(cause ? std::optional(cause->message()) : std::nullopt, e.cause);
  // SiteError rebuilds its answers on each call, so an equal address shows that the cause lives in
  // the error and not in a temporary.
  EXPECT_EQ(error.cause(), cause) << "the same cause object on each call";
}

TEST(SiteError, VariantsWithTheirOwnFields) {
  // The literal is split because a hex escape takes in all hex digits that follow: written as one
  // string, the `e` of "en" would become part of the escape.
  const path bad("content/\xFF"
                 "en");
  const bcp47::Locale pt_br{"pt", std::nullopt, "BR", {}};
  // The permission cases expect the system's own text with error number 13. For Walk the message
  // already includes the walk error's text, and the cause repeats it. The two café paths look
  // alike but differ in bytes: one has the single character U+00E9, the other an `e` followed by
  // the combining accent U+0301.
  const Case cases[] = {
      {MissingContent{"site/content"},
       {"content directory site/content does not exist or is not a directory"}},
      {MissingLocaleContent{pt_br, "site/content/pt-BR"},
       {"configured locale pt-BR has no content directory at site/content/pt-BR"}},
      {ContentNotDirectory{bad}, {"content path content/\uFFFDen is not a directory"}},
      {UnexpectedContentRoot{"content/misc"},
       {"content root entry content/misc is neither `assets` nor a configured locale directory"}},
      {Io{"content/en",
          diagnostics::SystemError(std::make_error_code(std::errc::permission_denied))},
       {.message = "could not inspect content/en", .cause = "Permission denied (os error 13)"}},
      {Walk{files::WalkError::io("content/en/x",
                                 std::make_error_code(std::errc::permission_denied))},
       {.message = "could not walk content directory IO error for operation on content/en/x: "
                   "Permission denied (os error 13)",
        .cause = "IO error for operation on content/en/x: Permission denied (os error 13)"}},
      {NonUtf8Path{bad},
       {"content path content/\uFFFDen must use UTF-8 components and must not contain "
        "backslashes"}},
      {ContentSymlink{"content/en/link"}, {"content path content/en/link is a symbolic link"}},
      {OutsideContent{"/elsewhere/a.page", "site/content"},
       {"content path /elsewhere/a.page is outside content root site/content"}},
      {NormalizationCollision{"caf\u00e9.page", "cafe\u0301.page"},
       {.message = "paths caf\u00e9.page and cafe\u0301.page differ only by Unicode normalization",
        .code = "zarvo::source_path::normalization_collision",
        .help = "rename one path; use one NFC-normalized spelling consistently"}},
  };
  for (const Case &c : cases) {
    expect_answers(c.error, c.expected);
  }
}

TEST(SiteError, RecordVariants) {
  // The quoted entries start at bytes 15 and 23 and are 6 bytes long with their quotes, which
  // gives the spans {15, 6} for the first declaration and {23, 6} for the duplicate.
  const auto descriptor = shared_source("collections = [\"docs\", \"docs\"]\n");
  // Span {8, 1} covers the value `1`, and {0, 5} the key `title`.
  const DiagnosticSource page{"title = 1\n", "content/en/a.page", "TOML"};
  // The PageDiagnostic case has an empty message: the headline then ends after its colon, and the
  // label falls back to a general sentence. The collection name contains a quote to show that the
  // headline escapes it.
  const Case cases[] = {
      {PageTomlDiagnostic{"content/en/a.page", "expected a value", page, Span{8, 1}},
       {.message = "invalid TOML in content definition content/en/a.page",
        .code = "zarvo::page::invalid_toml",
        .label = "expected a value"}},
      {PageDiagnostic{"content/en/a.page", "", page, Span{0, 5}},
       {.message = "invalid page content/en/a.page: ",
        .code = "zarvo::page::invalid",
        .label = "this content setting is invalid"}},
      {MissingMetadata{
           "page",
           "title",
           "content/en/a.page",
           page,
           Span{0, 0},
           {RequirementOrigin{{"required = [\"title\"]\n", "content/en/_directory.toml", "TOML"},
                              Span{12, 7}}}},
       {.message = "page content/en/a.page is missing required metadata field `title`",
        .code = "zarvo::metadata::missing",
        .label = "add `title` here",
        .related = {"required metadata declared here"}}},
      {DuplicateCollectionMembership{
           "do\"cs", descriptor, Span{23, 6}, {FirstCollectionMembership{descriptor, Span{15, 6}}}},
       {.message = "collection \"do\\\"cs\" is declared more than once",
        .code = "zarvo::collection::duplicate_membership",
        .label = "duplicate membership here",
        .related = {"first declaration of this collection membership"}}},
  };
  for (const Case &c : cases) {
    expect_answers(c.error, c.expected);
  }
}

TEST(SiteError, PageLoadingVariants) {
  // `true` starts at byte 10, hence the span {10, 4} below.
  const auto page = shared_source("sitemap = true\n");
  // The `[pages]` line takes 8 bytes with its newline and `sitemap = ` another 10, so `false` is
  // at {18, 5}.
  const auto descriptor = shared_source("[pages]\nsitemap = false\n");
  // The quoted value starts at byte 9 and is 6 bytes long, the span of the message configuration
  // case.
  const DiagnosticSource toml{"marker = \"note\"\n", "zarvo.toml", "TOML"};
  // An output path error has no source text, so its case expects help but no label. ContentError
  // is itself a variant, and its two cases show that the answers come from the inner failure:
  // ContentRead gives a cause, the boxed ContentDiagnostic a code and a label. The footnote case
  // has an empty origin list and expects no related entries.
  const Case cases[] = {
      {PageOutputPathDiagnostic{"content/en/a.page", "a.ht:ml",
                                "output paths must be non-empty relative paths"},
       {.message = "page content/en/a.page derives invalid output path a.ht:ml: output paths "
                   "must be non-empty relative paths",
        .code = "zarvo::page::invalid_output_path",
        .help = "rename the page or choose a portable output filename"}},
      {SitemapDirectoryOverride{page, Span{10, 4}, {SitemapDirectoryBoundary{descriptor, {18, 5}}}},
       {.message = "page sitemap setting cannot override an excluded directory",
        .code = "zarvo::sitemap::directory_override",
        .label = "this attempts to re-include the page",
        .related = {"this directory excludes every descendant page from the sitemap"}}},
      {DuplicateSeriesMembership{"intro", page, Span{0, 1}, {FirstSeriesMembership{page, {2, 1}}}},
       {.message = "Series intro is declared more than once",
        .code = "zarvo::series::duplicate_membership",
        .label = "duplicate membership declared here",
        .related = {"first Series membership is declared here"}}},
      {DuplicateTaxonomyTerm{"tags", "a", page, Span{0, 1}, {FirstTaxonomyTerm{page, {2, 1}}}},
       {.message = "taxonomy term a is declared more than once for taxonomy tags",
        .code = "zarvo::taxonomy::duplicate_term",
        .label = "duplicate term here",
        .related = {"first declaration of this taxonomy term"}}},
      {ContentError{ContentRead{
           "site/content/en/x.md",
           diagnostics::SystemError(std::make_error_code(std::errc::permission_denied))}},
       {.message = "could not read content file site/content/en/x.md",
        .cause = "Permission denied (os error 13)"}},
      {ContentError{std::make_unique<ContentDiagnostic>(ContentDiagnostic{
           "content/en/notes.md", "segmented text",
           "segment identifier x-y is not a valid dotted "
           "TOML key",
           DiagnosticSource{"<!-- segment: x-y -->\n", "content/en/notes.md", "segmented text"},
           Span{0, 21}})},
       {.message = "invalid segmented text content in content/en/notes.md",
        .code = "zarvo::content::invalid",
        .label = "segment identifier x-y is not a valid dotted TOML key"}},
      {MarginFootnoteDiagnostic{
           "footnote [^a] is never referenced", toml, Span{0, 1}, "here", "reference it", {}},
       {.message = "footnote [^a] is never referenced",
        .code = "zarvo::markdown::margin_footnotes",
        .help = "reference it",
        .label = "here"}},
      {MarkdownMessageConfigurationDiagnostic{
           "table-scroll message",
           toml,
           Span{9, 6},
           "define a non-empty message for locale en: message formats to empty text",
           {MarkdownMessageSource{{"note = x\n", "locales/en/main.ftl", "Fluent"}, {0, 4}}}},
       {.message = "invalid table-scroll message configuration",
        .code = "zarvo::markdown::message_configuration",
        .help = "define a non-empty message for locale en: message formats to empty text",
        .label = "configured message",
        .related = {"configured message"}}},
  };
  for (const Case &c : cases) {
    expect_answers(c.error, c.expected);
  }
}

TEST(SiteError, RecordsAreBoxedAndReachable) {
  // The record converts implicitly, and hold() moves it to the heap because the variant lists it
  // only as a unique_ptr.
  const SiteError error =
      PageDiagnostic{"a.page", "bad", DiagnosticSource{"x", "a.page", "TOML"}, Span{0, 1}};
  EXPECT_TRUE(std::holds_alternative<std::unique_ptr<PageDiagnostic>>(error.variant()));
  ASSERT_NE(error.get_if<PageDiagnostic>(), nullptr);
  EXPECT_EQ(error.get_if<PageDiagnostic>()->message, "bad");
  // Asking for a type the error does not hold gives null and is not an error.
  EXPECT_EQ(error.get_if<MissingContent>(), nullptr);
  // The source is a member of the boxed record, so the answer must be that very object and not a
  // copy.
  EXPECT_EQ(error.source_code(), &error.get_if<PageDiagnostic>()->source_code);

  const SiteError inline_error = ContentSymlink{"a"};
  EXPECT_TRUE(std::holds_alternative<ContentSymlink>(inline_error.variant()));
  // The converting constructor accepts only types the variant lists, plain or boxed, so a bare
  // string cannot turn into an error by accident.
  static_assert(!std::is_convertible_v<std::string, SiteError>);
}

TEST(SiteError, SharedSourcesAreNotCopied) {
  // One source serves both the error and its related origin. Comparing addresses, not text, proves
  // that neither made its own copy.
  const auto source = shared_source("collections = [\"docs\", \"docs\"]\n");
  const SiteError error = DuplicateCollectionMembership{
      "docs", source, Span{23, 6}, {FirstCollectionMembership{source, Span{15, 6}}}};
  EXPECT_EQ(error.source_code(), source.get());
  EXPECT_EQ(error.related()->front()->source_code(), source.get());
}

TEST(SiteError, DebugForms) {
  // A variant with one field prints it in parentheses without a name, and one with several prints
  // names in braces. Quotes within a path come out escaped. The expected texts are raw strings, so
  // their backslashes are real characters of the output.
  EXPECT_EQ(SiteError(MissingContent{"site/content"}).debug_form(),
            R"(MissingContent("site/content"))");
  EXPECT_EQ(SiteError(OutsideContent{"a'b", "c"}).debug_form(),
            R"(OutsideContent { path: "a\'b", root: "c" })");
  EXPECT_EQ(SiteError(MissingLocaleContent{{"en", std::nullopt, "US", {}}, "c/en-US"}).debug_form(),
            R"(MissingLocaleContent { locale: Locale(LanguageIdentifier { language: "en", )"
            R"(script: None, region: Some("US"), variants: [] }), path: "c/en-US" })");
  EXPECT_EQ(SiteError(Walk{files::WalkError::loop("a/b", "a")}).debug_form(),
            R"(Walk(Loop { path: "a/b", ancestor: "a" }))");
  // The outer name is that of the variant, InvalidPage, which differs here from the record's type
  // name. The newline in the source text prints as a backslash and an `n`.
  EXPECT_EQ(SiteError(PageDiagnostic{"a.page", "m", DiagnosticSource{"t\n", "a.page", "TOML"},
                                     Span{1, 2}})
                .debug_form(),
            R"(InvalidPage(PageDiagnostic { path: "a.page", message: "m", source_code: )"
            R"(DiagnosticSource { text: "t\n", name: "a.page", language: Some("TOML") }, )"
            R"(span: Span { offset: 1, length: 2 } }))");
  // Variant and record share one name here, so it appears twice.
  EXPECT_EQ(SiteError(NormalizationCollision{"a", "b"}).debug_form(),
            R"(NormalizationCollision(NormalizationCollision { first: "a", second: "b" }))");
}

TEST(SiteError, RendersWithItsRelatedOrigin) {
  const SiteError error =
      MissingMetadata{"page",
                      "title",
                      "content/en/a.page",
                      DiagnosticSource{"draft = true\n", "content/en/a.page", "TOML"},
                      Span{0, 0},
                      {RequirementOrigin{{"[metadata]\nrequired = [\"title\"]\n",
                                          "content/en/_directory.toml", "TOML"},
                                         Span{23, 7}}}};
  EXPECT_EQ(diagnostics::render_report(error, false),
            "page content/en/a.page is missing required metadata field `title`\n"
            "  code: zarvo::metadata::missing\n"
            "  --> content/en/a.page:1:1\n"
            "  |\n"
            "1 | draft = true\n"
            "  | ^ add `title` here\n"
            "  |\n"
            "\n"
            "note: required metadata declared here\n"
            "  --> content/en/_directory.toml:2:13\n"
            "  |\n"
            "2 | required = [\"title\"]\n"
            "  |             ^^^^^^^ required by this directory policy\n"
            "  |");
}

} // namespace
} // namespace zarvo::errors
