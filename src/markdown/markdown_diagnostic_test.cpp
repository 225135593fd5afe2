/*
 * Checks the wording and the structure of the diagnostic for Markdown errors. A table gives a
 * sample of each variant with the exact strings expected for it, and one loop compares both the
 * built SourceError and the view that the report is made from. Two further tests cover a full
 * rendered report, and names or ranges that need special treatment.
 */
#include "src/markdown/markdown_diagnostic.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

// One error and the four strings expected from it. The span is not part of a case because the
// samples share one range.
struct Case {
  MarkdownError error;
  std::string message; // the error's text
  std::string kind;
  std::string label;
  std::string help;
};

// Lies inside the ten-byte text used by the loop, so it must come out as offset 4 and length 5.
const SourceRange r{4, 9};

// Texts are spelled out in full instead of being built from the code's own constants, so a changed
// wording fails here and has to be changed on purpose.
std::vector<Case> cases() {
  // Variants with a branch appear once for each outcome: a page reference as draft and not, a
  // directive in a paragraph continuation and in another container. A failed renderer comes
  // without output, with output from a staged input, and with empty output, whose help keeps its
  // heading and a blank line.
  return {
      {TexRender{r, "inline", "x^", "missing argument at byte 2"},
       "could not render inline TeX \"x^\": missing argument at byte 2", "math", "invalid TeX here",
       "correct the TeX expression or set markdown.math = \"off\""},
      {AssetReference{r, "img/a.png", "asset \"img/a.png\" was not found"},
       "could not resolve Markdown asset \"img/a.png\": asset \"img/a.png\" was not found",
       "asset reference", "invalid asset reference here: asset \"img/a.png\" was not found",
       "use an existing asset ID relative to content/, without a leading '/', or '.' or '..' "
       "path segments"},
      {PageReference{r, true, "guide", "page guide is a draft"},
       "could not resolve Markdown page \"guide\": page guide is a draft", "page reference",
       "draft page referenced here",
       "page guide is a draft; remove this reference until the page is published, or use zarvo "
       "serve --drafts when the draft is intended to render in a local preview"},
      {PageReference{r, false, "fr:guide", "locale fr is not configured"},
       "could not resolve Markdown page \"fr:guide\": locale fr is not configured",
       "page reference", "invalid page reference here",
       "use page:<id> for the current locale or page:<locale>:<id> for an explicitly configured "
       "locale"},
      {FenceLanguage{r, "Rusty", "language 'rusty' not found"},
       "could not highlight fenced code as \"Rusty\": language 'rusty' not found", "code fence",
       "invalid language here",
       "use a bundled TextMate language name, omit the fence language, or set "
       "markdown.highlighting.missing_language = \"plain\""},
      {UndefinedFootnote{r, "missing"}, "footnote reference \"missing\" has no definition",
       "footnote", "reference without a matching definition",
       "add one [^label]: definition, or remove this reference"},
      {MarginFootnotes{r, "nested"}, "could not render margin footnotes: nested",
       "margin footnotes", "margin-footnote rendering is inconsistent here",
       "rebuild the site after correcting the selected Markdown source"},
      {InvalidPicture{"Markdown picture caption must not be empty", "empty caption", "omit it", r},
       "Markdown picture caption must not be empty", "picture", "empty caption", "omit it"},
      {InvalidRendererRequest{"renderer request must name a profile", r},
       "renderer request must name a profile", "renderer request",
       "renderer request must name a profile",
       "use a renderer name and TOML scalar options in the documented render syntax"},
      {ExternalRendererPermission{r}, "external renderer permission is required",
       "renderer request", "external renderer permission is required here",
       "rerun with --allow-external-renderers after reviewing the selected renderer profile"},
      {UnlicensedRendererResource{r},
       "renderer resource has no licensing declaration while licensing.required = true",
       "renderer request", "resource request without a licensing declaration",
       "set licensing_record on this request or its renderer profile"},
      {RendererResourceWithoutOutput{r},
       "a renderer resource requires its page to have rendered output", "renderer request",
       "resource request on a page without rendered output",
       "select a page template, or use embedded renderer output instead"},
      {ComponentFailed{r, "component body is not one contiguous Markdown range"},
       "Markdown block component error: component body is not one contiguous Markdown range",
       "block component", "component body is not one contiguous Markdown range",
       "use a top-level :::component[name key = value] block with a non-empty Markdown body"},
      {DirectiveInContainer{r, "paragraph continuation"},
       "Markdown block directives cannot appear inside a paragraph continuation yet", "directive",
       "block directive in a paragraph continuation",
       "begin the directive after a paragraph break, or write it as inline code when "
       "documenting literal syntax"},
      {DirectiveInContainer{r, "list item in a block quote"},
       "Markdown block directives cannot appear inside a list item in a block quote yet",
       "directive", "block directive in a list item in a block quote",
       "move the directive to an ordinary top-level block, or write it as inline code when "
       "documenting literal syntax"},
      {RendererFailed{r, false, std::nullopt, "exit status 2"}, "renderer failed: exit status 2",
       "renderer request", "renderer failed here: exit status 2",
       "inspect the configured renderer profile and its diagnostic output"},
      {RendererFailed{r, true, "line 1: bad", "exit status 2"}, "renderer failed: exit status 2",
       "renderer request", "renderer failed here: exit status 2",
       "the renderer received the request body as an isolated staged input; paths and line "
       "numbers below refer to that input\n\nrenderer output:\nline 1: bad\ncorrect the "
       "renderer input or its configured invocation"},
      {RendererFailed{r, false, "", "x"}, "renderer failed: x", "renderer request",
       "renderer failed here: x",
       "renderer output:\n\ncorrect the renderer input or its configured invocation"},
  };
}

