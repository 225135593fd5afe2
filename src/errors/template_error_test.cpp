/*
 * Checks how template errors read to a user and in debug output. Each report test builds an error,
 * converts it to TemplateError, wraps that in a SiteError and compares the rendered text, so the
 * expectations cover the message, code, excerpt, help and cause chain together. The debug test
 * skips the renderer and asks the SiteError for its debug form. The expected strings are exact, so
 * a change of wording, spacing or field order in any of those layers shows up here.
 */
#include "src/errors/site_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::Span;

// Takes the error by value because its boxed alternatives make it move-only; a plain record passed
// here is converted, and boxed where needed, on the way in.
std::string template_report(TemplateError error) {
  const SiteError site(std::move(error));
  return diagnostics::render_report(site, false);
}

// An engine error that keeps a failure below it.
vexa::Error engine_error_with_cause() {
  // The byte 0xFF can occur nowhere in UTF-8, so decoding stops after the valid a: one bad byte at
  // index 1, which is what the deepest cause in the Render case reports.
  return vexa::utf8_error_to_error("a\xFF");
}

// The table pairs errors that have no source excerpt with their whole report. The
// illegal_byte_sequence case expects the Linux number 84 and the C library's wording for it. The
// Render case has two caused by lines, one for the engine error and one for the failure it kept.
// The NormalizationCollision is given as a plain record, so this case also goes through the boxing
// constructor.
TEST(TemplateError, PlainVariantsShowTheirMessageAndCause) {
  struct Case {
    TemplateError error;
    std::string report;
  } cases[] = {
      {TemplateError::Read{"templates/logo.png", diagnostics::SystemError(std::make_error_code(
                                                     std::errc::illegal_byte_sequence))},
       "could not read template templates/logo.png\n"
       "  caused by: Invalid or incomplete multibyte or wide character (os error 84)"},
      {TemplateError::Walk{"templates",
                           WalkFailure("IO error for operation on templates/a: denied")},
       "could not walk template directory templates\n"
       "  caused by: IO error for operation on templates/a: denied"},
      {TemplateError::NonUtf8Path{"templates/a\\b.html"},
       "template path templates/a\\b.html must use UTF-8 components and must not contain "
       "backslashes"},
      {TemplateError::TemplateSymlink{"templates/x.html"},
       "template path templates/x.html is a symbolic link"},
      {TemplateError::ReservedKitNamespace{"templates/kit/x.html"},
       "root template templates/kit/x.html is inside the reserved kit namespace"},
      {TemplateError::MissingKitManifestSource{},
       "internal selected kit manifest source was not attached"},
      {TemplateError::Load{"templates", EngineError(vexa::make_msg_error("Unknown filter `nope`"))},
       "could not load templates from templates\n  caused by: Unknown filter `nope`"},
      {TemplateError::Render{"page.html", " while rendering page index (en) to index.html",
                             EngineError(engine_error_with_cause())},
       "could not render template page.html while rendering page index (en) to index.html\n"
       "  caused by: Invalid UTF-8 characters found while rendering.\n"
       "  caused by: invalid utf-8 sequence of 1 bytes from index 1"},
      {NormalizationCollision{"templates/caf\u00e9.html", "templates/cafe\u0301.html"},
       "paths templates/caf\u00e9.html and templates/cafe\u0301.html differ only by Unicode "
       "normalization\n"
       "  code: zarvo::source_path::normalization_collision\n"
       "  help: rename one path; use one NFC-normalized spelling consistently"},
  };
  // The loop variable is a mutable reference because the move-only error is moved out of the
  // table; c.report is left intact for the comparison.
  for (Case &c : cases) {
    EXPECT_EQ(template_report(std::move(c.error)), c.report);
  }
}

// Spans are an offset and a length. In the template line, offset 6 is the x, shown as column 7
// because columns count from 1; the component span of 18 covers :::component[note] without its
// newline. The rendering text brings its own leading space and lands after the message.
TEST(TemplateError, DetailedPointsIntoTheTemplateWithItsComponentCall) {
  TemplateDiagnostic detailed{
      "render",
      " (while rendering page index (en) to index.html)",
      "base.html",
      "Variable `x` is not defined.",
      {"<p>{{ x }}</p>\n", "templates/base.html", "Vexa"},
      "error here",
      Span{6, 1},
      std::nullopt,
      {MarkdownComponentCall{{":::component[note]\n", "content/a.md", {}}, Span{0, 18}}}};
  EXPECT_EQ(template_report(std::move(detailed)),
            "render error in template base.html: Variable `x` is not defined. (while rendering "
            "page index (en) to index.html)\n"
            "  code: zarvo::template::invalid\n"
            "  --> templates/base.html:1:7\n"
            "  |\n"
            "1 | <p>{{ x }}</p>\n"
            "  |       ^ error here\n"
            "  |\n"
            "\n"
            "note: Markdown component call\n"
            "  --> content/a.md:1:1\n"
            "  |\n"
            "1 | :::component[note]\n"
            "  | ^^^^^^^^^^^^^^^^^^ component used here\n"
            "  |");
  // The opposite case: empty rendering, no related call, but a help text. Span{3, 5} covers __a__,
  // which follows the two braces and a space.
  TemplateDiagnostic with_help{"reference",
                               "",
                               "a.html",
                               "__a__ is reserved",
                               {"{{ __a__(id='x') }}", "templates/a.html", "Vexa"},
                               "here",
                               Span{3, 5},
                               "use asset()",
                               {}};
  // Only the ending is compared, which also shows that nothing is printed after the help.
  EXPECT_TRUE(template_report(std::move(with_help)).ends_with("  help: use asset()"));
}

// The headline is made from the kind and the path, while the record's own message appears last, as
// the cause. The span of 3 underlines just the colons.
TEST(TemplateError, MarkdownShowsTheMarkdownDiagnostic) {
  errors::SourceError error{"content/en/a.md",
                            "block component",
                            "component body is empty",
                            {"::: x\n", "content/en/a.md", "Markdown"},
                            Span{0, 3},
                            "here",
                            "fix it"};
  EXPECT_EQ(template_report(std::move(error)),
            "invalid Markdown block component in content/en/a.md\n"
            "  code: zarvo::markdown::invalid\n"
            "  --> content/en/a.md:1:1\n"
            "  |\n"
            "1 | ::: x\n"
            "  | ^^^ here\n"
            "  |\n"
            "  help: fix it\n"
            "  caused by: component body is empty");
}

// The outer Template(...) comes from the SiteError. An empty rendering is still printed as "", and
// the variant without fields shows its name with no braces.
TEST(TemplateError, DebugForms) {
  EXPECT_EQ(SiteError(TemplateError(TemplateError::TemplateSymlink{"templates/x"})).debug_form(),
            "Template(TemplateSymlink { path: \"templates/x\" })");
  EXPECT_EQ(SiteError(TemplateError(TemplateError::Render{"a.html", "",
                                                          EngineError(vexa::make_msg_error("m"))}))
                .debug_form(),
            "Template(Render { template: \"a.html\", rendering: \"\", source: Error(\"m\") })");
  EXPECT_EQ(SiteError(TemplateError(TemplateError::MissingKitManifestSource{})).debug_form(),
            "Template(MissingKitManifestSource)");
}

} // namespace
} // namespace zarvo::errors
