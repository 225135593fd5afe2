#include "src/errors/site_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::Span;
using std::filesystem::path;
using Error = LocalizationError;

const Locale english{"en", std::nullopt, std::nullopt, {}};

// What the site error shows for one localization error.
struct Shown {
  std::string message;
  std::optional<std::string> code = {};
  std::optional<std::string> help = {};
  std::optional<std::string> label = {};
  std::vector<std::string> related = {};
  std::optional<std::string> cause = {};
};

void expect_shown(const SiteError &error, const Shown &e) {
  SCOPED_TRACE(error.debug_form());
  EXPECT_EQ(error.message(), e.message);
  EXPECT_EQ(error.code(), e.code);
  EXPECT_EQ(error.help(), e.help);
  EXPECT_EQ(error.severity(), std::nullopt);
  EXPECT_EQ(error.url(), std::nullopt);
  const auto labels = error.labels();
  EXPECT_EQ(error.source_code() != nullptr, e.label.has_value());
  ASSERT_EQ(labels.has_value(), e.label.has_value());
  if (labels) {
    ASSERT_EQ(labels->size(), 1u);
    EXPECT_EQ(labels->front().text, e.label);
    EXPECT_FALSE(labels->front().primary);
  }
  std::vector<std::string> related;
  if (auto list = error.related()) {
    for (const auto &item : *list) {
      related.push_back(item->message());
    }
  }
  EXPECT_EQ(related, e.related);
  const diagnostics::Diagnostic *cause = error.cause();
  EXPECT_EQ(cause ? std::optional(cause->message()) : std::nullopt, e.cause);
}

diagnostics::SystemError os_error(std::errc code) {
  return diagnostics::SystemError(std::make_error_code(code));
}

TEST(LocalizationError, PlainVariantsShowTheirMessageAndCause) {
  const path bad("locales/\xFF"
                 "en");
  struct Case {
    Error error;
    Shown shown;
  } cases[] = {
      {Error::Walk{"locales/en", WalkError::io("locales/en/a",
                                               std::make_error_code(std::errc::permission_denied))},
       {.message = "could not walk localization directory locales/en",
        .cause = "IO error for operation on locales/en/a: Permission denied (os error 13)"}},
      {Error::Symlink{bad}, {"localization path locales/\uFFFDen is a symbolic link"}},
      {Error::Format{"locales/en/notes.txt"},
       {"localization file locales/en/notes.txt must use the .ftl extension"}},
      {Error::NotDirectory{"locales"}, {"localization path locales is not a directory"}},
      {Error::MissingKitDirectory{"kits/shop/locales"},
       {"selected kit localization directory kits/shop/locales is missing or is not a directory"}},
      {Error::MissingResolvedLocale{Locale{"pt", std::nullopt, "BR", {}}},
       {"localization inventory did not contain configured locale pt-BR"}},
      {Error::FluentSetup{"function NUMBER is already registered"},
       {"could not register Fluent built-in formatting functions: function NUMBER is already "
        "registered"}},
      {Error::OutsideDirectory{"locales/en", "/elsewhere/a.ftl"},
       {"localization file /elsewhere/a.ftl is outside localization directory locales/en"}},
      {Error::Read{"locales/en/a.ftl", os_error(std::errc::illegal_byte_sequence)},
       {.message = "could not read localization file locales/en/a.ftl",
        .cause = "Invalid or incomplete multibyte or wide character (os error 84)"}},
      {Error::Inspect{"locales/en/a.ftl", os_error(std::errc::permission_denied)},
       {.message = "could not inspect localization path locales/en/a.ftl",
        .cause = "Permission denied (os error 13)"}},
      {NormalizationCollision{"locales/en/caf\u00e9.ftl", "locales/en/cafe\u0301.ftl"},
       {.message = "paths locales/en/caf\u00e9.ftl and locales/en/cafe\u0301.ftl differ only by "
                   "Unicode normalization",
        .code = "zarvo::source_path::normalization_collision",
        .help = "rename one path; use one NFC-normalized spelling consistently"}},
  };
  for (Case &c : cases) {
    expect_shown(SiteError(std::move(c.error)), c.shown);
  }
}

TEST(LocalizationError, RecordsPointIntoTheirFluentFiles) {
  const DiagnosticSource fluent{"hello = Hi\n-hello = Ho\n", "locales/en/b.ftl", "Fluent"};
  const DiagnosticSource first{"hello = Hey\n", "locales/en/a.ftl", std::nullopt};
  expect_shown(SiteError(Error(
                   FluentDiagnostic{"locales/en/b.ftl", "Expected a value", fluent, Span{6, 1}})),
               {.message = "invalid Fluent resource locales/en/b.ftl: Expected a value",
                .code = "zarvo::localization::invalid",
                .label = "problem in this Fluent source"});
  expect_shown(SiteError(Error(DuplicateDiagnostic{
                   "-hello", english, fluent, Span{11, 6}, {FirstMessage{first, Span{0, 5}}}})),
               {.message = "message -hello is declared more than once for locale en",
                .code = "zarvo::localization::duplicate_message",
                .label = "duplicate declaration here",
                .related = {"first declaration of this message"}});
  expect_shown(
      SiteError(Error(KitMessageDiagnostic{
          "kit Fluent message or term title must begin with shop-",
          {"title = T\n", "kits/shop/locales/en/a.ftl", std::nullopt},
          Span{0, 5},
          "rename this kit interface message or term to use the manifest message_prefix"})),
      {.message = "kit Fluent message or term title must begin with shop-",
       .code = "zarvo::kit::message",
       .help = "rename this kit interface message or term to use the manifest "
               "message_prefix",
       .label = "message declaration here"});
}

TEST(LocalizationError, DuplicateReportShowsBothDeclarations) {
  const DiagnosticSource second{"a = 1\nhello = Hi\n", "locales/en/b.ftl", "Fluent"};
  const DiagnosticSource first{"hello = Hey\n", "locales/en/a.ftl", std::nullopt};
  const SiteError error(Error(DuplicateDiagnostic{
      "hello", english, second, Span{6, 5}, {FirstMessage{first, Span{0, 5}}}}));
  EXPECT_EQ(diagnostics::render_report(error, false),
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
  EXPECT_EQ(SiteError(Error(Error::Symlink{"locales/en"})).debug_form(),
            "Localization(Symlink { path: \"locales/en\" })");
  EXPECT_EQ(SiteError(Error(Error::MissingResolvedLocale{english})).debug_form(),
            "Localization(MissingResolvedLocale { locale: Locale(LanguageIdentifier { language: "
            "\"en\", script: None, region: None, variants: [] }) })");
  EXPECT_EQ(SiteError(Error(FluentDiagnostic{"zarvo.toml", "bad", {"", "zarvo.toml", {}}, {}}))
                .debug_form(),
            "Localization(Parse(FluentDiagnostic { path: \"zarvo.toml\", message: \"bad\", "
            "source_code: DiagnosticSource { text: \"\", name: \"zarvo.toml\", language: None }, "
            "span: Span { offset: 0, length: 0 } }))");
}

} // namespace
} // namespace zarvo::errors
