/*
 * Turns a Markdown error into the diagnostic shown to the user. A visitor picks the kind, label
 * and help by the type of the error, while the message and span come from error_text and
 * error_span. The builder joins these with the path and a copy of the text, so the result can show
 * an excerpt.
 */
#include "src/markdown/markdown_diagnostic.h"

#include "src/diagnostics/path_display.h"
#include "src/markdown/highlighter_name.h"

namespace zarvo::markdown {
namespace {

// The kind, label and help that the diagnostic shows for each variant.
struct Presentation {
  std::string kind;
  std::string label;
  std::string help;
};

// Shared by the five renderer errors, which differ only in label and help.
constexpr std::string_view kRendererKind = "renderer request";

// There is no catch-all overload, so a new alternative of MarkdownError does not compile in the
// visit below until it gets its own text here.
struct PresentationOf {
  Presentation operator()(const TexRender &) const {
    return {"math", "invalid TeX here",
            "correct the TeX expression or set markdown.math = \"off\""};
  }
  Presentation operator()(const AssetReference &e) const {
    return {"asset reference", "invalid asset reference here: " + e.reason,
            "use an existing asset ID relative to content/, without a leading '/', or '.' or "
            "'..' path segments"};
  }
  Presentation operator()(const PageReference &e) const {
    // A draft page exists but is not published, so the advice is about publishing or previewing,
    // with the reason put in front. The syntax advice below is for the other failures.
    if (e.draft) {
      return {"page reference", "draft page referenced here",
              e.reason + "; remove this reference until the page is published, or use zarvo "
                         "serve --drafts when the draft is intended to render in a local preview"};
    }
    return {"page reference", "invalid page reference here",
            "use page:<id> for the current locale or page:<locale>:<id> for an explicitly "
            "configured locale"};
  }
  Presentation operator()(const FenceLanguage &) const {
    return {"code fence", "invalid language here",
            "use a bundled " + highlighter +
                " language name, omit the fence language, or set "
                "markdown.highlighting.missing_language = \"plain\""};
  }
  Presentation operator()(const UndefinedFootnote &) const {
    return {"footnote", "reference without a matching definition",
            "add one [^label]: definition, or remove this reference"};
  }
  Presentation operator()(const MarginFootnotes &) const {
    return {"margin footnotes", "margin-footnote rendering is inconsistent here",
            "rebuild the site after correcting the selected Markdown source"};
  }
  // The only variant that brings both its label and its help along; the others take their help
  // from this visitor.
  Presentation operator()(const InvalidPicture &e) const { return {"picture", e.label, e.help}; }
  Presentation operator()(const InvalidRendererRequest &e) const {
    return {std::string(kRendererKind), e.message,
            "use a renderer name and TOML scalar options in the documented render syntax"};
  }
  Presentation operator()(const ExternalRendererPermission &) const {
    return {std::string(kRendererKind), "external renderer permission is required here",
            "rerun with --allow-external-renderers after reviewing the selected renderer profile"};
  }
  Presentation operator()(const UnlicensedRendererResource &) const {
    return {std::string(kRendererKind), "resource request without a licensing declaration",
            "set licensing_record on this request or its renderer profile"};
  }
  Presentation operator()(const RendererResourceWithoutOutput &) const {
    return {std::string(kRendererKind), "resource request on a page without rendered output",
            "select a page template, or use embedded renderer output instead"};
  }
  Presentation operator()(const ComponentFailed &e) const {
    return {"block component", e.message,
            "use a top-level :::component[name key = value] block with a non-empty Markdown body"};
  }
  Presentation operator()(const DirectiveInContainer &e) const {
    // The container is compared as an exact string, so a changed spelling at the place that sets
    // it would silently select the second advice. "list item in a block quote" takes that one too,
    // as the directive has to leave its container there.
    std::string help =
        e.container == "paragraph continuation"
            ? "begin the directive after a paragraph break, or write it as inline code when "
              "documenting literal syntax"
            : "move the directive to an ordinary top-level block, or write it as inline code when "
              "documenting literal syntax";
    return {"directive", "block directive in a " + e.container, std::move(help)};
  }
  Presentation operator()(const RendererFailed &e) const {
    return {std::string(kRendererKind), "renderer failed here: " + e.message,
            renderer_failed_help(e)};
  }

  // Missing output and empty output are different cases: without a value the help points to the
  // profile, while an empty string still prints the "renderer output:" heading with nothing under
  // it.
  static std::string renderer_failed_help(const RendererFailed &e) {
    if (!e.output) {
      return "inspect the configured renderer profile and its diagnostic output";
    }
    std::string help;
    // Line numbers in the output count from the start of the staged input and not of the Markdown
    // file, so the reader is told before seeing them.
    if (e.staged_input) {
      help = "the renderer received the request body as an isolated staged input; paths and line "
             "numbers below refer to that input\n\n";
    }
    help += "renderer output:\n";
    // Inserted as it is. The line break that follows keeps the closing advice on its own line even
    // when the output does not end in one.
    help += *e.output;
    help += "\ncorrect the renderer input or its configured invocation";
    return help;
  }

  // The highlighter's name as shown in the help for a fence language, filled in by the builder.
  std::string highlighter;
};

} // namespace

// A range from 4 to 9 gives offset 4 and length 5. One from 9 to 3 gives offset 9 and length 0,
// since 3 minus 9 is no length.
diagnostics::Span to_diagnostic_span(SourceRange range) {
  return {range.start, range.end < range.start ? 0 : range.end - range.start};
}

diagnostics::DiagnosticSource make_lossy_diagnostic_source(const std::filesystem::path &name,
                                                           std::string_view text,
                                                           std::string_view language) {
  // Only the name passes through display_path; the bytes of the text are copied unchanged, so
  // offsets into it stay valid.
  return {std::string(text), diagnostics::display_path(name), std::string(language)};
}

errors::SourceError build_markdown_diagnostic(const std::filesystem::path &path,
                                              std::string_view text, MarkdownError error) {
  // The visitor copies what it needs and leaves the error intact, which matters because error_text
  // and error_span still read it below.
  Presentation shown = std::visit(PresentationOf{std::string(highlighter_name)}, error);
  // The path is stored as given, while the source built from it has the display form of the name.
  // For a name with a stray byte 0xff the two differ.
  return errors::SourceError{path,
                             std::move(shown.kind),
                             error_text(error),
                             make_lossy_diagnostic_source(path, text, "Markdown"),
                             to_diagnostic_span(error_span(error)),
                             std::move(shown.label),
                             std::move(shown.help)};
}

} // namespace zarvo::markdown
