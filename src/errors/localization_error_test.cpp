/*
 * Checks what a user sees of a localization failure, both as a rendered report and as debug text.
 * Each failure is first wrapped in a SiteError, so the tests cover the way the wrapper passes on
 * its answers as well as the error itself. Reports are compared whole, which means that a change
 * in wording, spacing or the order of the parts breaks a test. The Fluent sources are short texts
 * held in memory, and the spans are byte offsets counted by hand, so editing a text means
 * recounting its spans.
 */
#include "src/errors/site_error.h"
#include "src/errors/testing/os_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::Span;
using std::filesystem::path;

// Has a language and nothing else, so messages show it as `en` and the debug form shows None twice
// and an empty variant list.
const bcp47::Locale english{"en", std::nullopt, std::nullopt, {}};

// The whole report of the site error that carries `error`: message, code,
// excerpt with its label, help, causes and related declarations.
std::string localization_report(LocalizationError error) {
  // The error has to be moved, as its boxed records cannot be copied.
  const SiteError site(std::move(error));
  EXPECT_EQ(site.severity(), std::nullopt);
  EXPECT_EQ(site.url(), std::nullopt);
  return diagnostics::render_report(site, false);
}

using testing::os_error;

TEST(LocalizationError, PlainVariantsShowTheirMessageAndCause) {
  // The literal is split because a hex escape takes as many hex digits as follow it: in one piece,
  // the `e` of `en` would be read as part of the escape. The byte 0xFF is not valid UTF-8, so the
  // message shows U+FFFD in its place.
  const path bad("locales/\xFF"
                 "en");
  // Most cases give a message and perhaps a cause. The last is a boxed record and also brings a
  // code and help: its two paths look alike, but one has é as a single code point and the other as
  // e followed by U+0301, which NFC makes equal.
  struct Case {
    LocalizationError error;
    std::string report;
  } cases[] = {
      {LocalizationError::Walk{
           "locales/en", files::WalkError::io("locales/en/a",
                                              std::make_error_code(std::errc::permission_denied))},
       "could not walk localization directory locales/en\n"
       "  caused by: IO error for operation on locales/en/a: Permission denied (os error 13)"},
      {LocalizationError::Symlink{bad}, "localization path locales/\uFFFDen is a symbolic link"},
      {LocalizationError::Format{"locales/en/notes.txt"},
       "localization file locales/en/notes.txt must use the .ftl extension"},
      {LocalizationError::NotDirectory{"locales"}, "localization path locales is not a directory"},
      {LocalizationError::MissingKitDirectory{"kits/shop/locales"},
       "selected kit localization directory kits/shop/locales is missing or is not a directory"},
      {LocalizationError::MissingResolvedLocale{bcp47::Locale{"pt", std::nullopt, "BR", {}}},
       "localization inventory did not contain configured locale pt-BR"},
      {LocalizationError::FluentSetup{"function NUMBER is already registered"},
       "could not register Fluent built-in formatting functions: function NUMBER is already "
       "registered"},
      {LocalizationError::OutsideDirectory{"locales/en", "/elsewhere/a.ftl"},
       "localization file /elsewhere/a.ftl is outside localization directory locales/en"},
      {LocalizationError::Read{"locales/en/a.ftl", os_error(std::errc::illegal_byte_sequence)},
       "could not read localization file locales/en/a.ftl\n"
       "  caused by: Invalid or incomplete multibyte or wide character (os error 84)"},
      {LocalizationError::Inspect{"locales/en/a.ftl", os_error(std::errc::permission_denied)},
       "could not inspect localization path locales/en/a.ftl\n"
       "  caused by: Permission denied (os error 13)"},
      {NormalizationCollision{"locales/en/caf\u00e9.ftl", "locales/en/cafe\u0301.ftl"},
       "paths locales/en/caf\u00e9.ftl and locales/en/cafe\u0301.ftl differ only by Unicode "
       "normalization\n"
       "  code: zarvo::source_path::normalization_collision\n"
       "  help: rename one path; use one NFC-normalized spelling consistently"},
  };
  // Not const, because the error is moved out of the table into the helper.
  for (Case &c : cases) {
    EXPECT_EQ(localization_report(std::move(c.error)), c.report);
  }
}