TEST(SourceError, EveryVariantHasItsTextKindLabelAndHelp) {
  for (const Case &c : cases()) {
    // Names the case in a failure, since the loop runs the same checks for all of them.
    SCOPED_TRACE(c.message);
    const errors::SourceError error =
        build_markdown_diagnostic("content/a.md", "0123456789", c.error);
    EXPECT_EQ(error.message.text(), c.message);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.label, c.label);
    EXPECT_EQ(error.help, c.help);
    // The range from 4 to 9 turned into offset and length.
    EXPECT_EQ(error.span, (diagnostics::Span{4, 5}));

    const errors::SourceErrorView view(error);
    // The kind becomes part of the headline, so it has to read well after "invalid Markdown":
    // "math" gives "invalid Markdown math in content/a.md".
    EXPECT_EQ(view.message(), "invalid Markdown " + c.kind + " in content/a.md");
    ASSERT_NE(view.cause(), nullptr);
    // The error's own text is not in the headline but one level down as the cause, and the chain
    // ends there.
    EXPECT_EQ(view.cause()->message(), c.message);
    EXPECT_EQ(view.cause()->cause(), nullptr);
    // The code is the same for every variant; what tells them apart is the kind in the message.
    EXPECT_EQ(view.code(), "zarvo::markdown::invalid");
    EXPECT_EQ(view.help(), c.help);
    ASSERT_EQ(view.labels()->size(), 1u);
    EXPECT_EQ(view.labels()->front().text, c.label);
    // The single label is not marked as primary.
    EXPECT_FALSE(view.labels()->front().primary);
  }
}

TEST(SourceError, RendersAsOneReport) {
  const std::string text = "Intro\n\ntext [^missing]\n";
  const errors::SourceError error =
      build_markdown_diagnostic("content/en/post.md", text, UndefinedFootnote{{12, 22}, "missing"});
  // Shows the order of the parts: headline, code, excerpt with the label, help, and the error's
  // own text last as the cause.
  EXPECT_EQ(diagnostics::render_report(errors::SourceErrorView(error), false),
            "invalid Markdown footnote in content/en/post.md\n"
            "  code: zarvo::markdown::invalid\n"
            "  --> content/en/post.md:3:6\n"
            "  |\n"
            "3 | text [^missing]\n"
            "  |      ^^^^^^^^^^ reference without a matching definition\n"
            "  |\n"
            "  help: add one [^label]: definition, or remove this reference\n"
            "  caused by: footnote reference \"missing\" has no definition");
}

TEST(SourceError, QuotesNamesAndKeepsPathBytes) {
  // Combines several odd inputs: a path that is not valid UTF-8, an empty text, a range that ends
  // before it starts, and an asset name with a quote, a backslash, a line break and a combining
  // accent.
  const errors::SourceError error = build_markdown_diagnostic(
      std::string("bad\xff.md"), "", AssetReference{{9, 3}, "a\"b\\c\nd\u0301", "gone"});
  EXPECT_EQ(error.message.text(),
            "could not resolve Markdown asset \"a\\\"b\\\\c\\nd\\u{301}\": gone");
  // The offset stays 9 although the text is empty, so the builder does not fit a span to its text.
  EXPECT_EQ(error.span, (diagnostics::Span{9, 0})); // an end before the start
  // The path keeps the byte 0xff, which is needed to name the same file again, while the name for
  // display has U+FFFD in its place.
  EXPECT_EQ(error.path.string(), "bad\xff.md");
  EXPECT_EQ(error.source_code.name, "bad\uFFFD.md");
  EXPECT_EQ(error.source_code.language, "Markdown");
}

} // namespace
} // namespace zarvo::markdown