TEST(LocalizationError, RecordsPointIntoTheirFluentFiles) {
  // `hello = {` is 9 bytes long, so the span {9, 1} is the newline itself. The report must still
  // put the caret in column 10, just past the last visible character.
  const DiagnosticSource fluent{"hello = {\n", "locales/en/b.ftl", "Fluent"};
  EXPECT_EQ(localization_report(FluentDiagnostic{
                "locales/en/b.ftl", "Expected an inline expression", fluent, Span{9, 1}}),
            "invalid Fluent resource locales/en/b.ftl: Expected an inline expression\n"
            "  code: zarvo::localization::invalid\n"
            "  --> locales/en/b.ftl:1:10\n"
            "  |\n"
            "1 | hello = {\n"
            "  |          ^ problem in this Fluent source\n"
            "  |");
  // The help text comes from the record, unlike the Fluent case above, which has none. The source
  // has no language here, and the excerpt looks the same without it.
  EXPECT_EQ(localization_report(KitMessageDiagnostic{
                "kit Fluent message or term title must begin with shop-",
                {"title = T\n", "kits/shop/locales/en/a.ftl", std::nullopt},
                Span{0, 5},
                "rename this kit interface message or term to use the manifest message_prefix"}),
            "kit Fluent message or term title must begin with shop-\n"
            "  code: zarvo::kit::message\n"
            "  --> kits/shop/locales/en/a.ftl:1:1\n"
            "  |\n"
            "1 | title = T\n"
            "  | ^^^^^ message declaration here\n"
            "  |\n"
            "  help: rename this kit interface message or term to use the manifest message_prefix");
}

TEST(LocalizationError, DuplicateReportShowsBothDeclarations) {
  const DiagnosticSource second{"a = 1\nhello = Hi\n", "locales/en/b.ftl", "Fluent"};
  const DiagnosticSource first{"hello = Hey\n", "locales/en/a.ftl", std::nullopt};
  // The later declaration is the main excerpt, and the earlier one follows as a note with its own
  // file and label, so the two files can be told apart.
  EXPECT_EQ(localization_report(DuplicateDiagnostic{
                "hello", english, second, Span{6, 5}, {FirstMessage{first, Span{0, 5}}}}),
            "message hello is declared more than once for locale en\n"
            "  code: zarvo::localization::duplicate_message\n"
            "  --> locales/en/b.ftl:2:1\n"
            "  |\n"
            "2 | hello = Hi\n"
            "  | ^^^^^ duplicate declaration here\n"
            "  |\n"
            "\n"
            "note: first declaration of this message\n"
            "  --> locales/en/a.ftl:1:1\n"
            "  |\n"
            "1 | hello = Hey\n"
            "  | ^^^^^ first declaration here\n"
            "  |");
}

TEST(LocalizationError, DebugForms) {
  EXPECT_EQ(SiteError(LocalizationError(LocalizationError::Symlink{"locales/en"})).debug_form(),
            "Localization(Symlink { path: \"locales/en\" })");
  EXPECT_EQ(
      SiteError(LocalizationError(LocalizationError::MissingResolvedLocale{english})).debug_form(),
      "Localization(MissingResolvedLocale { locale: Locale(LanguageIdentifier { language: "
      "\"en\", script: None, region: None, variants: [] }) })");
  // The record appears under the tag Parse. An empty text and a zero span are fine here because
  // the debug form prints the fields as they are and builds no excerpt.
  EXPECT_EQ(SiteError(LocalizationError(
                          FluentDiagnostic{"zarvo.toml", "bad", {"", "zarvo.toml", {}}, {}}))
                .debug_form(),
            "Localization(Parse(FluentDiagnostic { path: \"zarvo.toml\", message: \"bad\", "
            "source_code: DiagnosticSource { text: \"\", name: \"zarvo.toml\", language: None }, "
            "span: Span { offset: 0, length: 0 } }))");
}

} // namespace
} // namespace zarvo::errors
